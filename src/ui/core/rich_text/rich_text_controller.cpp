#include "ui/core/rich_text/rich_text_controller.h"

#include "ui/core/rich_text/rich_text_bridge.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTextBlock>
#include <QTimer>
#include <QTextCursor>
#include <QTextList>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::atomic<int> gReads{0};
qint64 gWork = 0;
qint64 gParse = 0;
qint64 gBuild = 0;
qint64 gRest = 0;

// The rest of a long text comes after the first frame, or after this long when the window draws none.
constexpr int kLatestRestMs = 1000;

// Adds the lifetime of the scope to a time counter.
struct WorkTimer {
    qint64& counter;
    QElapsedTimer t;
    explicit WorkTimer(qint64& c = gWork) : counter(c) { t.start(); }
    ~WorkTimer() { counter += t.nsecsElapsed(); }
};

Json wantedValue(const QString& attribute, const QVariant& value) {
    if (attribute == QLatin1String("bg")) return Json(qint64(value.toLongLong()));
    if (attribute == QLatin1String("block")) return Json(value.toString().toStdString());
    return Json(true);
}

// The value of one drawn inline attribute in a format, null when absent.
Json drawnValue(const QTextCharFormat& f, const std::string& key) {
    const Json all = richText::inlineAttributes(f);
    const auto it = all.find(key);
    return it == all.end() ? Json() : *it;
}

int lineIndent(const QTextBlock& block) {
    if (const QTextList* list = block.textList()) return std::max(0, list->format().indent() - 1);
    return block.blockFormat().indent();
}


// Moves the block into a list item of the given kind (nullopt: a plain line) at the given indent.
void placeBlock(QTextCursor& cursor, const QTextBlock& block, const std::optional<QString>& kind, int indent) {
    cursor.setPosition(block.position());
    // A ticked checklist line that stays one (indented, outdented) keeps its tick.
    const bool ticked = block.blockFormat().marker() == QTextBlockFormat::MarkerType::Checked;
    if (QTextList* list = block.textList()) list->remove(block);
    QTextBlockFormat bf = cursor.blockFormat();
    bf.setIndent(kind ? 0 : indent);
    bf.setMarker(kind != QStringLiteral("cl") ? QTextBlockFormat::MarkerType::NoMarker
                 : ticked                     ? QTextBlockFormat::MarkerType::Checked
                                              : QTextBlockFormat::MarkerType::Unchecked);
    cursor.setBlockFormat(bf);
    if (kind) richText::joinList(cursor, indent);
}

std::optional<QString> kindOf(const QTextBlock& block) {
    if (!block.textList()) return std::nullopt;
    return block.blockFormat().marker() == QTextBlockFormat::MarkerType::NoMarker ? QStringLiteral("ul")
                                                                                 : QStringLiteral("cl");
}

}  // namespace

RichTextController::RichTextController(QString label, double lineHeight, QObject* parent)
    : QObject(parent), label_(std::move(label)), lineHeight_(lineHeight),
      source_(RichTextDocument::fromPlainText(QString())) {}

RichTextController::~RichTextController() { disconnect(contents_); }

int RichTextController::readCount() { return gReads.load(); }
qint64 RichTextController::workNanos() { return gWork; }
qint64 RichTextController::parseNanos() { return gParse; }
qint64 RichTextController::buildNanos() { return gBuild; }
qint64 RichTextController::restNanos() { return gRest; }

void RichTextController::load(const RichFieldValue& value) {
    {
        const WorkTimer parse(gParse);
        source_ = value.document();
    }
    own_.reset();
    restDue_ = false;
    built_ = 0;
    builtChars_ = 0;
    disconnect(restTrigger_);
    if (attached_) {
        disconnect(contents_);
        fillView();
        connectDocument();
    }
}

