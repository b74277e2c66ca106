#pragma once

// A planner theme's colours and hand-lettered fonts as ready-made UI colours and fonts. Everything
// is computed from the theme on demand.

#include "domain/planner_theme.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class PlannerColors {
    Q_GADGET
    QML_VALUE_TYPE(plannerColors)
    Q_PROPERTY(QString themeKey READ themeKey CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor mutedInk READ mutedInk CONSTANT)
    Q_PROPERTY(QColor faintInk READ faintInk CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor page READ page CONSTANT)
    Q_PROPERTY(QColor unnamedSubject READ unnamedSubject CONSTANT)
    Q_PROPERTY(QString accentFamily READ accentFamily CONSTANT)

public:
    PlannerColors() : theme_(&PlannerTheme::classic()) {}
    explicit PlannerColors(const PlannerTheme& theme) : theme_(&theme) {}

    // A step of the theme change: the colours of `from` moved the share `t` (0..1) towards `to`;
    // fonts, marks and other choices are those of the nearer end.
    static PlannerColors blended(const PlannerColors& from, const PlannerColors& to, double t);

    const PlannerTheme& theme() const { return *theme_; }
    QString themeKey() const { return theme_->key; }

    QColor ink() const;
    QColor mutedInk() const;
    QColor faintInk() const;
    QColor outline() const;
    QColor card() const;
    QColor page() const;
    QColor unnamedSubject() const;

    QString accentFamily() const { return theme_->accentFont; }
    // (size, or 14 without one) × the theme's accent scale.
    double accentSize(std::optional<double> size = std::nullopt) const;
    // The style in the accent family at the accent size; a default font counts as "no style".
    Q_INVOKABLE QFont accent(const QFont& style = QFont()) const;
    // The display family alone when the theme has one, otherwise the accent style.
    Q_INVOKABLE QFont display(const QFont& style = QFont()) const;

    Q_INVOKABLE QColor badge(quint32 subjectArgb) const;
    // Nothing when cards are marked with the highlighter (callers draw it their own way).
    std::optional<QColor> markInk(quint32 subjectArgb) const;
    Q_INVOKABLE QVariant markInkOf(quint32 subjectArgb) const;

    // Weekday 1 = Monday .. 7 = Sunday; the index wraps (never negative) over the theme's tints.
    Q_INVOKABLE QColor weekdayTint(int weekday) const;
    Q_INVOKABLE QColor slotTint(int weekday, bool special, double strength = 1.0) const;
    // The card at 85 % laid over the slot tint.
    Q_INVOKABLE QColor lessonPaper(int weekday, bool special) const;

    bool operator==(const PlannerColors& o) const { return theme_ == o.theme_; }

private:
    const PlannerTheme* theme_;
    std::shared_ptr<const PlannerTheme> blend_;  // owns theme_ while a blend is shown
};
