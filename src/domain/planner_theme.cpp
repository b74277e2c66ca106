/*
 * Builds the built-in planner themes and finds them by key, with helpers for asset paths,
 * decoration placement and ink colours. Each theme is made on first access and kept in a
 * function-local static, so its address stays valid and can be stored in plans and reports. Some
 * themes start as a copy of classic, and dark ones point to a light twin that printing uses
 * instead. The key serves both for lookup and as the stem of the asset file names, so changing one
 * affects both.
 */
#include "domain/planner_theme.h"

#include "domain/planner_palette.h"

#include <QRegularExpression>

namespace {

// Set up during static initialisation, so the asset functions should not be called from static
// initialisers of other source files.
const QString kBackgrounds = QStringLiteral("assets/backgrounds/");

QList<quint32> opaqueTints(std::initializer_list<quint32> rgb) {
    QList<quint32> tints;
    // The lists below are written as plain RGB; 0xD8ECE4 becomes 0xFFD8ECE4.
    for (quint32 c : rgb) tints.append(0xFF000000u | c);
    return tints;
}

PlannerTheme makeClassic() {
    PlannerTheme t;
    t.ruling = PaperRuling{0xFFE1E5EC, 19};
    t.accentScale = 1.15;
    t.dayHeader = DayHeaderStyle::sketched;
    t.todayMark = TodayMark::heavierFrame;
    t.noteMark = NoteMark::washi;
    t.cardMark = CardMark::highlighter;
    t.breakStyle = BreakStyle::band;
    t.tintAlpha = 0.28;
    t.key = QStringLiteral("classic");
    t.name = QStringLiteral("Notizbuch");
    t.page = 0xFFFAF6F0;
    t.card = 0xFFFFFFFF;
    t.outline = 0xFFC5C6D0;
    t.ink = 0xFF1A1B20;
    t.mutedInk = 0xFF44474F;
    t.faintInk = 0xFF757780;
    t.lineInk = 0xFFDBE2F9;
    t.breakInk = 0xFF3F4759;
    t.specialTint = 0xFFE2E2E9;
    t.unnamedSubject = 0xFF455E91;
    t.accentFont = QStringLiteral("Caveat");
    t.accentFontAsset = QStringLiteral("assets/fonts/Caveat-Regular.ttf");
    t.accentBoldAsset = QStringLiteral("assets/fonts/Caveat-Bold.ttf");
    // Six tints, for weekdays 1 to 6; weekdayTint wraps, so weekday 7 gets the first again.
    t.weekdayTints = opaqueTints({0xD8ECE4, 0xE3E0F3, 0xFBE3D6, 0xD9E7F5, 0xF7DDE6, 0xEDE7D8});
    return t;
}

PlannerTheme makeClassicDark() {
    // Whatever is not set below, such as fonts, marks and tintAlpha, comes from makeClassic, so a
    // change there shows here and in makeHerbst too.
    PlannerTheme t = makeClassic();
    t.ruling = PaperRuling{0xFF22252B, 19};
    t.key = QStringLiteral("classic-dark");
    t.name = QStringLiteral("Notizbuch dunkel");
    t.page = 0xFF15161A;
    t.card = 0xFF1E2025;
    t.outline = 0xFF44474F;
    t.ink = 0xFFE4E2E6;
    t.mutedInk = 0xFFC5C6D0;
    t.faintInk = 0xFF8F9099;
    t.lineInk = 0xFF2B3040;
    t.breakInk = 0xFFC5CDE3;
    t.specialTint = 0xFF2A2C31;
    t.unnamedSubject = 0xFFAEC6FF;
    t.isDark = true;
    // The call builds classic if it does not exist yet. A light theme's make function must not
    // call back to its dark partner's accessor, or the static initialisation would re-enter
    // itself.
    t.lightTwin = &PlannerTheme::classic();
    t.weekdayTints = opaqueTints({0x23342F, 0x2B2940, 0x3A2C24, 0x223140, 0x3A2632, 0x332F24});
    return t;
}

PlannerTheme makeKlar() {
    // Starts from the struct's defaults, not from classic, so a field left out here does not
    // follow changes in makeClassic.
    PlannerTheme t;
    t.ruling = PaperRuling{0xFFE7E9EE, 20};
    t.accentScale = 0.85;
    t.dayHeader = DayHeaderStyle::block;
    t.todayMark = TodayMark::inverted;
    t.noteMark = NoteMark::dogEar;
    t.cardMark = CardMark::bar;
    t.breakStyle = BreakStyle::rule;
    t.tintAlpha = 0.07;
    t.squareCorners = true;
    t.key = QStringLiteral("klar");
    t.name = QStringLiteral("Klar");
    t.page = 0xFFFCFCFB;
    t.card = 0xFFFFFFFF;
    t.outline = 0xFF1C1C1E;
    t.ink = 0xFF141416;
    t.mutedInk = 0xFF3A3A3E;
    t.faintInk = 0xFF76767C;
    t.lineInk = 0xFF141416;
    t.breakInk = 0xFF141416;
    t.specialTint = 0xFFEDEDEE;
    t.unnamedSubject = 0xFF5A5A60;
    t.accentFont = QStringLiteral("ArchivoBlack");
    t.accentFontAsset = QStringLiteral("assets/fonts/ArchivoBlack-Regular.ttf");
    // The same file as the regular font, so bold accents use the same glyphs.
    t.accentBoldAsset = QStringLiteral("assets/fonts/ArchivoBlack-Regular.ttf");
    t.weekdayTints = opaqueTints({0xE0412F, 0x2A57C0, 0xF2C230, 0x22865A, 0x6D3FB0, 0xE8772E});
    return t;
}

PlannerTheme makeHerbst() {
    PlannerTheme t = makeClassic();
    // Each anchor listed has its own picture, named by decorationAsset.
    t.decorations = {BackgroundAnchor::topLeft, BackgroundAnchor::topCenter, BackgroundAnchor::topRight,
                     BackgroundAnchor::bottomLeft, BackgroundAnchor::bottomRight};
    t.hasColumnMotif = true;
    t.ruling = PaperRuling{0xFFE6DAC2, 19};
    t.key = QStringLiteral("herbst");
    t.name = QStringLiteral("Herbst");
    t.page = 0xFFF5ECD9;
    t.card = 0xFFFFFDF7;
    t.outline = 0xFFCBBBA1;
    t.ink = 0xFF2A1F2E;
    t.mutedInk = 0xFF56455C;
    t.faintInk = 0xFF8E7C93;
    t.lineInk = 0xFFD3BCE8;
    t.breakInk = 0xFF4C3260;
    t.specialTint = 0xFFE6DAC2;
    t.unnamedSubject = 0xFFC06A24;
    t.weekdayTints = opaqueTints({0xF6CFA1, 0xD9C6E8, 0xC9DCB8, 0xC2CDE2, 0xEEBFB4, 0xE4D9C2});
    return t;
}

PlannerTheme makeHalloween() {
    PlannerTheme t;
    // Unlike herbst, this theme has no decoration at topRight.
    t.decorations = {BackgroundAnchor::topLeft, BackgroundAnchor::topCenter, BackgroundAnchor::bottomLeft,
                     BackgroundAnchor::bottomRight};
    t.accentScale = 1.05;
    t.displayFont = QStringLiteral("Creepster");
    t.displayFontAsset = QStringLiteral("assets/fonts/Creepster-Regular.ttf");
    t.dayHeader = DayHeaderStyle::gravestone;
    t.todayMark = TodayMark::glow;
    t.noteMark = NoteMark::spider;
    t.cardMark = CardMark::drip;
    t.breakStyle = BreakStyle::glow;
    t.tintAlpha = 0.28;
    t.key = QStringLiteral("halloween");
    t.name = QStringLiteral("Halloween");
    t.page = 0xFF140F1B;
    t.card = 0xFF241A30;
    t.outline = 0xFF4C3A61;
    t.ink = 0xFFF7EEE2;
    t.mutedInk = 0xFFCDBBDB;
    t.faintInk = 0xFF8E7BA3;
    t.lineInk = 0xFF3B2456;
    t.breakInk = 0xFFFFA24A;
    t.specialTint = 0xFF2B2039;
    t.unnamedSubject = 0xFFFF7A1A;
    t.accentFont = QStringLiteral("Griffy");
    t.accentFontAsset = QStringLiteral("assets/fonts/Griffy-Regular.ttf");
    t.accentBoldAsset = QStringLiteral("assets/fonts/Griffy-Regular.ttf");
    t.isDark = true;
    // Makes herbst, not classic, the printed form of this theme.
    t.lightTwin = &PlannerTheme::herbst();
    t.weekdayTints = opaqueTints({0x7A3A0E, 0x472A6E, 0x2E4D1C, 0x1F3158, 0x63181F, 0x3C3346});
    return t;
}

}  // namespace