void RichTextController::fillView() {
    // Every row is one line high, so the rows of the window's height below the view's top cover all that the
    // view can show of the field when it opens; the first frame waits for their layout only. The top is read
    // before the arriving texts push the view down, so it errs towards more rows. A view that lies below the
    // window (it says so in its `later`) gets all of its lines after that frame.
    const QQuickWindow* window = view_ ? view_->window() : nullptr;
    const double top = window ? std::clamp(view_->mapToScene(QPointF(0, 0)).y(), 0.0, double(window->height())) : 0;
    const qsizetype rows = !window                           ? -1
                           : view_->property("later").toBool() ? 0
                                                               : qsizetype(std::ceil((window->height() - top) / lineHeight_)) + 1;
    {
        const WorkTimer build(gBuild);
        // Each line fills a row at least, so one more line than rows is all the first frame can take; the
        // rest of a long text is read after it.
        richText::Lines lines = richText::linesOf(source_, rows < 0 ? -1 : rows + 1);
        // A long line fills many rows, and a text field draws a line whole: of the line that reaches past the
        // rows, the first frame gets its beginning only. The rows a line fills are guessed from the font's
        // average character width, on the short side; the layout then tells, and a short guess gets more.
        const double width = attached_->textWidth();
        const double average = QFontMetricsF(attached_->defaultFont()).averageCharWidth();
        const double perRow = width > 0 && average > 0 ? 1.3 * width / average : qInf();
        qsizetype whole = 0;
        qsizetype chars = 0;
        for (double used = 0; rows >= 0 && whole < lines.size(); ++whole) {
            const qsizetype length = richText::lengthOf(lines[whole]);
            const double fills = std::max(1.0, std::ceil(double(length) / perRow));
            if (used + fills <= double(rows)) {
                used += fills;
                continue;
            }
            const double wanted = std::ceil((double(rows) - used) * perRow);
            chars = wanted <= 0                ? 0
                    : wanted >= double(length) ? length
                                               : richText::wordEnd(lines[whole], qsizetype(wanted));
            if (chars >= length) {
                chars = 0;
                ++whole;
            }
            break;
        }
        if (rows < 0 || whole >= lines.size()) {
            richText::build(*attached_, lines, lineHeight_);
        } else {
            richText::build(*attached_, lines, lineHeight_, whole, chars);
            // Short of the rows (narrow characters): the cut line whole, then a line at a time.
            const double wantedHeight = double(rows) * lineHeight_;
            while (whole < lines.size() && attached_->size().height() < wantedHeight) {
                richText::append(*attached_, lines, lineHeight_, whole, chars, whole + 1);
                ++whole;
                chars = 0;
            }
            if (whole < lines.size()) {
                built_ = whole;
                builtChars_ = chars;
                restDue_ = true;
            }
        }
        attached_->clearUndoRedoStacks();
    }
    if (!restDue_) return;
    // Right after the sync of that frame, so the rest's layout runs while the frame renders.
    restTrigger_ = connect(window, &QQuickWindow::afterSynchronizing, this, &RichTextController::completeLoad,
                           Qt::QueuedConnection);
    QTimer::singleShot(kLatestRestMs, this, &RichTextController::completeLoad);
}

void RichTextController::completeLoad() {
    disconnect(restTrigger_);
    if (!restDue_) return;
    restDue_ = false;
    const qsizetype from = std::exchange(built_, 0);
    const qsizetype at = std::exchange(builtChars_, 0);
    if (!attached_) return;
    const WorkTimer rest(gRest);
    // Still the load: unheard, and nothing to undo.
    disconnect(contents_);
    richText::append(*attached_, richText::linesOf(source_), lineHeight_, from, at);
    attached_->clearUndoRedoStacks();
    connectDocument();
    announce();
}

void RichTextController::buildInto(QTextDocument& doc) const {
    const WorkTimer build(gBuild);
    richText::build(doc, source_, lineHeight_);
    doc.clearUndoRedoStacks();
}

QTextDocument& RichTextController::document() const {
    if (attached_) return *attached_;
    if (!own_) {
        auto* self = const_cast<RichTextController*>(this);
        self->own_ = std::make_unique<QTextDocument>();
        self->own_->documentLayout();  // a document reports its changes only once it has a layout
        buildInto(*self->own_);
        self->connectDocument();
    }
    return *own_;
}

RichFieldValue RichTextController::value() const {
    if (!attached_ && !own_) return RichFieldValue::of(source_);
    const_cast<RichTextController*>(this)->completeLoad();
    ++gReads;
    return RichFieldValue::of(richText::read(document()));
}

