/*
 * Keeps the editable state of one lesson: its rich and plain texts, drafts, margin and the flags
 * for saving and leaving. Text edits go through markDirty(), which counts them; a save takes a
 * snapshot with fields() and hands it to write(), which uses that count to tell whether newer
 * edits remain. Lessons and settings come in through open(), updateLesson() and updateSettings(),
 * and a successful write() asks for a reload by signal instead of changing the lesson itself.
 * Asynchronous steps hold the editor by QPointer and check it after waiting, since the page may
 * have closed meanwhile.
 */
#include "lesson_editor_state.h"

#include "data/repositories/lesson_repository.h"
#include "data/repositories/live_stream.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "l10n/app_localizations.h"
#include "lesson_editor_texts.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "platform/time/clock.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/components/placement_label.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/core/theme/planner_colors.h"

#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

LessonEditorState::LessonEditorState(state::ProviderContainer& container, ContentOwner key, EditableLesson lesson,
                                     EinstellungenRow settings, QObject* parent)
    : QObject(parent), container_(&container), key_(std::move(key)), lesson_(std::move(lesson)),
      settings_(std::move(settings)) {
    // The controllers must exist before takeTexts() loads into them.
    inhalt_ = makeController(u"Inhalt"_s, 28);
    differenzierung_ = makeController(u"Differenzierung"_s, 28);
    hausaufgabe_ = makeController(u"Hausaufgabe"_s, 26);
    schuelerbeobachtung_ = makeController(u"Schülerbeobachtung"_s, 24);
    focused_ = inhalt_;
    takeTexts();
    // Stored without a signal, so that the first refreshMarks() has something to compare with.
    shownMarks_ = marginMarks();
    focusTimer_.setSingleShot(true);
    // The loss of focus is reported only after this delay. When focus moves between two fields and
    // the loss comes first, the gain stops the timer and one focusChanged is sent instead of two.
    focusTimer_.setInterval(150);
    connect(&focusTimer_, &QTimer::timeout, this, &LessonEditorState::focusChanged);
    // The homework is the only rich text the margin reads; the other three need no refresh.
    connect(hausaufgabe_, &RichTextController::edited, this, &LessonEditorState::refreshMarks);
}

LessonEditorState::~LessonEditorState() { focusTimer_.stop(); }

RichTextController* LessonEditorState::makeController(const QString& label, double lineHeight) {
    auto* c = new RichTextController(label, lineHeight, this);
    // Loading is no edit: a load builds the document unheard, so only later changes mark the lesson.
    connect(c, &RichTextController::edited, this, &LessonEditorState::markDirty);
    return c;
}

void LessonEditorState::takeTexts() {
    title_ = lesson_.title;
    terms_ = lesson_.technicalTerms;
    warmUp_ = lesson_.warmUp;
    psych_ = lesson_.psych;
    inhalt_->load(lesson_.content);
    differenzierung_->load(lesson_.differentiation);
    hausaufgabe_->load(lesson_.homework);
    schuelerbeobachtung_->load(lesson_.observation);
    // Kept apart from the slot so that setDouble() can show a choice before it is stored. A lesson
    // without a slot counts as single.
    isDouble_ = lesson_.context && lesson_.context->slot ? lesson_.context->slot->isDouble : false;
}

// Fills an editor that was built before its lesson was known. The object and its controllers stay
// the same, so views already bound to them need no rebuilding.
void LessonEditorState::open(const EditableLesson& lesson, const EinstellungenRow& settings) {
    lesson_ = lesson;
    // From here materialOwner() goes by the lesson instead of the key, and setMaterialCounts()
    // refreshes the marks itself.
    blank_ = false;
    // Before the texts, so the views below the window already leave them for later.
    setOpening(true);
    takeTexts();
    emit textsChanged();
    emit lessonChanged();
    refreshMarks();  // the loaded texts are no edit, so nothing else tells the margin
    updateSettings(settings);
}

