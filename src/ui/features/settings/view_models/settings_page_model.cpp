/*
 * Joins the stored settings row with the teacher's unsettled changes. Listeners set up in attach()
 * keep the row, user and profile current; getters prefer a column's pending value over the row's.
 * Setters pass through write(), which records the pending value, starts the repository call and
 * counts it until it settles. The breaks text takes a detour through a draft, which is saved on
 * request, on hiding, on destruction or when the awaited row arrives.
 */
#include "ui/features/settings/view_models/settings_page_model.h"

#include "data/repositories/auth_repository.h"
#include "data/repositories/profile_repository.h"
#include "data/repositories/settings_repository.h"
#include "domain/bundesland.h"
#include "ui/core/app_scope.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/shared/account/profile_label.h"

#include <QPointer>

#include <utility>

using namespace Qt::StringLiterals;

QString settingsPage::themeModeOf(const QString& stored) {
    // An empty text, as used before the row has arrived, also gives "system".
    if (stored == u"light"_s || stored == u"dark"_s) return stored;
    return u"system"_s;
}

SettingsPageModel::SettingsPageModel(QObject* parent) : QObject(parent) {}

SettingsPageModel::~SettingsPageModel() {
    // Set before the flush, so that saveBreaks() and write() still save but emit no signals from
    // an object being destroyed.
    destroying_ = true;
    flushBreaks();
}

void SettingsPageModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void SettingsPageModel::attach(state::ProviderContainer& container) {
    // A second call would register the listeners again, so only the first container counts.
    if (container_) return;
    container_ = &container;
    repository_ = container.read(settingsRepositoryProvider);
    rowSub_ = container.listen<AsyncValue<EinstellungenRow>>(
        settingsProvider,
        [this](const AsyncValue<EinstellungenRow>& v) {
            // A control shows what it wrote until the row after its last write has come.
            if (v.hasValue())
                for (auto it = pending_.begin(); it != pending_.end();) it = it->writes == 0 ? pending_.erase(it) : std::next(it);
            // While the row reloads, the last one stays, so the controls do not fall back to their
            // defaults.
            if (v.isLoading() && row_.hasValue()) return;
            row_ = v;
            emit rowChanged();
            if (draft_.waiting() && row_.hasValue()) saveBreaks();
        },
        true);
    userSub_ = container.listen<AsyncValue<std::optional<AppUser>>>(
        currentUserProvider,
        [this](const AsyncValue<std::optional<AppUser>>& v) {
            // Loading and errors count as not signed in.
            user_ = v.hasValue() ? v.value() : std::nullopt;
            emit profileChanged();
        },
        true);
    profileSub_ = container.listen<AsyncValue<std::optional<ProfilRow>>>(
        profileProvider,
        [this](const AsyncValue<std::optional<ProfilRow>>& v) {
            profile_ = v.hasValue() ? v.value() : std::nullopt;
            emit profileChanged();
        },
        true);
}

// The pending value wins over the stored one. It stays after its write has succeeded, until a row
// arrives with no write of that column open.
QVariant SettingsPageModel::shown(Column column, const QVariant& stored) const {
    const auto it = pending_.constFind(int(column));
    return it != pending_.constEnd() ? it->value : stored;
}

QString SettingsPageModel::themeMode() const {
    const QString stored = row_.hasValue() ? row_.value().themeMode : QString();
    return settingsPage::themeModeOf(shown(Column::themeMode, stored).toString());
}

int SettingsPageModel::hoursPerDay() const {
    // Before the row arrives 6 is shown, but stepHours() refuses to step from it.
    return shown(Column::hours, row_.hasValue() ? int(row_.value().stundenProTag) : 6).toInt();
}

QString SettingsPageModel::breaks() const { return row_.hasValue() ? row_.value().pausenNachStunden : QString(); }

bool SettingsPageModel::showSaturday() const {
    return shown(Column::saturday, row_.hasValue() && row_.value().zeigeSamstag).toBool();
}

bool SettingsPageModel::showHolidays() const {
    // Without a row holidays count as shown, while Saturday counts as hidden.
    return shown(Column::holidays, !row_.hasValue() || row_.value().zeigeFeiertage).toBool();
}

int SettingsPageModel::stateIndex() const {
    const QString stored = row_.hasValue() ? row_.value().bundesland : QString();
    return int(Bundesland::byName(shown(Column::state, stored).toString()));
}

QStringList SettingsPageModel::stateLabels() {
    QStringList out;
    for (const Bundesland b : Bundesland::values()) out << b.label();
    return out;
}

QString SettingsPageModel::profileTitle() const {
    return user_ ? profileLabel(profile_, *user_) : u"Nicht angemeldet"_s;
}