QString RichTextController::plainText() const {
    if (!attached_ && !own_) return source_.toPlainText();
    // Untouched since the first lines came, the loaded text is the field's: no need to hurry the rest.
    if (restDue_ && attached_ && !attached_->isUndoAvailable()) {
        QString text = source_.toPlainText();
        if (text.endsWith(QLatin1Char('\n'))) text.chop(1);  // the document has no line after the last break
        return text;
    }
    const_cast<RichTextController*>(this)->completeLoad();
    return document().toPlainText();
}

void RichTextController::attach(QQuickTextDocument* quickDocument) {
    if (!quickDocument || !quickDocument->textDocument()) return;
    QTextDocument* doc = quickDocument->textDocument();
    if (doc == attached_) return;
    // Qt's TextEdit makes text nodes only for what lies in its scrolling viewport once it observes that
    // viewport, which it turns on only for a long text set through `text`. A field filled here never is,
    // and every frame after a change would otherwise make the nodes of the whole document.
    if (auto* field = qobject_cast<QQuickItem*>(quickDocument->parent()))
        field->setFlag(QQuickItem::ItemObservesViewport);
    // Edits made before (on the own document, or another view's) carry over.
    if (attached_ || own_) {
        completeLoad();
        source_ = richText::read(document());
    }
    disconnect(contents_);
    own_.reset();
    attached_ = doc;
    view_ = qobject_cast<QQuickItem*>(quickDocument->parent());
    fillView();
    connectDocument();
}

void RichTextController::connectDocument() {
    disconnect(contents_);
    contents_ = connect(&document(), &QTextDocument::contentsChange, this, &RichTextController::onContentsChange);
}

void RichTextController::onContentsChange(int position, int removed, int added) {
    if (removed == 0 && added == 0) return;
    const WorkTimer work;
    if (!applying_) {
        auto pending = std::exchange(pending_, {});
        // The typed text at the pending position; a report may span a neighbouring character as well.
        const int grown = added - removed;
        const bool takesPending = !pending.empty() && grown > 0 && pendingAt_ >= position && pendingAt_ <= position + removed;
        // Text that ends in a line break (Enter) starts a new line: the formats switched on or off for the
        // typing go on at its start, and a line made from a ticked checklist line starts unticked.
        const int newLineAt =
            grown > 0 && document().characterAt(position + added - 1) == QChar::ParagraphSeparator ? position + added : -1;
        const int start = takesPending ? pendingAt_ : position;
        added = takesPending ? grown : added;
        position = start;
        pendingAt_ = -1;
        if (takesPending && newLineAt >= 0) {
            pending_ = pending;
            pendingAt_ = newLineAt;
        }
        // The document is still inside its change notification: format in a moment, before the next frame.
        QMetaObject::invokeMethod(
            this,
            [this, position, added, takesPending, newLineAt, pending = std::move(pending),
             doc = QPointer<QTextDocument>(&document())] {
                if (!doc || doc != &document()) return;
                const WorkTimer work;
                applying_ = true;
                const int end = std::min(position + added, doc->characterCount() - 1);
                // A new line starts unticked.
                if (const QTextBlock line = newLineAt >= 0 ? doc->findBlock(newLineAt) : QTextBlock();
                    line.isValid() && line.position() == newLineAt &&
                    line.blockFormat().marker() == QTextBlockFormat::MarkerType::Checked) {
                    QTextCursor cursor(line);
                    cursor.joinPreviousEditBlock();
                    QTextBlockFormat bf = line.blockFormat();
                    bf.setMarker(QTextBlockFormat::MarkerType::Unchecked);
                    cursor.setBlockFormat(bf);
                    cursor.endEditBlock();
                }
                if (takesPending && end > position) {
                    QTextCursor cursor(doc);
                    cursor.joinPreviousEditBlock();
                    for (QTextBlock b = doc->findBlock(position); b.isValid() && b.position() < end; b = b.next()) {
                        for (auto it = b.begin(); !it.atEnd(); ++it) {
                            const QTextFragment fr = it.fragment();
                            const int from = std::max(position, fr.position());
                            const int to = std::min(end, fr.position() + fr.length());
                            if (from >= to) continue;
                            QTextCharFormat f = fr.charFormat();
                            for (const auto& [key, value] : pending) richText::setInline(f, key, value);
                            cursor.setPosition(from);
                            cursor.setPosition(to, QTextCursor::KeepAnchor);
                            cursor.setCharFormat(f);
                        }
                    }
                    cursor.endEditBlock();
                }
                // A line's own format takes the marker colour of text typed into it or broken off marked text; a
                // text field paints that across the whole line. The marker belongs to the text only.
                for (QTextBlock b = doc->findBlock(position); b.isValid() && b.position() <= std::max(end, newLineAt);
                     b = b.next()) {
                    if (!b.charFormat().hasProperty(QTextFormat::BackgroundBrush)) continue;
                    QTextCharFormat lineFormat = b.charFormat();
                    lineFormat.clearBackground();
                    lineFormat.clearForeground();
                    QTextCursor cursor(b);
                    cursor.joinPreviousEditBlock();
                    cursor.setBlockCharFormat(lineFormat);
                    cursor.endEditBlock();
                }
                richText::fixLineHeights(*doc, position, std::max(position, end), lineHeight_);
                applying_ = false;
                announce();
            },
            Qt::QueuedConnection);
    }
    emit edited();
    announce();
}