void LessonEditorState::setOpening(bool on) {
    // Ends the frame trigger on every call, so it cannot fire for later frames. The frame and the
    // timer both lead to setOpening(false); whichever comes second finds the state unchanged and
    // sends nothing.
    disconnect(openedTrigger_);
    if (on) {
        const QPointer<LessonEditorState> self(this);
        const auto opened = [self] {
            if (self) self->setOpening(false);
        };
        // Right after the sync of the frame that shows the lesson, so the rest is made while it renders;
        // a window that draws nothing gets it a moment later.
        if (QQuickWindow* window = dialogAnchor_ ? dialogAnchor_->window() : nullptr)
            openedTrigger_ = connect(window, &QQuickWindow::afterSynchronizing, this, opened, Qt::QueuedConnection);
        QTimer::singleShot(1000, this, opened);
    }
    if (on == opening_) return;
    opening_ = on;
    emit openingChanged();
}

namespace {
// What the sheet and the header show of a lesson besides its texts.
auto factsOf(const EditableLesson& l) {
    // The tuple holds references, so comparing two lessons copies nothing, but it must not outlive
    // the lesson passed in.
    return std::tie(l.id, l.isLibraryLesson, l.lessonId, l.entryId, l.isWeekVersion, l.path, l.context);
}
}  // namespace

void LessonEditorState::updateLesson(const EditableLesson& lesson) {
    // The reload after a save brings the texts just written: the views change only with the facts.
    const bool changed = factsOf(lesson) != factsOf(lesson_);
    // Stored even when the facts are equal, so lesson_ carries the latest texts. The edited fields
    // are not reloaded, and what the user has typed since stays.
    lesson_ = lesson;
    if (changed) emit lessonChanged();
}

void LessonEditorState::updateSettings(const EinstellungenRow& settings) {
    if (settings == settings_) return;
    settings_ = settings;
    emit settingsChanged();
    // The margin's marks depend on four of these switches, so a changed row may add or remove
    // marks.
    refreshMarks();
}

void LessonEditorState::markDirty() {
    // Counted even when the lesson is already marked, because write() must notice edits made while
    // it runs.
    ++edits_;
    if (!unsaved_) setFlag(unsaved_, true);
}

void LessonEditorState::setFlag(bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    emit flagsChanged();
}

void LessonEditorState::setPlain(QString& field, const QString& text) {
    if (field == text) return;  // a cursor move or a rebinding, no edit
    field = text;
    emit textsChanged();
    markDirty();
}

// The title is reduced to one paragraph before the comparison, so input that reduces to the
// present title is no edit.
void LessonEditorState::setTitle(const QString& text) { setPlain(title_, lessonEditor::oneParagraph(text)); }
void LessonEditorState::setTerms(const QString& text) {
    setPlain(terms_, text);
    refreshMarks();
}
void LessonEditorState::setWarmUp(const QString& text) { setPlain(warmUp_, text); }
void LessonEditorState::setPsych(const QString& text) { setPlain(psych_, text); }
QStringList LessonEditorState::termList() const { return lessonEditor::splitTerms(terms_); }
QString LessonEditorState::oneParagraph(const QString& text) const { return lessonEditor::oneParagraph(text); }

void LessonEditorState::setTermDraft(const QString& text) {
    if (termDraft_ == text) return;
    termDraft_ = text;
    emit draftsChanged();
    // A typed but not yet added term counts as an edit because fields() saves it too. Blank text
    // does not, and emptying the draft does not take the mark back.
    if (!text.trimmed().isEmpty()) markDirty();
}

void LessonEditorState::setAddingTerm(bool on) {
    if (addingTerm_ == on) return;
    addingTerm_ = on;
    emit draftsChanged();
}

// Unlike the term draft this does not mark the lesson: a material is stored by itself, through
// addMaterial() or commitDrafts(), and not with the lesson.
void LessonEditorState::setMaterialDraft(const QString& text) {
    if (materialDraft_ == text) return;
    materialDraft_ = text;
    emit draftsChanged();
}

