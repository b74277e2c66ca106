/*
 * Derives what the shell shows from the router and the available width, and passes selections back
 * to the router. After attach, each change of the router first brings the branch models up to date
 * and then emits navigated, on which the selection and location are read again. Layout, label
 * scale and rail width aren't stored but computed at each read, with layoutChanged as the signal
 * to do so. Before a router is attached, the getters return defaults and calls that would navigate
 * do nothing.
 */
#include "ui/core/shell/navigation_shell_model.h"

#include "ui/core/app_scope.h"
#include "ui/core/material_icons.h"

#include <QFontMetricsF>

#include <cmath>

// The width decides first: a phone display matters only from 640 up, so a phone turned sideways at
// 800 gets the compact rail.
ShellLayout shellLayoutFor(double width, bool phoneDisplay) {
    if (width < 640) return ShellLayout::bottomBar;
    return phoneDisplay ? ShellLayout::compactRail : ShellLayout::fullRail;
}

// With five labels in 360 pixels each has 360 / 5 - 8 = 64. If the widest measures 80 at scale
// 1.0, the result is 0.8; if it measures 60, the scale stays 1.0.
double fittedLabelScale(const QStringList& labels, const QFont& font, double currentScale, double maxWidth) {
    if (labels.isEmpty()) return currentScale;
    QFont scaled = font;
    // A font sized in points reports a pixel size of -1, so 12 is assumed.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : 12.0;
    scaled.setPixelSize(qMax(1, qRound(size * currentScale)));
    // Measure at the exact scaled size: whole-pixel fonts would round the widths.
    const QFontMetricsF metrics(scaled);
    // For 12 px at scale 1.3 the font is set to 16 px instead of 15.6, and the factor 0.975 takes
    // the measured widths back.
    const double exact = size * currentScale / scaled.pixelSize();
    double widest = 0;
    for (const QString& l : labels) widest = qMax(widest, metrics.horizontalAdvance(l) * exact);
    const double share = maxWidth / labels.size() - 8;
    // The second test also keeps empty labels, whose width is 0, from causing a division by zero.
    if (widest <= share || widest <= 0) return currentScale;
    // Before the view has a width the share is negative; the scale then becomes 0, not less.
    return currentScale * qMax(0.0, share) / widest;
}

double railWidthFor(const QStringList& labels, const QFont& font) {
    QFont heavier = font;
    heavier.setWeight(QFont::DemiBold);  // a selected label is drawn heavier
    const QFontMetricsF metrics(heavier);
    double widest = 0;
    for (const QString& l : labels) widest = qMax(widest, metrics.horizontalAdvance(l));
    // Rounding up keeps a fraction of a pixel from being cut off: 65.2 gives 66 + 16 = 82, while
    // 50 gives the minimum of 80.
    return qMax(80.0, std::ceil(widest) + 2 * 8);
}

// Other methods index this list by branch number, so each entry's position must equal its branch.
const QList<ShellDestination>& shellDestinations() {
    static const QList<ShellDestination> list = {
        {0, QStringLiteral("Heute"), QStringLiteral("wb_sunny_outlined"), QStringLiteral("wb_sunny")},
        {1, QStringLiteral("Wochenplan"), QStringLiteral("calendar_view_week_outlined"), QStringLiteral("calendar_view_week")},
        {2, QStringLiteral("Unterricht"), QStringLiteral("menu_book_outlined"), QStringLiteral("menu_book")},
        {3, QStringLiteral("Material"), QStringLiteral("inventory_2_outlined"), QStringLiteral("inventory_2")},
        {4, QStringLiteral("Jahresplan"), QStringLiteral("view_timeline_outlined"), QStringLiteral("view_timeline")},
        {5, QStringLiteral("Stundenplan"), QStringLiteral("grid_on_outlined"), QStringLiteral("grid_on")},
        {6, QStringLiteral("Einstellungen"), QStringLiteral("settings_outlined"), QStringLiteral("settings")},
    };
    return list;
}