// These names become part of the decoration file names, so they must stay in step with the assets.
QString anchorName(BackgroundAnchor anchor) {
    switch (anchor) {
    case BackgroundAnchor::topLeft: return QStringLiteral("topLeft");
    case BackgroundAnchor::topCenter: return QStringLiteral("topCenter");
    case BackgroundAnchor::topRight: return QStringLiteral("topRight");
    case BackgroundAnchor::bottomLeft: return QStringLiteral("bottomLeft");
    case BackgroundAnchor::bottomRight: return QStringLiteral("bottomRight");
    }
    return {};
}

// First value: -1 left, 0 centre, 1 right. Second value: -1 top, 1 bottom.
AnchorAlignment anchorAlignment(BackgroundAnchor anchor) {
    switch (anchor) {
    case BackgroundAnchor::topLeft: return {-1, -1};
    case BackgroundAnchor::topCenter: return {0, -1};
    case BackgroundAnchor::topRight: return {1, -1};
    case BackgroundAnchor::bottomLeft: return {-1, 1};
    case BackgroundAnchor::bottomRight: return {1, 1};
    }
    return {0, 0};
}

double svgSize(const QString& svg, const QString& attribute) {
    // The leading blank keeps "width" from matching inside "stroke-width". Only a bare number in
    // double quotes fits: width="120.5" gives 120.5, while "120px" or "50%" gives 0. The first
    // match in the text counts, whichever element it belongs to.
    const QRegularExpression re(QLatin1Char(' ') + QRegularExpression::escape(attribute) +
                                QStringLiteral("=\"([0-9.]+)\""));
    const QRegularExpressionMatch m = re.match(svg);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    return ok ? v : 0;
}

