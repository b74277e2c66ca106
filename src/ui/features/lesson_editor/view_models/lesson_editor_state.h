#pragma once

// The state of one opened lesson: its eight fields (four plain texts, four rich-text controllers), the
// unsaved and busy flags, the focus that places the format strip, the margin panel, the double-lesson
// chip and the writes (save, week versions, field switches). It lives as long as the loaded lesson's id
// stays the same; a reload with the same id hands it the new lesson and keeps every typed text.

#include "data/repositories/content_owner.h"
#include "data/services/database/tables.h"
#include "domain/models/editable_lesson.h"
#include "ui/core/rich_text/rich_text_controller.h"

#include <QColor>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace state {
class ProviderContainer;
}

class SnackBarController;

class LessonEditorState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the lesson page")
    Q_PROPERTY(QString lessonId READ lessonId CONSTANT)
    Q_PROPERTY(RichTextController* inhalt READ inhalt CONSTANT)
    Q_PROPERTY(RichTextController* hausaufgabe READ hausaufgabe CONSTANT)
    Q_PROPERTY(RichTextController* differenzierung READ differenzierung CONSTANT)
    Q_PROPERTY(RichTextController* schuelerbeobachtung READ schuelerbeobachtung CONSTANT)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY textsChanged)
    Q_PROPERTY(QString terms READ terms WRITE setTerms NOTIFY textsChanged)
    Q_PROPERTY(QStringList termList READ termList NOTIFY textsChanged)
    Q_PROPERTY(QString warmUp READ warmUp WRITE setWarmUp NOTIFY textsChanged)
    Q_PROPERTY(QString psych READ psych WRITE setPsych NOTIFY textsChanged)
    // Drafts of the add fields: they outlive a switch of layout.
    Q_PROPERTY(QString termDraft READ termDraft WRITE setTermDraft NOTIFY draftsChanged)
    Q_PROPERTY(bool addingTerm READ addingTerm WRITE setAddingTerm NOTIFY draftsChanged)
    Q_PROPERTY(QString materialDraft READ materialDraft WRITE setMaterialDraft NOTIFY draftsChanged)
    Q_PROPERTY(bool unsaved READ unsaved NOTIFY flagsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY flagsChanged)
    Q_PROPERTY(bool inputLocked READ inputLocked NOTIFY flagsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY flagsChanged)
    Q_PROPERTY(RichTextController* focused READ focused NOTIFY focusChanged)
    Q_PROPERTY(QString focusedLabel READ focusedLabel NOTIFY focusChanged)
    Q_PROPERTY(bool stripShown READ stripShown NOTIFY focusChanged)
    Q_PROPERTY(bool marginOpen READ marginOpen NOTIFY marginChanged)
    Q_PROPERTY(bool marginShown READ marginShown NOTIFY marginChanged)
    // Lesson facts for the sheet and the header.
    Q_PROPERTY(QString breadcrumb READ breadcrumb NOTIFY lessonChanged)
    Q_PROPERTY(QString classBadge READ classBadge NOTIFY lessonChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY lessonChanged)
    Q_PROPERTY(QString placementText READ placementText NOTIFY lessonChanged)
    Q_PROPERTY(QString morePlacements READ morePlacements NOTIFY lessonChanged)
    Q_PROPERTY(bool hasSlot READ hasSlot NOTIFY lessonChanged)
    Q_PROPERTY(bool isDouble READ isDouble NOTIFY lessonChanged)
    Q_PROPERTY(QString doubleReason READ doubleReason NOTIFY lessonChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY lessonChanged)
    Q_PROPERTY(double accentArgb READ accentArgb NOTIFY lessonChanged)
    Q_PROPERTY(QString noticeKind READ noticeKind NOTIFY lessonChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY lessonChanged)
    Q_PROPERTY(QVariantList continuationLines READ continuationLines NOTIFY lessonChanged)
    Q_PROPERTY(QString materialOwnerId READ materialOwnerId NOTIFY lessonChanged)
    Q_PROPERTY(bool materialOwnerIsLesson READ materialOwnerIsLesson NOTIFY lessonChanged)
    // Field switches and the margin marks.
    Q_PROPERTY(QVariantList switches READ switches NOTIFY settingsChanged)
    Q_PROPERTY(bool showHomework READ showHomework NOTIFY settingsChanged)
    Q_PROPERTY(bool showMaterial READ showMaterial NOTIFY settingsChanged)
    Q_PROPERTY(bool showDifferentiation READ showDifferentiation NOTIFY settingsChanged)
    Q_PROPERTY(bool showTerms READ showTerms NOTIFY settingsChanged)
    Q_PROPERTY(bool showWarmUp READ showWarmUp NOTIFY settingsChanged)
    Q_PROPERTY(bool showPsych READ showPsych NOTIFY settingsChanged)
    Q_PROPERTY(bool showObservation READ showObservation NOTIFY settingsChanged)
    Q_PROPERTY(QVariantList marginMarks READ marginMarks NOTIFY marksChanged)
    // From the arrival of the lesson's texts until the frame that first shows them has been handed to the
    // renderer: what lies below the window then is made after that frame.
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    // Set by the view: where dialogs open and messages show.
    Q_PROPERTY(QQuickItem* dialogAnchor READ dialogAnchor WRITE setDialogAnchor)

