#pragma once

// `AppTheme.data` in QML: the theme of the nearest enclosing item (or window) that set one, like
// the Material style's attached properties; the light app theme when none did. Pages that take the
// notebook look or a week's planner theme set it on their root item.

#include "ui/core/theme/theme_data.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppThemeAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(ThemeData data READ data WRITE setData RESET resetData NOTIFY dataChanged)
    Q_PROPERTY(PlannerColors planner READ planner NOTIFY dataChanged)
    Q_PROPERTY(NotebookColors notebook READ notebook NOTIFY dataChanged)
    Q_PROPERTY(ColorScheme colors READ colors NOTIFY dataChanged)

public:
    explicit AppThemeAttached(QObject* attachee);
    ~AppThemeAttached() override;

    ThemeData data() const;
    void setData(const ThemeData& data);
    void resetData();
    PlannerColors planner() const { return data().planner; }
    NotebookColors notebook() const { return data().notebook; }
    ColorScheme colors() const { return data().colors; }

    Q_INVOKABLE ThemeData light() const { return AppTheme::light(); }
    Q_INVOKABLE ThemeData dark() const { return AppTheme::dark(); }
    Q_INVOKABLE ThemeData notebookTheme(bool dark) const { return AppTheme::notebook(dark); }
    Q_INVOKABLE ThemeData forPlanner(const QString& key) const;

signals:
    void dataChanged();

private:
    std::optional<ThemeData> explicitData() const { return explicit_; }
    const AppThemeAttached* inherited() const;

    QPointer<QObject> attachee_;
    std::optional<ThemeData> explicit_;
};

class AppThemeQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppTheme)
    QML_UNCREATABLE("AppTheme is only available as an attached property")
    QML_ATTACHED(AppThemeAttached)

public:
    static AppThemeAttached* qmlAttachedProperties(QObject* object) { return new AppThemeAttached(object); }
};