void SettingsPageModel::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    // The page may be hidden without the breaks field having saved its text, so it is saved here.
    if (!active_) flushBreaks();
    emit activeChanged();
}

void SettingsPageModel::write(Column column, const QVariant& value, EinstellungenCompanion change) {
    if (!repository_) return;
    // One entry per column: a further write replaces the value and raises the count. With 6
    // stored, two quick taps leave the value 8 and two writes, and a row with 7 arriving while one
    // is open does not move the control back.
    Pending& p = pending_[int(column)];
    p.value = value;
    ++p.writes;
    if (!destroying_) emit rowChanged();
    // The theme has its own repository call, which takes the mode from value; change is ignored
    // there, so chooseTheme() passes an empty one.
    const QFuture<void> written = column == Column::themeMode ? repository_->setThemeMode(value.toString())
                                                              : repository_->update(std::move(change));
    const QPointer<SnackBarController> messenger = writeFeedback::messengerOf(this);
    const auto settled = [this, column](bool ok) {
        const auto it = pending_.find(int(column));
        if (it == pending_.end()) return;
        // Only a failure that brings the count to 0 drops the entry: with 6 stored, a failed
        // single step to 7 shows 6 again. If a later write is still open, its value stays on show.
        --it->writes;
        // A failed write leaves the control on the stored value.
        if (!ok && it->writes == 0) {
            pending_.erase(it);
            emit rowChanged();
        }
    };
    writeFeedback::watch(written, this, messenger, [settled] { settled(true); }, [settled] { settled(false); });
}

void SettingsPageModel::chooseTheme(const QString& mode) {
    if (mode != u"system"_s && mode != u"light"_s && mode != u"dark"_s) return;
    // Compared with the shown mode, pending value included, so choosing the same mode twice writes
    // once.
    if (mode == themeMode()) return;
    write(Column::themeMode, mode, {});
}

void SettingsPageModel::stepHours(int delta) {
    if (!row_.hasValue() || (delta != 1 && delta != -1)) return;
    if ((delta < 0 && !canDecrease()) || (delta > 0 && !canIncrease())) return;
    // Steps from the shown value, which includes a pending write: from 6, two quick taps write 7
    // and then 8.
    const int next = hoursPerDay() + delta;
    EinstellungenCompanion change;
    change.stundenProTag = qint64(next);
    write(Column::hours, next, std::move(change));
}

void SettingsPageModel::editBreaks(const QString& text) {
    if (draft_.edit(text)) emit breaksEditedChanged();
}

void SettingsPageModel::saveBreaks() {
    // Taking the draft comes first, so a text equal to the shown value also ends the edited state,
    // though nothing is written.
    const std::optional<QString> taken = draft_.take(row_.hasValue());
    if (!taken) return;
    const QString text = *taken;
    if (!destroying_) emit breaksEditedChanged();
    const QString trimmed = text.trimmed();
    // Compared with the pending value first, so saving the same text again before the row returns
    // writes nothing.
    if (trimmed == shown(Column::breaks, row_.value().pausenNachStunden).toString()) return;
    EinstellungenCompanion change;
    change.pausenNachStunden = trimmed;
    write(Column::breaks, trimmed, std::move(change));
}

void SettingsPageModel::flushBreaks() { saveBreaks(); }

void SettingsPageModel::setShowSaturday(bool on) {
    // Without a row there is no stored value to change, and an unchanged switch causes no write.
    if (!row_.hasValue() || on == showSaturday()) return;
    EinstellungenCompanion change;
    change.zeigeSamstag = on;
    write(Column::saturday, on, std::move(change));
}

void SettingsPageModel::setShowHolidays(bool on) {
    if (!row_.hasValue() || on == showHolidays()) return;
    EinstellungenCompanion change;
    change.zeigeFeiertage = on;
    write(Column::holidays, on, std::move(change));
}

void SettingsPageModel::chooseState(int index) {
    // The range is checked before the cast to size_t, where a negative index would become a huge
    // one.
    if (!row_.hasValue() || index < 0 || index >= int(Bundesland::kCount)) return;
    const QString label = Bundesland::values()[size_t(index)].label();
    EinstellungenCompanion change;
    change.bundesland = label;
    write(Column::state, label, std::move(change));
}

void SettingsPageModel::openProfile() {
    // Does nothing until attach() has supplied a container; the path is built on that of the
    // settings route.
    if (container_) container_->read(routerProvider)->go(appRoutePath(AppRoute::settings) + u"/profil"_s);
}

void SettingsPageModel::openLicenses() {
    if (container_) container_->read(routerProvider)->push(appRoutePath(AppRoute::settings) + u"/lizenzen"_s);
}
