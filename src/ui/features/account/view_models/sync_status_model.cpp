/*
 * Turns the sync controller's status into enum values and German texts for QML. No status is kept
 * here: the getters ask the controller each time, and its statusChanged is passed on as changed so
 * that bindings read again. Without a controller a default SyncStatus stands in. The phases that
 * shown accepts also limit syncNow, which starts a run only when idle or failed.
 */
#include "sync_status_model.h"

#include "l10n/app_localizations.h"
#include "ui/core/app_scope.h"

#include <QLocale>

SyncStatusModel::SyncStatusModel(QObject* parent) : QObject(parent) {}

void SyncStatusModel::classBegin() {
    if (auto* container = AppScope::of(this)) attach(container->read(syncControllerProvider));
}

void SyncStatusModel::attach(std::shared_ptr<SyncController> controller) {
    // attach can be called again, also with null; without this the previous controller would go on
    // triggering changed.
    if (controller_) disconnect(controller_.get(), nullptr, this, nullptr);
    controller_ = std::move(controller);
    if (controller_) connect(controller_.get(), &SyncController::statusChanged, this, &SyncStatusModel::changed);
    emit changed();
}

SyncStatus SyncStatusModel::status() const { return controller_ ? controller_->status() : SyncStatus{}; }

SyncStatusModel::Phase SyncStatusModel::phase() const {
    switch (status().phase) {
    case SyncPhase::unavailable: return Unavailable;
    case SyncPhase::signedOut: return SignedOut;
    case SyncPhase::waitingForConfirmation: return WaitingForConfirmation;
    case SyncPhase::idle: return Idle;
    case SyncPhase::syncing: return Syncing;
    case SyncPhase::failed: return Failed;
    case SyncPhase::otherAccount: return OtherAccount;
    }
    // A phase without a case above ends up here, so a new SyncPhase needs its own case to be told
    // apart.
    return Unavailable;
}

SyncStatusModel::Failure SyncStatusModel::failure() const {
    const auto f = status().failure;
    // No failure and a failure of unknown kind are different values.
    if (!f) return NoFailure;
    switch (*f) {
    case SyncFailure::offline: return Offline;
    case SyncFailure::denied: return Denied;
    case SyncFailure::unknown: return Unknown;
    }
    return Unknown;
}

namespace {

QString hoursAndMinutes(const DateTime& t) {
    // Converted to local time before the hour is taken. Five past seven gives "07:05", whatever
    // the system's language.
    const DateTime local = t.toLocal();
    return QLocale(QLocale::German, QLocale::Germany).toString(QTime(local.hour(), local.minute()), QStringLiteral("HH:mm"));
}

}  // namespace

QString SyncStatusModel::lastSync() const {
    const auto t = status().lastSync;
    return t ? hoursAndMinutes(*t) : QString();
}

bool SyncStatusModel::shown() const {
    const Phase p = phase();
    return p == Idle || p == Syncing || p == Failed;
}

QString SyncStatusModel::summaryOf(const SyncStatus& s) {
    // Running and failed come before the last sync: after a success at 14:05, a failed run shows
    // its failure and not the time.
    if (s.phase == SyncPhase::syncing) return QStringLiteral("Wird abgeglichen …");
    if (s.phase == SyncPhase::failed) {
        // A failed phase without a stated failure is described as unknown.
        switch (s.failure.value_or(SyncFailure::unknown)) {
        case SyncFailure::offline:
            return QStringLiteral("Keine Verbindung. Deine Änderungen bleiben auf diesem Gerät und werden abgeglichen, "
                                  "sobald wieder eine Verbindung besteht.");
        case SyncFailure::denied: return QStringLiteral("Kein Zugriff auf die Daten im Konto. Bitte melde dich ab und wieder an.");
        case SyncFailure::unknown: return QStringLiteral("Der Abgleich hat nicht geklappt. Er wird in ein paar Minuten erneut versucht.");
        }
    }
    if (s.lastSync) {
        QString text = AppLocalizations::of().syncDone(hoursAndMinutes(*s.lastSync));
        // Zero adds nothing, one has its own singular sentence, and larger counts are formatted
        // the German way: 1200 becomes "1.200".
        if (s.unsyncable == 1) text += QStringLiteral(" 1 Eintrag konnte nicht abgeglichen werden.");
        if (s.unsyncable > 1)
            text += QLatin1Char(' ') + QLocale(QLocale::German, QLocale::Germany).toString(s.unsyncable) +
                    QStringLiteral(" Einträge konnten nicht abgeglichen werden.");
        return text;
    }
    // Reached when no sync has completed yet and none is running or failed.
    return QStringLiteral("Der Abgleich ist eingeschaltet.");
}

QString SyncStatusModel::summary() const { return summaryOf(status()); }

QString SyncStatusModel::tooltip() const {
    // During a run the invitation to sync is left out, because syncNow would do nothing then.
    if (syncing()) return QStringLiteral("Wird abgeglichen …");
    return QStringLiteral("Jetzt abgleichen\n") + summary();
}

void SyncStatusModel::syncNow() {
    // The returned future is not watched; the outcome shows through the controller's status.
    if (controller_ && shown() && !syncing()) controller_->syncNow(true);
}