void LessonEditorState::addTerm() {
    const QString term = termDraft_.trimmed();
    // The draft is emptied before the term joins the list, so fields() cannot count it twice in
    // between. Confirming an empty draft closes the input; after a real term it stays open for the
    // next.
    setTermDraft(QString());
    if (term.isEmpty()) {
        setAddingTerm(false);
        return;
    }
    setTerms(lessonEditor::joinTerms(termList() << term));
}

void LessonEditorState::removeTerm(int index) {
    QStringList list = termList();
    // The index counts the terms as termList() splits them; one out of range changes nothing.
    if (index < 0 || index >= list.size()) return;
    list.removeAt(index);
    setTerms(lessonEditor::joinTerms(list));
}

LessonFields LessonEditorState::fields() const {
    QString terms = terms_;
    // A term still in the input is saved as if it had been added: terms A and B with the draft C
    // are stored as A, B and C. The draft itself is left as it is.
    if (const QString draft = termDraft_.trimmed(); !draft.isEmpty())
        terms = lessonEditor::joinTerms(lessonEditor::splitTerms(terms) << draft);
    return LessonFields::of(title_, inhalt_->value(), hausaufgabe_->value(), differenzierung_->value(),
                            schuelerbeobachtung_->value(), terms, warmUp_, psych_);
}

// ---- Focus

void LessonEditorState::onEditorFocusChange(RichTextController* controller, bool hasFocus) {
    if (!controller) return;
    focusTimer_.stop();
    if (hasFocus) {
        // focused_ is not cleared when focus leaves, so it names the field used last, while
        // focusedSet_ holds those that have focus now.
        focused_ = controller;
        focusedSet_.insert(controller);
        emit focusChanged();
    } else {
        focusedSet_.remove(controller);
        focusTimer_.start();
    }
}

// ---- Lesson facts

const EntrySlot* LessonEditorState::slot() const {
    // Points into lesson_, so the result is valid only until lesson_ is next assigned; null means
    // the lesson has no slot.
    return lesson_.context && lesson_.context->slot ? &*lesson_.context->slot : nullptr;
}

QString LessonEditorState::breadcrumb() const { return lessonEditor::breadcrumb(lesson_); }
QString LessonEditorState::classBadge() const { return lesson_.context ? lesson_.context->klasse : QString(); }
QString LessonEditorState::positionText() const { return lessonEditor::positionText(lesson_); }

QString LessonEditorState::placementText() const {
    if (const EntrySlot* s = slot()) {
        LessonPlacement p = s->placement;
        // A copy takes the double state from isDouble_, so the text follows the chip at once and
        // not only after the write.
        p.isDouble = isDouble_;
        return placementLabel(AppLocalizations::of(), p);
    }
    if (!lesson_.context) return {};
    const auto now = container_->read(clockProvider)();
    // Without a slot the lesson may be placed several times; the placement that matters most at
    // the current time is named, and morePlacements() counts the rest.
    const auto p = LessonPlacement::mostRelevant(lesson_.context->placements, now);
    return p ? placementLabel(AppLocalizations::of(), *p) : QString();
}

QString LessonEditorState::morePlacements() const {
    if (!lesson_.context || lesson_.context->placements.size() <= 1 || placementText().isEmpty()) return {};
    // One placement is already named, so three placements give "2 more".
    return AppLocalizations::of().lessonPlacedMore(int(lesson_.context->placements.size()) - 1);
}

QString LessonEditorState::doubleReason() const {
    const EntrySlot* s = slot();
    return s ? lessonEditor::doubleChipReason(s->doubleBlock, isDouble_) : QString();
}

QColor LessonEditorState::accent() const {
    // The stored number carries its own alpha, which fromRgba keeps.
    if (lesson_.context && lesson_.context->color) return QColor::fromRgba(QRgb(*lesson_.context->color));
    return PlannerColors().unnamedSubject();
}

