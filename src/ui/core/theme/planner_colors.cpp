/*
 * Derives UI colours and fonts from a PlannerTheme that is held by pointer, so a theme passed to
 * the constructor must outlive the object. A blend is the exception: it builds a theme of its own
 * and shares ownership among copies. The getters read through the same pointer and need not know
 * which kind they have.
 */
#include "ui/core/theme/planner_colors.h"

#include <cmath>

namespace {
QColor argb(quint32 v) { return QColor::fromRgba(v); }

// Mixes each of the four bytes, alpha included, and rounds to the nearest: 0xFF000000 to
// 0xFFFFFFFF at 0.25 gives 63.75, so 0xFF404040.
quint32 mixArgb(quint32 a, quint32 b, double t) {
    quint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double from = (a >> shift) & 0xFF, to = (b >> shift) & 0xFF;
        out |= quint32(qBound(0L, std::lround(from + (to - from) * t), 255L)) << shift;
    }
    return out;
}

// A font that was never given a size or family counts as "no style": everything is inherited.
std::optional<double> sizeOf(const QFont& f) {
    // pixelSize() is -1 for a font sized in points.
    if (f.pixelSize() > 0) return f.pixelSize();
    if (f.resolveMask() & QFont::SizeResolved) return f.pointSizeF();
    return std::nullopt;
}
}  // namespace

PlannerColors PlannerColors::blended(const PlannerColors& from, const PlannerColors& to, double t) {
    if (t <= 0) return from;
    // The ends return the original objects, so the result compares equal to them again; operator==
    // compares theme addresses, and a blend has a new one.
    if (t >= 1 || from.theme_ == to.theme_) return to;
    // Copies the nearer theme (`to` from exactly 0.5), which settles everything not mixed below. A
    // colour field missing from the list would jump at the halfway point.
    auto theme = std::make_shared<PlannerTheme>(t < 0.5 ? *from.theme_ : *to.theme_);
    const PlannerTheme& a = *from.theme_;
    const PlannerTheme& b = *to.theme_;
    for (quint32 PlannerTheme::*c : {&PlannerTheme::page, &PlannerTheme::card, &PlannerTheme::outline, &PlannerTheme::ink,
                                     &PlannerTheme::mutedInk, &PlannerTheme::faintInk, &PlannerTheme::lineInk,
                                     &PlannerTheme::breakInk, &PlannerTheme::specialTint, &PlannerTheme::unnamedSubject})
        (*theme).*c = mixArgb(a.*c, b.*c, t);
    // Tint lists of different lengths have no matching pairs, so the nearer theme's list stays as
    // it is.
    if (a.weekdayTints.size() == b.weekdayTints.size())
        for (qsizetype i = 0; i < a.weekdayTints.size(); ++i)
            theme->weekdayTints[i] = mixArgb(a.weekdayTints[i], b.weekdayTints[i], t);
    theme->tintAlpha = a.tintAlpha + (b.tintAlpha - a.tintAlpha) * t;
    PlannerColors out(*theme);
    // Moving the pointer leaves the theme at its address, so theme_ stays valid as long as any
    // copy holds blend_.
    out.blend_ = std::move(theme);
    return out;
}

QColor PlannerColors::ink() const { return argb(theme_->ink); }
QColor PlannerColors::mutedInk() const { return argb(theme_->mutedInk); }
QColor PlannerColors::faintInk() const { return argb(theme_->faintInk); }
QColor PlannerColors::outline() const { return argb(theme_->outline); }
QColor PlannerColors::card() const { return argb(theme_->card); }
QColor PlannerColors::page() const { return argb(theme_->page); }
QColor PlannerColors::unnamedSubject() const { return argb(theme_->unnamedSubject); }

double PlannerColors::accentSize(std::optional<double> size) const { return size.value_or(14.0) * theme_->accentScale; }

QFont PlannerColors::accent(const QFont& style) const {
    // Weight, slant and the other attributes of the style survive; only family and size change.
    QFont f = style;
    f.setFamilies({theme_->accentFont});
    // The size keeps its unit: points (also the 14 of "no style") stay points with their fraction;
    // a pixel size stays in pixels, which QFont only holds as whole numbers.
    if (style.pixelSize() > 0)
        f.setPixelSize(qMax(1, qRound(accentSize(style.pixelSize()))));
    else
        f.setPointSizeF(accentSize(sizeOf(style)));
    return f;
}

QFont PlannerColors::display(const QFont& style) const {
    // With a display font the size stays as given, while the fallback also applies the accent
    // scale.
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
    // An empty QVariant arrives in QML as undefined.
    return c ? QVariant::fromValue(*c) : QVariant();
}

QColor PlannerColors::weekdayTint(int weekday) const {
    const auto& tints = theme_->weekdayTints;
    const qsizetype n = tints.size();
    Q_ASSERT(n > 0);  // a planner theme without tints is no valid theme
    // C++ keeps the sign in %, hence the added n. With 5 tints, weekday 7 gives index 1 and
    // weekday 0 gives 4.
    const qsizetype i = ((qsizetype(weekday) - 1) % n + n) % n;
    return argb(tints[i]);
}

QColor PlannerColors::slotTint(int weekday, bool special, double strength) const {
    QColor c = special ? argb(theme_->specialTint) : weekdayTint(weekday);
    // Replaces the tint's own alpha; the bound allows a strength above 1.
    c.setAlphaF(float(qBound(0.0, theme_->tintAlpha * strength, 1.0)));
    return c;
}

QColor PlannerColors::lessonPaper(int weekday, bool special) const {
    const QColor tint = slotTint(weekday, special);
    const QColor paper = card();
    const double pa = 0.85;
    const double ta = tint.alphaF();
    // Source-over blending with the card on top. For a tint alpha of 0.4, a is 0.85 + 0.4 × 0.15 =
    // 0.91, and a channel of 1 over 0 becomes 0.85 / 0.91, about 0.93. The card's own alpha is not
    // used, and a is at least 0.85, so the division is defined.
    const double a = pa + ta * (1 - pa);
    auto channel = [&](double p, double t) { return (p * pa + t * ta * (1 - pa)) / a; };
    return QColor::fromRgbF(float(channel(paper.redF(), tint.redF())), float(channel(paper.greenF(), tint.greenF())),
                            float(channel(paper.blueF(), tint.blueF())), float(a));
}
