#pragma once

// The timetable page: watches the slots, the break duties and the settings row, lays the grid out in C++
// (timetable_grid.h) and publishes it as keyed models, and carries out every write of the page, its
// cards, sheets, cells and break bars. Actions name their slot by id and look it up in the current list,
// so a delivery that rebuilds a card never loses an open sheet or dialog.

#include "data/repositories/timetable_repository.h"
#include "ui/features/timetable/view_models/timetable_grid.h"
#include "ui/core/models/keyed_list_model.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class SnackBarController;

class TimetablePageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Area area READ area NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool menuShown READ menuShown NOTIFY changed)
    Q_PROPERTY(bool alternates READ alternates NOTIFY changed)
    // "" while "Alle" is chosen.
    Q_PROPERTY(QString schoolYear READ schoolYear WRITE setSchoolYear NOTIFY schoolYearChanged)
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY areaWidthChanged)
    Q_PROPERTY(int days READ days NOTIFY gridChanged)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY gridChanged)
    Q_PROPERTY(bool scrolls READ scrolls NOTIFY gridChanged)
    Q_PROPERTY(double gridHeight READ gridHeight NOTIFY gridChanged)
    Q_PROPERTY(KeyedListModel* columns READ columns CONSTANT)

public:
    enum Area { Loading, Grid, Message };
    Q_ENUM(Area)

    explicit TimetablePageModel(QObject* parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;
    void attach(state::ProviderContainer& container);

    Area area() const;
    QString message() const;
    bool menuShown() const { return slots_.has_value() && !slots_->isEmpty(); }
    bool alternates() const;
    QString schoolYear() const { return schoolYear_.value_or(QString()); }
    void setSchoolYear(const QString& year);
    double areaWidth() const { return areaWidth_; }
    void setAreaWidth(double width);
    int days() const { return grid_.days; }
    double columnWidth() const { return grid_.columnWidth; }
    bool scrolls() const { return grid_.scrolls; }
    double gridHeight() const { return grid_.columnHeight; }
    KeyedListModel* columns() const { return columns_; }
    const TimetableGrid& grid() const { return grid_; }
    const QList<TimetableSlot>& shownSlots() const;

    // The page menu's "Stundenplan löschen": asks over `view`, clears, offers the undo.
    Q_INVOKABLE void deleteTimetable(QQuickItem* view);
    // The action sheet of a live slot ([] when it is gone): {action, label, icon, isSwitch, checked, enabled, subtitle}.
    Q_INVOKABLE QVariantList sheetEntries(const QString& slotId) const;
    Q_INVOKABLE QString sheetTitle(const QString& slotId) const;
    // Runs a sheet entry after the sheet has closed; dialogs open over `view`.
    Q_INVOKABLE void runAction(const QString& slotId, const QString& action, QQuickItem* view);
    // Dragging a card: whether the block takes it (for the highlight), and the drop.
    Q_INVOKABLE bool canDrop(const QString& slotId, int weekday, int position) const;
    Q_INVOKABLE void dropSlot(const QString& slotId, int weekday, int position);
    // A tap on an empty cell (its row of the grid): the subject picker grows out of `cell`, the choice
    // becomes a new slot there.
    Q_INVOKABLE void fillCell(QQuickItem* cell, const QVariantMap& row);
    // A card's title broken at word boundaries into at most `maxLines` lines of that width; what does not
    // fit is cut with an ellipsis.
    Q_INVOKABLE QString fitTitle(const QString& title, const QFont& font, double width, int maxLines) const;
    // Break bars.
    Q_INVOKABLE void setDuty(int weekday, int afterPeriod, const QString& place);
    Q_INVOKABLE void clearDuty(int weekday, int afterPeriod);

signals:
    void changed();
    void gridChanged();
    void schoolYearChanged();
    void areaWidthChanged();
    // After a write of this page has finished (or failed), for tests.
    void written();

private:
    void rebuild();
    const TimetableSlot* slotById(const QString& id) const;
    QVariantMap cellRow(const TimetableCell& cell, int weekday, int position) const;
    void guard(QFuture<void> write);
    void notify(const QString& text, int durationMs = 4000);
    SnackBarController* messenger() const;
    void together(const QString& slotId, QQuickItem* view);
    void alternate(const QString& slotId, QQuickItem* view);
    void everyWeek(const QString& slotId, QQuickItem* view);
    void setDouble(const QString& slotId, bool on);

    state::ProviderContainer* container_ = nullptr;
    std::vector<state::Subscription> subscriptions_;
    AsyncValue<QList<TimetableSlot>> slotsValue_ = AsyncValue<QList<TimetableSlot>>::loading();
    std::optional<QList<TimetableSlot>> slots_;
    AsyncValue<EinstellungenRow> settingsValue_ = AsyncValue<EinstellungenRow>::loading();
    std::optional<EinstellungenRow> settings_;
    QList<StundenplanAufsichtRow> duties_;
    std::optional<QString> schoolYear_;
    double areaWidth_ = 0;
    TimetableGrid grid_;
    KeyedListModel* columns_;
    QHash<int, KeyedListModel*> pieces_;
};