QString LessonEditorState::noticeKind() const {
    // The library case is tested first, here and in noticeText(), so the kind and the text of a
    // notice agree.
    if (lesson_.isLibraryLesson) return lesson_.entryId ? u"library-entry"_s : u"library"_s;
    if (lesson_.isWeekVersion) return u"own"_s;
    return {};
}

QString LessonEditorState::noticeText() const {
    if (lesson_.isLibraryLesson)
        return u"Diese Stunde gehört zu einer Sequenz. Änderungen gelten in jeder Woche, die sie verwendet."_s;
    if (!lesson_.isWeekVersion) return {};
    if (const EntrySlot* s = slot()) return AppLocalizations::of().lessonWeekVersionNotice(s->placement.week);
    return u"Eigene Fassung für diese Woche. Die Stunde in der Sequenz bleibt unverändert."_s;
}

QVariantList LessonEditorState::continuationLines() const {
    QVariantList out;
    const EntrySlot* s = slot();
    if (!s) return out;
    const auto& l10n = AppLocalizations::of();
    const auto line = [](const QString& icon, const QString& text, const QString& note) {
        return QVariantMap{{u"icon"_s, icon}, {u"text"_s, text}, {u"note"_s, note}};
    };
    // At most two lines result: where the lesson comes from, then where it goes. A continuation
    // that exists takes the place of the hint that the lesson was not finished.
    if (s->continuesFrom) {
        out << line(u"redo"_s, l10n.lessonContinuedFrom(placementLabel(l10n, *s->continuesFrom)),
                    s->continuationNote.isEmpty() ? QString() : l10n.lessonContinuationStopped(s->continuationNote));
    }
    if (s->continuedIn)
        out << line(u"east"_s, l10n.lessonContinuedIn(placementLabel(l10n, *s->continuedIn)), {});
    else if (s->notFinished)
        out << line(u"hourglass_empty"_s,
                    u"Nicht fertig geworden – eine spätere Stunde bietet an, sie fortzusetzen"_s, {});
    return out;
}

ContentOwner LessonEditorState::materialOwner() const {
    // A library lesson owns its lists: known from the key already while the lesson loads.
    if (blank_ && key_.isLesson) return key_;
    // A lesson linked to a library lesson uses that lesson's lists, even when its own text is a
    // week version; only an unlinked one owns its lists itself.
    if (lesson_.lessonId) return {*lesson_.lessonId, true};
    return {lesson_.id, false};
}

QVariantList LessonEditorState::switches() const {
    QVariantList out;
    // The order is that of fieldSwitches(), and setSwitch() takes its index from the same list, so
    // the two must stay in step.
    for (const auto& s : lessonEditor::fieldSwitches())
        out << QVariantMap{{u"label"_s, QString::fromUtf8(s.label)}, {u"on"_s, settings_.*(s.field)}};
    return out;
}

QVariantList LessonEditorState::marginMarks() const {
    lessonEditor::MarginInput in;
    in.homework = settings_.zeigeHausaufgabe;
    in.material = settings_.zeigeMaterial;
    in.terms = settings_.zeigeFachbegriffe;
    in.observation = settings_.zeigeSchuelerbeobachtung;
    in.homeworkText = hausaufgabe_->plainText();
    in.materialsOpen = materialsOpen_;
    in.materialsTotal = materialsTotal_;
    // Only added terms count here, not the draft, so typing a term leaves the marks alone until it
    // is added.
    in.termsText = terms_;
    QVariantList out;
    for (const auto& m : lessonEditor::marginMarks(in)) out << m.toMap();
    return out;
}

void LessonEditorState::refreshMarks() {
    // The strip makes its marks again on every change: only a change of what they show is one (a typed key
    // in the homework mostly is not, nor counts arriving that equal those read before).
    QVariantList marks = marginMarks();
    if (marks == shownMarks_) return;
    shownMarks_ = std::move(marks);
    emit marksChanged();
}