// Maps a rail position to a branch: position 0 is branch 1, and branch 0 sits at position 3.
// selectRail reads it forwards and railSelectedIndex backwards, so it must hold each branch
// exactly once.
const QList<int>& fullRailBranches() {
    static const QList<int> order = {1, 2, 3, 0, 4, 5, 6};
    return order;
}

namespace {

const ShellDestination& moreDestination() {
    static const ShellDestination more{-1, QStringLiteral("Mehr"), QStringLiteral("keyboard_control"), QStringLiteral("keyboard_control")};
    return more;
}

// The label is read back by its key in barLabelScale and railWidth; a key renamed only here would
// make them measure empty text.
QVariantMap toVariant(const ShellDestination& d) {
    return {{QStringLiteral("branch"), d.branch},
            {QStringLiteral("label"), d.label},
            {QStringLiteral("icon"), materialIcon(d.icon)},
            {QStringLiteral("selectedIcon"), materialIcon(d.selectedIcon)}};
}

// The bar's labels: Noto Sans at the medium label size of Material 3 (12 px, weight 500).
QFont labelFont() {
    QFont f(QStringLiteral("Noto Sans"));
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    return f;
}

}  // namespace

// The models are made once and live as long as this object. Later only their rows change, which is
// why the branches property can be constant.
NavigationShellModel::NavigationShellModel(QObject* parent) : QObject(parent) {
    for (int i = 0; i < kAppRouteCount; ++i) stacks_ << new BranchStackModel(this);
}

// QML calls this before it sets properties, so the router is there when bindings are first
// evaluated.
void NavigationShellModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

// The first container stays; later calls are ignored. Only a plain pointer to it is kept, so it
// must outlive this model.
void NavigationShellModel::attach(state::ProviderContainer& container) {
    if (container_) return;
    container_ = &container;
    router_ = container.read(routerProvider);
    connect(router_.get(), &routing::Router::changed, this, &NavigationShellModel::routerChanged);
    // The signal reports later changes only, so the stacks the router already has are taken over
    // here.
    routerChanged();
    // The display can be asked only from now on, which may turn a full rail into a compact one.
    emit layoutChanged();
}

// The rows are synced before the signal, so that its receivers find the new stacks.
void NavigationShellModel::routerChanged() {
    for (int b = 0; b < kAppRouteCount && b < router_->branchCount(); ++b) stacks_[b]->sync(router_->stack(b));
    emit navigated();
}

bool NavigationShellModel::phoneDisplay() const {
    if (!container_) return false;
    const auto display = container_->read(displaySizeProvider)();
    return display && isPhoneScreen(*display);
}

void NavigationShellModel::setAvailableWidth(double width) {
    if (width == width_) return;
    width_ = width;
    emit layoutChanged();
}

void NavigationShellModel::setUserTextScale(double scale) {
    // A scale of zero or less is ignored and the last valid one stays.
    if (scale == textScale_ || scale <= 0) return;
    textScale_ = scale;
    emit layoutChanged();
}

ShellLayout NavigationShellModel::layout() const { return shellLayoutFor(width_, phoneDisplay()); }

double NavigationShellModel::barLabelScale() const {
    QStringList labels;
    for (const QVariant& d : compactDestinations()) labels << d.toMap().value(QStringLiteral("label")).toString();
    return fittedLabelScale(labels, labelFont(), textScale_, width_);
}

double NavigationShellModel::railWidth() const {
    if (extended()) return 220;
    const QVariantList shown = layout() == ShellLayout::compactRail ? compactDestinations() : railDestinations();
    QStringList labels;
    for (const QVariant& d : shown) labels << d.toMap().value(QStringLiteral("label")).toString();
    return railWidthFor(labels, labelFont());
}

int NavigationShellModel::currentBranch() const { return router_ ? router_->currentBranch() : 0; }

