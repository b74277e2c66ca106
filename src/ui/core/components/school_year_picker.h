#pragma once

// The school-year drop-down of the timetable and the year plan over the known school years.

#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the drop-down shows for a list of years, a stored selection and whether "Alle" is offered.
struct SchoolYearChoices {
    QStringList labels;  // "Alle" first when offered, then the years in list order
    int currentIndex = -1;  // -1: no selection (the hint shows)
    QString hint;           // "Alle", or the first year
};
SchoolYearChoices schoolYearChoices(const QStringList& years, const std::optional<QString>& selected, bool allowAll);

class SchoolYearPickerModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString selected READ selected WRITE setSelected NOTIFY changed)  // "" for none
    Q_PROPERTY(bool allowAll READ allowAll WRITE setAllowAll NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QStringList labels READ labels NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(QString displayText READ displayText NOTIFY changed)

public:
    explicit SchoolYearPickerModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    QString selected() const { return selected_; }
    void setSelected(const QString& year);
    bool allowAll() const { return allowAll_; }
    void setAllowAll(bool allow);
    // Only with at least one known year; while loading, failed or empty the picker takes no space.
    bool shown() const { return !years_.isEmpty(); }
    QStringList labels() const { return choices().labels; }
    int currentIndex() const { return choices().currentIndex; }
    QString displayText() const;
    // The value of an entry: "" for "Alle", else the year.
    Q_INVOKABLE QString valueAt(int index) const;

signals:
    void changed();

private:
    SchoolYearChoices choices() const;

    QString selected_;
    bool allowAll_ = false;
    QStringList years_;
    state::Subscription subscription_;
};