void LessonEditorState::setMaterialCounts(int open, int total) {
    if (open == materialsOpen_ && total == materialsTotal_) return;
    materialsOpen_ = open;
    materialsTotal_ = total;
    if (!blank_) refreshMarks();  // a blank editor shows no margin; open() makes its marks
}

// ---- Margin

void LessonEditorState::openMargin(const QString& section) {
    // Two flags describe the margin: open is the wanted state, shown stays true until the closing
    // slide has ended, so the panel remains visible while it moves out.
    marginShown_ = true;
    marginOpen_ = true;
    emit marginChanged();
    if (!section.isEmpty()) emit scrollToSection(section);
}

void LessonEditorState::closeMargin() {
    // Sent even when the margin is already closed, so a caller can rely on the focus being
    // dropped.
    emit dropFocus();
    if (!marginOpen_) return;
    marginOpen_ = false;
    emit marginChanged();
}

void LessonEditorState::marginSlideEnded() {
    // A slide that ends after the margin was opened again must not hide it.
    if (marginOpen_ || !marginShown_) return;
    marginShown_ = false;
    emit marginChanged();
}

// ---- Writes

SnackBarController* LessonEditorState::messenger() const {
    // An override wins, then the messenger found from the dialog anchor, then the one found from
    // this object; the result may be null.
    if (messengerOverride_) return messengerOverride_;
    return SnackBarController::of(dialogAnchor_ ? static_cast<QObject*>(dialogAnchor_.data()) : this);
}

void LessonEditorState::message(const QString& text, int ms) const {
    if (auto* m = messenger()) m->replaceCurrent({text, {}, {}, ms});
}

// Runs one repository action with its flags and messages. Callers must check busy_ first, as
// nothing here stops a second write. The future gives false on failure and does not throw.
QFuture<bool> LessonEditorState::write(std::function<QFuture<void>()> action, QString messageText, bool locksInput) {
    const QPointer<LessonEditorState> self(this);
    // Looked up before the wait, so the result can still be reported when the editor has gone by
    // then.
    const QPointer<SnackBarController> host(messenger());
    // If this is 5 and one key is typed during the write, edits_ is 6 at the end and the lesson
    // stays marked as unsaved.
    const quint64 editsAtStart = edits_;
    setFlag(busy_, true);
    if (locksInput) setFlag(inputLocked_, true);
    // Covers the start of the action too, so an exception thrown before there is a future is
    // reported in the same way.
    try {
        QFuture<void> running = action();
        co_await running;
    } catch (...) {
        const QString reason = repo::errorMessage(std::current_exception());
        if (self) {
            setFlag(busy_, false);
            setFlag(inputLocked_, false);
        }
        if (host) host->replaceCurrent({u"Nicht gespeichert: "_s + reason, {}, {}, 4000});
        co_return false;
    }
    if (self) {
        // Edits typed while the write ran stay marked.
        if (edits_ == editsAtStart) setFlag(unsaved_, false);
        // Cleared before the reload is requested, because lessonReread() unlocks the fields only
        // while not busy. After a success inputLocked_ is left on until that reload answers, since
        // it may bring another lesson; after a failure it is lifted at once.
        setFlag(busy_, false);
        emit reloadRequested();
    }
    if (host) host->replaceCurrent({messageText, {}, {}, 4000});
    co_return true;
}

void LessonEditorState::lessonReread() {
    // Mostly the reload after a week-version action brings another lesson id and so a new editor; when it
    // brings this lesson again (its library lesson was removed meanwhile) or fails, the fields open here.
    if (!busy_) setFlag(inputLocked_, false);
}

void LessonEditorState::save() { saveNow(); }

QFuture<bool> LessonEditorState::saveNow() {
    // A save during another write is refused, not queued.
    if (busy_) return QtFuture::makeReadyFuture(false);
    const LessonFields f = fields();
    auto repo = container_->read(lessonRepositoryProvider);
    const QString id = lesson_.id;
    const bool isLesson = lesson_.isLibraryLesson;
    // The action captures copies of what it needs and not the editor, so the write does not depend
    // on the page staying open.
    return write([repo, id, isLesson, f] { return repo->save(id, isLesson, f); }, u"Gespeichert"_s);
}

