#pragma once

// The settings page's own state: the settings row for the "Darstellung" and "Wochenplan" cards, each
// control writing its one column, and the profile line. A control shows what it last wrote until the
// row comes back (so a second quick tap steps on from the first), and the stored value again when the
// write failed.

#include "data/services/database/tables.h"
#include "domain/models/app_user.h"
#include "platform/state/async_value.h"
#include "ui/core/models/typed_draft.h"
#include "platform/state/provider.h"

#include <QHash>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class SettingsRepository;
class SnackBarController;

namespace settingsPage {
// "light", "dark", or "system" for any other text.
QString themeModeOf(const QString& stored);
}  // namespace settingsPage

class SettingsPageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY rowChanged)
    Q_PROPERTY(QString error READ error NOTIFY rowChanged)
    Q_PROPERTY(QString themeMode READ themeMode NOTIFY rowChanged)
    Q_PROPERTY(int hoursPerDay READ hoursPerDay NOTIFY rowChanged)
    Q_PROPERTY(bool canDecrease READ canDecrease NOTIFY rowChanged)
    Q_PROPERTY(bool canIncrease READ canIncrease NOTIFY rowChanged)
    Q_PROPERTY(QString breaks READ breaks NOTIFY rowChanged)
    // The teacher has changed the breaks field's text since it was last filled or saved.
    Q_PROPERTY(bool breaksEdited READ breaksEdited NOTIFY breaksEditedChanged)
    Q_PROPERTY(bool showSaturday READ showSaturday NOTIFY rowChanged)
    Q_PROPERTY(bool showHolidays READ showHolidays NOTIFY rowChanged)
    Q_PROPERTY(int stateIndex READ stateIndex NOTIFY rowChanged)
    Q_PROPERTY(QStringList stateLabels READ stateLabels CONSTANT)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY profileChanged)
    Q_PROPERTY(QString profileTitle READ profileTitle NOTIFY profileChanged)
    // False while the page is hidden: typed text not yet saved is saved then.
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit SettingsPageModel(QObject* parent = nullptr);
    // Saves the breaks text still being typed.
    ~SettingsPageModel() override;
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    bool loading() const { return row_.isLoading(); }
    QString error() const { return row_.hasError() ? row_.errorMessage() : QString(); }
    QString themeMode() const;
    int hoursPerDay() const;
    bool canDecrease() const { return hoursPerDay() >= 2; }
    bool canIncrease() const { return hoursPerDay() <= 11; }
    QString breaks() const;
    bool breaksEdited() const { return draft_.edited(); }
    bool showSaturday() const;
    bool showHolidays() const;
    int stateIndex() const;
    static QStringList stateLabels();
    bool signedIn() const { return user_.has_value(); }
    // "Nicht angemeldet", or the name that stands for the signed-in teacher.
    QString profileTitle() const;
    bool active() const { return active_; }
    void setActive(bool active);

    // "system", "light" or "dark"; written for this device only.
    Q_INVOKABLE void chooseTheme(const QString& mode);
    // -1 or +1 from the shown value; nothing beyond 1..12.
    Q_INVOKABLE void stepHours(int delta);
    // The breaks field's text as the teacher changed it; saved when the page goes or hides before the
    // field saves it.
    Q_INVOKABLE void editBreaks(const QString& text);
    // Writes what the teacher typed, trimmed, when it differs from the stored (or the just written)
    // value; before the row has arrived the save waits for it. A text the field was only filled with is
    // never written back, such as a value a sync has replaced while the field held the focus.
    Q_INVOKABLE void saveBreaks();
    Q_INVOKABLE void setShowSaturday(bool on);
    Q_INVOKABLE void setShowHolidays(bool on);
    // An index into stateLabels; anything else writes nothing.
    Q_INVOKABLE void chooseState(int index);
    Q_INVOKABLE void openProfile();
    Q_INVOKABLE void openLicenses();

signals:
    void rowChanged();
    void breaksEditedChanged();
    void profileChanged();
    void activeChanged();

private:
    enum class Column { themeMode, hours, breaks, saturday, holidays, state };
    struct Pending {
        QVariant value;
        int writes = 0;
    };
    QVariant shown(Column column, const QVariant& stored) const;
    void write(Column column, const QVariant& value, EinstellungenCompanion change);
    void flushBreaks();

    state::ProviderContainer* container_ = nullptr;
    AsyncValue<EinstellungenRow> row_ = AsyncValue<EinstellungenRow>::loading();
    QHash<int, Pending> pending_;
    TypedDraft draft_;
    std::optional<AppUser> user_;
    std::optional<ProfilRow> profile_;
    bool active_ = true;
    bool destroying_ = false;
    std::shared_ptr<SettingsRepository> repository_;
    state::Subscription rowSub_;
    state::Subscription userSub_;
    state::Subscription profileSub_;
};