void RichTextController::announce() {
    // One key moves the cursor, edits and formats the new text: the strip asks again once for all of it,
    // before the next frame.
    ++styleRevision_;
    if (announcing_) return;
    announcing_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcing_ = false;
            emit styleChanged();
        },
        Qt::QueuedConnection);
}

void RichTextController::setCursorPosition(int position) {
    if (position == cursor_) return;
    const WorkTimer work;
    cursor_ = position;
    if (pendingAt_ != position) {
        pending_.clear();
        pendingAt_ = -1;
    }
    emit selectionChanged();
    announce();
}

void RichTextController::setSelectionStart(int position) {
    if (position == selStart_) return;
    selStart_ = position;
    emit selectionChanged();
    announce();
}

void RichTextController::setSelectionEnd(int position) {
    if (position == selEnd_) return;
    selEnd_ = position;
    emit selectionChanged();
    announce();
}

void RichTextController::select(int start, int end) {
    selStart_ = start;
    selEnd_ = end;
    setCursorPosition(end);
    emit selectionChanged();
    announce();
}

RichTextController::Range RichTextController::selection() const {
    const int last = document().characterCount() - 1;
    if (selStart_ != selEnd_) {
        return {std::clamp(std::min(selStart_, selEnd_), 0, last), std::clamp(std::max(selStart_, selEnd_), 0, last)};
    }
    const int c = std::clamp(cursor_, 0, last);
    return {c, c};
}

std::optional<Json> RichTextController::inlineValue(const std::string& key, const Json& wanted) const {
    const Range r = selection();
    QTextDocument& doc = document();
    if (r.from == r.to) {
        QTextCursor cursor(&doc);
        cursor.setPosition(r.from);
        Json value = drawnValue(cursor.charFormat(), key);
        if (pendingAt_ == r.from)
            if (const auto p = pending_.find(key); p != pending_.end()) value = p->second.value_or(Json());
        return value;
    }
    std::optional<Json> common;
    for (QTextBlock b = doc.findBlock(r.from); b.isValid() && b.position() < r.to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.position() + fr.length() <= r.from || fr.position() >= r.to) continue;
            const Json v = drawnValue(fr.charFormat(), key);
            if (v != wanted) return Json();  // mixed or absent: a tap applies it to all
            common = v;
        }
    }
    return common.value_or(Json());
}

bool RichTextController::lineActive(const QString& kind) const {
    const Range r = selection();
    QTextDocument& doc = document();
    const QTextBlock last = doc.findBlock(r.to);
    for (QTextBlock b = doc.findBlock(r.from); b.isValid(); b = b.next()) {
        if (kindOf(b) != kind) return false;
        if (b == last) break;
    }
    return true;
}

bool RichTextController::isActive(const QString& attribute, const QVariant& value) const {
    const Json wanted = wantedValue(attribute, value);
    if (attribute == QLatin1String("block")) return lineActive(json::qstr(wanted));
    const auto v = inlineValue(attribute.toStdString(), wanted);
    return v && *v == wanted;
}