void LessonEditorState::makeWeekVersion() {
    if (busy_ || !lesson_.entryId) return;
    auto repo = container_->read(lessonRepositoryProvider);
    const QString entry = *lesson_.entryId;
    // The new version starts from the fields as they are now, unsaved changes included. Input is
    // locked because the reload normally replaces this editor, and text typed meanwhile would go
    // with it.
    const LessonFields f = fields();
    write([repo, entry, f] { return repo->makeWeekVersion(entry, f); }, u"Eigene Fassung für diese Woche angelegt"_s,
          true);
}

void LessonEditorState::adoptWeekVersion() {
    // The editor is passed as a parameter and not captured: parameters live on in the coroutine,
    // while captures would end with this temporary lambda at the first wait.
    [](QPointer<LessonEditorState> self) -> QFuture<void> {
        if (!self || self->busy_ || !self->lesson_.entryId || !self->lesson_.lessonId) co_return;
        QFuture<bool> asked = self->confirm(
            u"In die Sequenz übernehmen"_s, u"In die Sequenz übernehmen?"_s,
            u"Die Stunde in der Sequenz wird durch diese Fassung ersetzt – in jeder Woche, die sie verwendet."_s);
        const bool ok = co_await asked;
        // The dialog may have stood open for long, so the editor's existence and the busy flag are
        // tested again.
        if (!ok || !self || self->busy_) co_return;
        auto repo = self->container_->read(lessonRepositoryProvider);
        const QString entry = *self->lesson_.entryId;
        const QString lesson = *self->lesson_.lessonId;
        // Read after the answer, so the text adopted is the one that stands in the fields at that
        // moment.
        const LessonFields f = self->fields();
        self->write([repo, entry, f, lesson] { return repo->adoptWeekVersion(entry, f, lesson); },
                    u"In die Sequenz übernommen"_s, true);
    }(this);
}

void LessonEditorState::discardWeekVersion() {
    [](QPointer<LessonEditorState> self) -> QFuture<void> {
        if (!self || self->busy_ || !self->lesson_.entryId) co_return;
        QFuture<bool> asked = self->confirm(
            u"Fassung verwerfen"_s, u"Fassung dieser Woche verwerfen?"_s,
            u"Diese Woche zeigt dann wieder die Stunde, wie sie in der Sequenz steht. Was nur hier geändert wurde, "
            u"geht verloren."_s);
        const bool ok = co_await asked;
        if (!ok || !self || self->busy_) co_return;
        auto repo = self->container_->read(lessonRepositoryProvider);
        const QString entry = *self->lesson_.entryId;
        // No fields are passed, as the week's text is being given up. The input is locked until
        // the reload brings the sequence's lesson.
        self->write([repo, entry] { return repo->discardWeekVersion(entry); }, u"Fassung verworfen"_s, true);
    }(this);
}

QFuture<bool> LessonEditorState::confirm(const QString& verb, const QString& title, const QString& body) {
    // Without an anchor no question can be shown, and an unasked question counts as refused, so
    // nothing is discarded or replaced.
    if (!dialogAnchor_) return QtFuture::makeReadyFuture(false);
    return showConfirmation(dialogAnchor_, title, body, verb);
}

QFuture<bool> LessonEditorState::mayLeaveEdits() {
    // Only asks; unlike confirmLeave() it leaves the unsaved mark on after a yes.
    if (!unsaved_) return QtFuture::makeReadyFuture(true);
    return confirm(u"Verwerfen"_s, u"Änderungen verwerfen?"_s);
}

