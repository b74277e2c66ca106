#pragma once

// The controller of one rich-text field: it loads a stored value into the QTextDocument that a QML
// TextEdit (plain-text mode) edits, applies every format with QTextCursor (one edit block each, so one
// undo step), answers which formats the selection carries, keeps formats pending for the next typed text
// at a collapsed cursor, and writes the document back as a stored value.

#include "domain/models/editable_lesson.h"
#include "domain/rich_text.h"
#include "ui/core/rich_text/rich_text_bridge.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>

class RichTextController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the editor")
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY selectionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart WRITE setSelectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY selectionChanged)
    Q_PROPERTY(double lineHeight READ lineHeight CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    // Bumped on every change of style; styleChanged follows once per pass of the event loop, so bindings
    // of the strip re-evaluate isActive once for a key's cursor move, edit and formatting.
    Q_PROPERTY(int styleRevision READ styleRevision NOTIFY styleChanged)

public:
    RichTextController(QString label, double lineHeight, QObject* parent = nullptr);
    ~RichTextController() override;

    void load(const RichFieldValue& value);
    RichFieldValue value() const;
    Q_INVOKABLE void attach(QQuickTextDocument* document);
    // The document edited now (the attached one, else the controller's own).
    QTextDocument& document() const;
    QString plainText() const;

    int cursorPosition() const { return cursor_; }
    int selectionStart() const { return selStart_; }
    int selectionEnd() const { return selEnd_; }
    void setCursorPosition(int position);
    void setSelectionStart(int position);
    void setSelectionEnd(int position);
    // Sets all three at once (tests, and views that report them together).
    void select(int start, int end);
    double lineHeight() const { return lineHeight_; }
    QString label() const { return label_; }
    int styleRevision() const { return styleRevision_; }

    // Attributes: "b", "i", "u" (value ignored), "bg" with a marker colour, "block" with "ul" or "cl".
    Q_INVOKABLE bool isActive(const QString& attribute, const QVariant& value = {}) const;
    Q_INVOKABLE void toggle(const QString& attribute, const QVariant& value = {});
    // Ctrl+B/I/U, Tab, Shift+Tab and Shift+Enter; true when the key was handled here.
    Q_INVOKABLE bool handleKey(int key, int modifiers);
    // Tab indents, Shift+Tab outdents the selected lines (0..8).
    void indent(int delta);

    // Conversions from document to delta so far (the typing benchmark expects none while typing).
    static int readCount();
    // Time spent in this class's own handlers of edits and keys so far (the typing benchmark).
    static qint64 workNanos();
    // Time spent reading stored values and building them into documents so far (the opening benchmark);
    // a build into a field's document includes the field's reaction to it (its text layout).
    static qint64 parseNanos();
    static qint64 buildNanos();
    // Time spent adding the rest of long texts after the frame that showed their first lines.
    static qint64 restNanos();

signals:
    void edited();
    void styleChanged();
    void selectionChanged();

private:
    struct Range {
        int from;
        int to;
    };
    Range selection() const;
    std::optional<Json> inlineValue(const std::string& key, const Json& wanted) const;
    bool lineActive(const QString& kind) const;
    void setLineKind(const std::optional<QString>& kind);
    void onContentsChange(int position, int removed, int added);
    void connectDocument();
    void buildInto(QTextDocument& doc) const;
    void fillView();
    void completeLoad();
    void announce();

    QString label_;
    double lineHeight_;
    RichTextDocument source_;
    std::unique_ptr<QTextDocument> own_;
    QPointer<QTextDocument> attached_;
    QPointer<QQuickItem> view_;  // the field showing the attached document
    // A long text fills its view in two steps: the lines of one window height first (none when the view is
    // below the window), the rest after the frame that shows them. Until then `restDue_` is set, `built_`
    // counts the whole lines in the document and `builtChars_` the characters of the line begun after them.
    bool restDue_ = false;
    qsizetype built_ = 0;
    qsizetype builtChars_ = 0;
    QMetaObject::Connection restTrigger_;
    QMetaObject::Connection contents_;
    int cursor_ = 0;
    int selStart_ = 0;
    int selEnd_ = 0;
    // Formats for the next text typed at pendingAt_: a value sets, nullopt removes.
    std::map<std::string, std::optional<Json>> pending_;
    int pendingAt_ = -1;
    bool applying_ = false;
    int styleRevision_ = 0;
    bool announcing_ = false;  // a styleChanged is on its way
};
