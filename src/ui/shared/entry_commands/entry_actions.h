#pragma once

// The entry commands: one change of one week entry each, with its question, its write and its snack bar
// with "Rückgängig". The week grid, the lesson editor and the today page run the same functions, so every
// screen words them alike. `context` is any item of the calling view: its window's messenger and dialogs
// are used; the messenger is taken before the write, so the snack bar shows even when the view is gone.
//
// A failed write shows "Nicht gespeichert: …" and no success snack bar; the future then ends as if
// nothing was done (no value, false or none), so callers need not catch. A watched undo says when it could
// not bring everything back.

#include "data/repositories/week_plan_repository.h"
#include "domain/week_rhythm.h"
#include "l10n/app_localizations.h"
#include "platform/state/provider.h"
#include "ui/shared/pickers/picker_action.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QFuture>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QQuickItem;

QFuture<void> removeEntryWithUndo(QQuickItem* context, state::ProviderContainer& ref, QString entryId);
QFuture<void> clearEntryWithUndo(QQuickItem* context, state::ProviderContainer& ref, QString entryId);
QFuture<void> markFinishedWithUndo(QQuickItem* context, state::ProviderContainer& ref, QString entryId);
// Puts the entry into the week clipboard with its description; shows nothing.
QFuture<void> copyEntry(state::ProviderContainer& ref, QString entryId);
// Asks first when the target holds something (`holds` names it); true when pasted.
QFuture<bool> pasteOverEntry(QQuickItem* context, state::ProviderContainer& ref, WeekClip clip, QString targetId,
                             QString holds);
QFuture<void> pasteIntoSlot(QQuickItem* context, state::ProviderContainer& ref, WeekClip clip, int position,
                            int weekday, QString weekId, bool isDoppelstunde = false,
                            std::optional<WeekPlanRepository::EntryPart> part = std::nullopt);
// Asks first when the period already holds planned content; none when cancelled or without A/B type.
QFuture<std::optional<WeekSwapDone>> swapPeriodWeek(QQuickItem* context, state::ProviderContainer& ref,
                                                    QString entryId, WeekSwap swap);
QFuture<void> splitPeriodByStufe(state::ProviderContainer& ref, QList<int> classStufen, QString entryId,
                                 std::optional<int> subjectStufe);
QFuture<bool> teachPeriodTogether(QQuickItem* context, state::ProviderContainer& ref, QString entryId, bool ask);
// The tests of the year-plan week for an entry without content, not yet named in the week.
QFuture<QList<PickerAction>> probeActions(QQuickItem* context, state::ProviderContainer& ref, QString entryId,
                                          std::optional<QString> fachId, std::optional<QString> klasseId,
                                          DateTime monday, std::function<void()> onDone = {});

QString probeTitle(const AppLocalizations& l10n, const QString& title);
QString periodSwapLabel(const AppLocalizations& l10n, const WeekSwap& swap);
QString periodSwapShortLabel(const AppLocalizations& l10n, const WeekSwap& swap);
// No trimming: a single blank counts as content.
bool entryHasContent(const QString& ownText, const QString& ownTitle, const std::optional<QString>& lessonId);

// ---- Continuations

// Asks where the lesson goes on; true when the dialog was confirmed.
QFuture<bool> continueLessonLater(QQuickItem* context, state::ProviderContainer& ref, QString entryId,
                                  bool nichtFertig);
QFuture<void> continueLessonInto(QQuickItem* context, state::ProviderContainer& ref, QString sourceId,
                                 QString targetId, bool moveOn = false, QString note = {});
// The note where the class stopped, untrimmed; none when cancelled.
QFuture<std::optional<QString>> askContinuationNote(QQuickItem* context, QString note);

// The continue dialog's helper: the second question for an occupied target.
class ContinuationAsker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by continueLessonLater")
public:
    ContinuationAsker(std::shared_ptr<WeekPlanRepository> repository, QObject* parent = nullptr)
        : QObject(parent), repository_(std::move(repository)) {}
    // `done` gets null (the continue dialog stays open), false ("Ersetzen") or true ("Nachrücken").
    Q_INVOKABLE void askReplace(QQuickItem* dialogItem, const QString& targetId, const QString& name,
                                const QJSValue& done);

private:
    std::shared_ptr<WeekPlanRepository> repository_;
};

// For QML callers; each `done` gets the command's result (nothing, a bool).
class EntryActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit EntryActions(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE void removeEntry(QQuickItem* context, const QString& entryId);
    Q_INVOKABLE void clearEntry(QQuickItem* context, const QString& entryId);
    Q_INVOKABLE void markFinished(QQuickItem* context, const QString& entryId);
    Q_INVOKABLE void copy(QQuickItem* context, const QString& entryId);
    Q_INVOKABLE void continueLater(QQuickItem* context, const QString& entryId, bool nichtFertig,
                                   const QJSValue& done = {});
    Q_INVOKABLE void askNote(QQuickItem* context, const QString& note, const QJSValue& done = {});
    Q_INVOKABLE void teachTogether(QQuickItem* context, const QString& entryId, bool ask, const QJSValue& done = {});
};