public:
    LessonEditorState(state::ProviderContainer& container, ContentOwner key, EditableLesson lesson,
                      EinstellungenRow settings, QObject* parent = nullptr);
    ~LessonEditorState() override;

    // A state made before its lesson arrived (an empty lesson) lets the page build its views early;
    // open() then fills it once with the lesson's texts, as if it had been made with them.
    bool blank() const { return blank_; }
    void open(const EditableLesson& lesson, const EinstellungenRow& settings);
    // A reload under the same id: the lesson's facts change, the texts stay.
    void updateLesson(const EditableLesson& lesson);
    void updateSettings(const EinstellungenRow& settings);
    bool opening() const { return opening_; }
    QQuickItem* dialogAnchor() const { return dialogAnchor_; }
    void setDialogAnchor(QQuickItem* item) { dialogAnchor_ = item; }
    const EditableLesson& lesson() const { return lesson_; }

    QString lessonId() const { return lesson_.id; }
    RichTextController* inhalt() const { return inhalt_; }
    RichTextController* hausaufgabe() const { return hausaufgabe_; }
    RichTextController* differenzierung() const { return differenzierung_; }
    RichTextController* schuelerbeobachtung() const { return schuelerbeobachtung_; }
    QString title() const { return title_; }
    QString terms() const { return terms_; }
    QStringList termList() const;
    QString warmUp() const { return warmUp_; }
    QString psych() const { return psych_; }
    void setTitle(const QString& text);
    void setTerms(const QString& text);
    void setWarmUp(const QString& text);
    void setPsych(const QString& text);
    QString termDraft() const { return termDraft_; }
    void setTermDraft(const QString& text);
    bool addingTerm() const { return addingTerm_; }
    void setAddingTerm(bool on);
    QString materialDraft() const { return materialDraft_; }
    void setMaterialDraft(const QString& text);

    bool unsaved() const { return unsaved_; }
    bool busy() const { return busy_; }
    bool inputLocked() const { return inputLocked_; }
    bool canSave() const { return unsaved_ && !busy_; }
    RichTextController* focused() const { return focused_; }
    QString focusedLabel() const { return focused_->label(); }
    bool stripShown() const { return !focusedSet_.isEmpty(); }
    bool marginOpen() const { return marginOpen_; }
    bool marginShown() const { return marginShown_; }

    QString breadcrumb() const;
    QString classBadge() const;
    QString positionText() const;
    QString placementText() const;
    QString morePlacements() const;
    bool hasSlot() const { return slot() != nullptr; }
    bool isDouble() const { return isDouble_; }
    QString doubleReason() const;
    QColor accent() const;
    double accentArgb() const { return double(accent().rgba()); }
    QString noticeKind() const;
    QString noticeText() const;
    QVariantList continuationLines() const;
    ContentOwner materialOwner() const;
    QString materialOwnerId() const { return materialOwner().id; }
    bool materialOwnerIsLesson() const { return materialOwner().isLesson; }

    QVariantList switches() const;
    bool showHomework() const { return settings_.zeigeHausaufgabe; }
    bool showMaterial() const { return settings_.zeigeMaterial; }
    bool showDifferentiation() const { return settings_.zeigeDifferenzierung; }
    bool showTerms() const { return settings_.zeigeFachbegriffe; }
    bool showWarmUp() const { return settings_.zeigeAue; }
    bool showPsych() const { return settings_.zeigePsy; }
    bool showObservation() const { return settings_.zeigeSchuelerbeobachtung; }
    QVariantList marginMarks() const;
    // The material counts the margin shows, fed by the page while "Material" is on.
    void setMaterialCounts(int open, int total);

    // What a save writes now, the term draft taken in as adding it would.
    LessonFields fields() const;
    void markDirty();

    Q_INVOKABLE void onEditorFocusChange(RichTextController* controller, bool hasFocus);
    Q_INVOKABLE void save();
    QFuture<bool> saveNow();
    Q_INVOKABLE void makeWeekVersion();
    Q_INVOKABLE void adoptWeekVersion();
    Q_INVOKABLE void discardWeekVersion();
    Q_INVOKABLE void setSwitch(int index, bool on);
    Q_INVOKABLE void addTerm();
    Q_INVOKABLE void removeTerm(int index);
    Q_INVOKABLE void setDouble(bool on);
    Q_INVOKABLE void addMaterial();
    Q_INVOKABLE void openMargin(const QString& section = {});
    Q_INVOKABLE void closeMargin();
    Q_INVOKABLE void marginSlideEnded();
    Q_INVOKABLE QString oneParagraph(const QString& text) const;

    // Leaving: true when nothing stands in the way (no unsaved edits, no open panel in the narrow layout).
    bool mayLeave(bool narrow) const { return !unsaved_ && !(narrow && marginOpen_); }
    // A refused leave: closes the panel (narrow) or asks "Änderungen verwerfen?"; true when the page may go.
    QFuture<bool> confirmLeave(bool narrow);
    // A refused leave: closes the panel (narrow), or asks and carries out `proceed` on "Verwerfen".
    void askLeave(bool narrow, std::function<void()> proceed);
    // Adds what the material field holds, as Enter would, before the page goes.
    void commitDrafts();
    // Asks before unsaved edits are given up.
    QFuture<bool> mayLeaveEdits();
    QFuture<bool> confirm(const QString& verb, const QString& title, const QString& body = {});

    // Week-entry actions: the menu's items (built each time it opens) and running one of them.
    bool hasContent() const;
    Q_INVOKABLE QVariantList entryActions() const;
    Q_INVOKABLE void runEntryAction(int action);
    Q_INVOKABLE void editContinuationNote();

    // The page read the lesson again, or failed to: a week-version action that locked the fields has ended,
    // whatever the reading brought.
    void lessonReread();

    // The rows written since this state was made (tests).
    void setMessengerForTests(SnackBarController* m) { messengerOverride_ = m; }