void RichTextController::toggle(const QString& attribute, const QVariant& value) {
    completeLoad();
    const Json wanted = wantedValue(attribute, value);
    const bool active = isActive(attribute, value);
    if (attribute == QLatin1String("block")) {
        setLineKind(active ? std::nullopt : std::optional<QString>(json::qstr(wanted)));
        return;
    }
    const std::string key = attribute.toStdString();
    const std::optional<Json> next = active ? std::nullopt : std::optional<Json>(wanted);
    const Range r = selection();
    if (r.from == r.to) {
        if (pendingAt_ != r.from) pending_.clear();
        pending_[key] = next;
        pendingAt_ = r.from;
        announce();
        return;
    }
    QTextDocument& doc = document();
    struct Piece {
        int from, to;
        QTextCharFormat format;
    };
    QList<Piece> pieces;
    for (QTextBlock b = doc.findBlock(r.from); b.isValid() && b.position() < r.to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            const int from = std::max(r.from, fr.position());
            const int to = std::min(r.to, fr.position() + fr.length());
            if (from >= to) continue;
            QTextCharFormat f = fr.charFormat();
            richText::setInline(f, key, next);
            pieces.append({from, to, f});
        }
    }
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    applying_ = true;
    for (const Piece& p : pieces) {
        cursor.setPosition(p.from);
        cursor.setPosition(p.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(p.format);
    }
    applying_ = false;
    cursor.endEditBlock();
    announce();
}

void RichTextController::setLineKind(const std::optional<QString>& kind) {
    completeLoad();
    const Range r = selection();
    QTextDocument& doc = document();
    QList<QPair<int, int>> blocks;  // position, indent
    const QTextBlock last = doc.findBlock(r.to);
    for (QTextBlock b = doc.findBlock(r.from); b.isValid(); b = b.next()) {
        blocks.append({b.position(), lineIndent(b)});
        if (b == last) break;
    }
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    applying_ = true;
    for (const auto& [position, indent] : blocks) placeBlock(cursor, doc.findBlock(position), kind, indent);
    applying_ = false;
    cursor.endEditBlock();
    announce();
}

void RichTextController::indent(int delta) {
    completeLoad();
    const Range r = selection();
    QTextDocument& doc = document();
    QList<std::tuple<int, int, std::optional<QString>>> blocks;
    const QTextBlock last = doc.findBlock(r.to);
    for (QTextBlock b = doc.findBlock(r.from); b.isValid(); b = b.next()) {
        blocks.append({b.position(), std::clamp(lineIndent(b) + delta, 0, richText::kMaxIndent), kindOf(b)});
        if (b == last) break;
    }
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    applying_ = true;
    for (const auto& [position, indent, kind] : blocks) placeBlock(cursor, doc.findBlock(position), kind, indent);
    applying_ = false;
    cursor.endEditBlock();
    announce();
}

bool RichTextController::handleKey(int key, int modifiers) {
    // A key edits the whole text, and its undo step must not come before the end of the load.
    completeLoad();
    const WorkTimer work;
    const auto mods = Qt::KeyboardModifiers(modifiers);
    const bool ctrl = mods & Qt::ControlModifier;
    if (ctrl && !(mods & (Qt::AltModifier | Qt::ShiftModifier))) {
        switch (key) {
        case Qt::Key_B: toggle(QStringLiteral("b")); return true;
        case Qt::Key_I: toggle(QStringLiteral("i")); return true;
        case Qt::Key_U: toggle(QStringLiteral("u")); return true;
        default: break;
        }
    }
    if (ctrl || (mods & Qt::AltModifier)) return false;
    if (key == Qt::Key_Tab && !(mods & Qt::ShiftModifier)) {
        indent(1);
        return true;
    }
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && (mods & Qt::ShiftModifier))) {
        indent(-1);
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(mods & Qt::ShiftModifier)) {
        // Enter on an empty list line ends the list: the line becomes a plain one.
        const Range r = selection();
        const QTextBlock block = document().findBlock(r.from);
        if (r.from != r.to || !block.textList() || block.length() > 1) return false;
        QTextCursor cursor(&document());
        cursor.beginEditBlock();
        applying_ = true;
        placeBlock(cursor, block, std::nullopt, 0);
        applying_ = false;
        cursor.endEditBlock();
        announce();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (mods & Qt::ShiftModifier)) {
        // A soft line break has no place in the stored lines: it starts a new line.
        const Range r = selection();
        QTextCursor cursor(&document());
        cursor.setPosition(r.from);
        cursor.setPosition(r.to, QTextCursor::KeepAnchor);
        cursor.insertBlock();
        return true;
    }
    return false;
}