// Branches 4 to 6 have no entry of their own here, so they show "Mehr" as selected.
int NavigationShellModel::compactSelectedIndex() const {
    const int b = currentBranch();
    return b <= 3 ? b : 4;
}

int NavigationShellModel::railSelectedIndex() const { return int(fullRailBranches().indexOf(currentBranch())); }

QVariantList NavigationShellModel::compactDestinations() const {
    QVariantList out;
    for (int b = 0; b <= 3; ++b) out << toVariant(shellDestinations()[b]);
    out << toVariant(moreDestination());
    return out;
}

QVariantList NavigationShellModel::railDestinations() const {
    QVariantList out;
    for (int b : fullRailBranches()) out << toVariant(shellDestinations()[b]);
    return out;
}

// Constant: the sheet marks the current branch itself. A list made anew at each navigation would make
// the closed sheet's entries anew, and Qt 6.4's layouts keep the old ones until shown.
QVariantList NavigationShellModel::moreDestinations() const {
    QVariantList out;
    for (int b = 4; b <= 6; ++b) out << toVariant(shellDestinations()[b]);
    return out;
}

QVariantList NavigationShellModel::branches() const {
    QVariantList out;
    for (auto* s : stacks_) out << QVariant::fromValue(s);
    return out;
}

bool NavigationShellModel::error() const { return router_ && router_->isError(); }
QString NavigationShellModel::errorLocation() const { return router_ ? router_->errorLocation() : QString(); }
QString NavigationShellModel::location() const { return router_ ? router_->location() : QString(); }

void NavigationShellModel::selectCompact(int index) {
    if (index >= 0 && index <= 3)
        goToBranch(index);
    else if (index == 4)
        emit moreRequested();
}

void NavigationShellModel::selectRail(int position) {
    if (position >= 0 && position < fullRailBranches().size()) goToBranch(fullRailBranches()[position]);
}

void NavigationShellModel::goToBranch(int index) {
    if (router_) router_->goBranch(index, index == router_->currentBranch());
}

void NavigationShellModel::moreChosen(int result) {
    if (result < 0)
        openProfile();
    else
        goToBranch(result);
}

void NavigationShellModel::openProfile() {
    // The last segment must match the settings branch's child in appRouteBranches.
    if (router_) router_->go(appRoutePath(AppRoute::settings) + QStringLiteral("/profil"));
}

bool NavigationShellModel::pop() { return router_ && router_->pop(); }

// Results other than popped count as false, as does a router not yet attached.
bool NavigationShellModel::back() { return router_ && router_->back() == routing::Router::BackResult::popped; }

void NavigationShellModel::push(const QString& location) {
    if (router_) router_->push(location);
}

// A page key that isn't in the table gives an empty title.
QString NavigationShellModel::pageTitle(const QString& page) const {
    static const QHash<QString, QString> titles = {
        {QLatin1String(AppPage::today), QStringLiteral("Heute")},
        {QLatin1String(AppPage::weekPlan), QStringLiteral("Wochenplan")},
        {QLatin1String(AppPage::lessons), QStringLiteral("Unterricht")},
        {QLatin1String(AppPage::teachingMaterial), QStringLiteral("Material")},
        {QLatin1String(AppPage::yearPlan), QStringLiteral("Jahresplan")},
        {QLatin1String(AppPage::timetable), QStringLiteral("Stundenplan")},
        {QLatin1String(AppPage::settings), QStringLiteral("Einstellungen")},
        {QLatin1String(AppPage::lessonDetail), QStringLiteral("Stunde")},
        {QLatin1String(AppPage::sequenceDocument), QStringLiteral("Sequenz")},
        {QLatin1String(AppPage::profile), QStringLiteral("Profil")},
        {QLatin1String(AppPage::licenses), QStringLiteral("Lizenzen")},
    };
    return titles.value(page);
}