signals:
    void textsChanged();
    void draftsChanged();
    void flagsChanged();
    void focusChanged();
    void marginChanged();
    void lessonChanged();
    void settingsChanged();
    void marksChanged();
    void openingChanged();
    // For the view: scroll the panel to a note after the next frame, drop the keyboard focus.
    void scrollToSection(const QString& section);
    void dropFocus();
    // The page's lesson must load again (a write finished).
    void reloadRequested();
    // An entry action took the entry away: the page closes.
    void closeRequested();

private:
    const EntrySlot* slot() const;
    SnackBarController* messenger() const;
    void message(const QString& text, int ms = 4000) const;
    void setFlag(bool& flag, bool value);
    // Runs one write: busy while it runs, then reload and the message; a failure keeps the edits.
    QFuture<bool> write(std::function<QFuture<void>()> action, QString messageText, bool locksInput = false);
    void reload();
    void closeAfterEntryAction();
    QFuture<void> runEntryActionNow(int action, EntrySlot slot);
    static QFuture<void> continueInto(QPointer<LessonEditorState> self, QPointer<QQuickItem> context,
                                      state::ProviderContainer* ref, QString from, QString into);
    RichTextController* makeController(const QString& label, double lineHeight);
    void takeTexts();
    void setOpening(bool on);
    void refreshMarks();
    void setPlain(QString& field, const QString& text);

    state::ProviderContainer* container_;
    ContentOwner key_;
    EditableLesson lesson_;
    EinstellungenRow settings_;
    bool blank_ = lesson_.id.isEmpty();
    RichTextController* inhalt_;
    RichTextController* hausaufgabe_;
    RichTextController* differenzierung_;
    RichTextController* schuelerbeobachtung_;
    QString title_, terms_, warmUp_, psych_;
    QString termDraft_, materialDraft_;
    bool addingTerm_ = false;
    RichTextController* focused_;
    QSet<RichTextController*> focusedSet_;
    QTimer focusTimer_;
    bool unsaved_ = false;
    bool busy_ = false;
    bool inputLocked_ = false;
    quint64 edits_ = 0;
    bool isDouble_ = false;
    bool marginOpen_ = false;
    bool marginShown_ = false;
    int materialsOpen_ = 0;
    int materialsTotal_ = 0;
    QPointer<QQuickItem> dialogAnchor_;
    QPointer<SnackBarController> messengerOverride_;
    bool opening_ = false;
    QVariantList shownMarks_;  // as last announced
    QMetaObject::Connection openedTrigger_;
};
