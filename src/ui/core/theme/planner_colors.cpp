#include "ui/core/theme/planner_colors.h"

namespace {
QColor argb(quint32 v) { return QColor::fromRgba(v); }

// A font that was never given a size or family counts as "no style": everything is inherited.
std::optional<double> sizeOf(const QFont& f) {
    if (f.pixelSize() > 0) return f.pixelSize();
    if (f.resolveMask() & QFont::SizeResolved) return f.pointSizeF();
    return std::nullopt;
}
}  // namespace

QColor PlannerColors::ink() const { return argb(theme_->ink); }
QColor PlannerColors::mutedInk() const { return argb(theme_->mutedInk); }
QColor PlannerColors::faintInk() const { return argb(theme_->faintInk); }
QColor PlannerColors::outline() const { return argb(theme_->outline); }
QColor PlannerColors::card() const { return argb(theme_->card); }
QColor PlannerColors::page() const { return argb(theme_->page); }
QColor PlannerColors::unnamedSubject() const { return argb(theme_->unnamedSubject); }

double PlannerColors::accentSize(std::optional<double> size) const { return size.value_or(14.0) * theme_->accentScale; }

QFont PlannerColors::accent(const QFont& style) const {
    QFont f = style;
    f.setFamilies({theme_->accentFont});
    f.setPixelSize(qMax(1, qRound(accentSize(sizeOf(style)))));
    return f;
}

QFont PlannerColors::display(const QFont& style) const {
    if (!theme_->displayFont) return accent(style);
    QFont f = style;
    f.setFamilies({*theme_->displayFont});
    return f;
}

QColor PlannerColors::badge(quint32 subjectArgb) const { return argb(theme_->badgeFill(subjectArgb)); }

std::optional<QColor> PlannerColors::markInk(quint32 subjectArgb) const {
    if (theme_->cardMark == CardMark::highlighter) return std::nullopt;
    return argb(theme_->markInk(subjectArgb));
}

QVariant PlannerColors::markInkOf(quint32 subjectArgb) const {
    const auto c = markInk(subjectArgb);
    return c ? QVariant::fromValue(*c) : QVariant();
}

QColor PlannerColors::weekdayTint(int weekday) const {
    const auto& tints = theme_->weekdayTints;
    const qsizetype n = tints.size();
    Q_ASSERT(n > 0);  // a planner theme without tints is no valid theme
    const qsizetype i = ((qsizetype(weekday) - 1) % n + n) % n;
    return argb(tints[i]);
}

QColor PlannerColors::slotTint(int weekday, bool special, double strength) const {
    QColor c = special ? argb(theme_->specialTint) : weekdayTint(weekday);
    c.setAlphaF(float(qBound(0.0, theme_->tintAlpha * strength, 1.0)));
    return c;
}

QColor PlannerColors::lessonPaper(int weekday, bool special) const {
    const QColor tint = slotTint(weekday, special);
    const QColor paper = card();
    const double pa = 0.85;
    const double ta = tint.alphaF();
    const double a = pa + ta * (1 - pa);
    auto channel = [&](double p, double t) { return (p * pa + t * ta * (1 - pa)) / a; };
    return QColor::fromRgbF(float(channel(paper.redF(), tint.redF())), float(channel(paper.greenF(), tint.greenF())),
                            float(channel(paper.blueF(), tint.blueF())), float(a));
}