PlacedDecoration PlacedDecoration::of(BackgroundAnchor anchor, const QString& svg) {
    // The width is read once here and kept beside the SVG text; it is 0 when the SVG states no
    // plain width.
    return {anchor, svg, svgSize(svg, QStringLiteral("width"))};
}

const PlannerTheme& PlannerTheme::classic() {
    // C++ runs this initialiser once, even when several threads make the first call together.
    static const PlannerTheme theme = makeClassic();
    return theme;
}

const PlannerTheme& PlannerTheme::classicDark() {
    static const PlannerTheme theme = makeClassicDark();
    return theme;
}

const PlannerTheme& PlannerTheme::klar() {
    static const PlannerTheme theme = makeKlar();
    return theme;
}

const PlannerTheme& PlannerTheme::herbst() {
    static const PlannerTheme theme = makeHerbst();
    return theme;
}

const PlannerTheme& PlannerTheme::halloween() {
    static const PlannerTheme theme = makeHalloween();
    return theme;
}

const QList<const PlannerTheme*>& PlannerTheme::all() {
    // The first call builds all the themes. A new theme must be added here, or byKey will not find
    // it.
    static const QList<const PlannerTheme*> themes{&classic(), &classicDark(), &klar(), &herbst(), &halloween()};
    return themes;
}

const PlannerTheme& PlannerTheme::byKey(const QString& key) {
    for (const PlannerTheme* theme : all()) {
        if (theme->key == key) return *theme;
    }
    // An unknown or empty key gives classic, so callers always get a theme.
    return classic();
}

const PlannerTheme& PlannerTheme::printable() const {
    if (!isDark) return *this;
    // A dark theme without a twin prints as classic.
    return lightTwin ? *lightTwin : classic();
}

QString PlannerTheme::backgroundAsset() const { return kBackgrounds + key + QStringLiteral(".svg"); }

QString PlannerTheme::columnMotifAsset() const { return kBackgrounds + key + QStringLiteral("-column.svg"); }

// herbst with topLeft gives "assets/backgrounds/herbst-topLeft.svg".
QString PlannerTheme::decorationAsset(BackgroundAnchor anchor) const {
    return kBackgrounds + key + QLatin1Char('-') + anchorName(anchor) + QStringLiteral(".svg");
}

quint32 PlannerTheme::badgeFill(quint32 argb) const { return PlannerPalette::over(argb, card, 0.18); }

quint32 PlannerTheme::inkOn(quint32 argb) { return PlannerPalette::isDarkColour(argb) ? 0xFFFFFFFFu : 0xFF1A1B20u; }

// Highlighter themes keep their own ink whatever the mark's colour; the others choose white or
// near-black by how dark that colour is.
quint32 PlannerTheme::markInk(quint32 argb) const { return cardMark == CardMark::highlighter ? ink : inkOn(argb); }

quint32 PlannerTheme::weekdayTint(int weekday) const {
    // Also keeps the remainder below from dividing by zero.
    if (weekdayTints.isEmpty()) return card;
    const int n = int(weekdayTints.size());
    // In C++ the remainder of a negative number is negative or zero, hence the added n. With six
    // tints, weekday 7 gives index 0, and weekday 0 gives -1 + 6 = 5.
    return weekdayTints[((weekday - 1) % n + n) % n];
}