QFuture<bool> LessonEditorState::confirmLeave(bool narrow) {
    // On a narrow page the first attempt to leave only closes the margin; the next one gets to the
    // question about unsaved changes.
    if (narrow && marginOpen_) {
        closeMargin();
        co_return false;
    }
    if (!unsaved_) co_return true;
    const QPointer<LessonEditorState> self(this);
    QFuture<bool> asked = confirm(u"Verwerfen"_s, u"Änderungen verwerfen?"_s);
    const bool ok = co_await asked;
    if (!ok || !self) co_return false;
    // The texts are not reset, only the mark, so asking again does not repeat a question already
    // answered.
    setFlag(unsaved_, false);
    co_return true;
}

void LessonEditorState::askLeave(bool narrow, std::function<void()> proceed) {
    const QPointer<LessonEditorState> self(this);
    sql::deliver(confirmLeave(narrow), this, [self, proceed = std::move(proceed)](QFuture<bool> ok) {
        // `proceed` runs only after a yes and only while the editor still exists.
        if (self && ok.result()) proceed();
    });
}

void LessonEditorState::addMaterial() {
    const QString text = materialDraft_.trimmed();
    if (text.isEmpty()) return;
    const QPointer<LessonEditorState> self(this);
    auto repo = container_->read(materialRepositoryProvider);
    sql::deliver(repo->add(text, materialOwner()), this, [self, text](QFuture<QString> done) {
        try {
            // The future has finished already, so this does not block; it is called to rethrow a
            // failure of the write.
            done.waitForFinished();
        } catch (...) {
            // The text stays in the field.
            if (self) self->message(u"Nicht gespeichert: "_s + repo::errorMessage(std::current_exception()));
            return;
        }
        // Cleared only if the field still holds what was added: if "Map" was sent and the field
        // now reads "Map and pens", the newer text stays.
        if (self && self->materialDraft_.trimmed() == text) self->setMaterialDraft(QString());
    });
}

// Used when the page is left without a question: material typed but not added is handed to the
// repository, and leaving does not wait for the write.
void LessonEditorState::commitDrafts() {
    if (materialDraft_.trimmed().isEmpty()) return;
    container_->read(materialRepositoryProvider)->add(materialDraft_.trimmed(), materialOwner());
    // Emptied so that a second call cannot add the same material again.
    materialDraft_.clear();
}

void LessonEditorState::setSwitch(int index, bool on) {
    const auto& all = lessonEditor::fieldSwitches();
    if (index < 0 || index >= all.size()) return;
    EinstellungenCompanion changes;
    // Only this one column is set in the change. settings_ is not touched here: the switch shows
    // its new state when the changed row comes back through updateSettings().
    changes.*(all[index].column) = on;
    const QPointer<LessonEditorState> self(this);
    sql::deliver(container_->read(settingsRepositoryProvider)->updateForDevice(changes), this,
                 [self](QFuture<void> done) {
                     try {
                         done.waitForFinished();
                     } catch (...) {
                         if (self) self->message(u"Nicht gespeichert: "_s + repo::errorMessage(std::current_exception()));
                     }
                 });
}

void LessonEditorState::setDouble(bool on) {
    const EntrySlot* s = slot();
    // Needs a slot, as the value is stored with its entry. Since an equal value returns here, the
    // value before the change is known to be !on, which the failure path below relies on.
    if (!s || busy_ || on == isDouble_) return;
    // Shown before it is stored. It is written on its own, so it does not mark the lesson as
    // unsaved.
    isDouble_ = on;
    emit lessonChanged();
    const QPointer<LessonEditorState> self(this);
    sql::deliver(container_->read(weekPlanRepositoryProvider)->setDoppelstunde(s->entryId, on), this,
                 [self, on](QFuture<void> done) {
                     try {
                         done.waitForFinished();
                     } catch (...) {
                         if (!self) return;
                         // The chip and the placement text go back to what is stored.
                         self->isDouble_ = !on;
                         emit self->lessonChanged();
                         self->message(u"Nicht gespeichert: "_s + repo::errorMessage(std::current_exception()));
                     }
                 });
}
