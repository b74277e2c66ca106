// Every page while the window is narrowed and widened through every layout of the shell, with its menus and
// dialogs open; and the shell's branch reset from a detail page in every layout.

#include "seeded_app.h"

#include "ui/core/shell/navigation_shell_model.h"

#include <QtQuickTest/quicktest.h>

#include <functional>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct WindowStep {
    int width;
    bool phone;  // the window stands on a phone's display
    int layout;  // NavigationShellModel::Layout
};

// From wide to narrow through every layout of the shell: the full rail with labels beside its icons, the full
// rail with labels under them, the compact rail of a phone (the window moved to its display), the bottom bar.
const std::vector<WindowStep> kNarrowing = {
    {1280, false, NavigationShellModel::FullRail},
    {1000, false, NavigationShellModel::FullRail},
    {800, true, NavigationShellModel::CompactRail},
    {560, true, NavigationShellModel::BottomBar},
};

// Narrowed, then widened again.
std::vector<WindowStep> aRound() {
    std::vector<WindowStep> steps = kNarrowing;
    for (auto it = kNarrowing.rbegin() + 1; it != kNarrowing.rend(); ++it) steps.push_back(*it);
    return steps;
}

}  // namespace

class WindowWalk : public SeededApp {
protected:
    NavigationShellModel* shell() const {
        QQuickItem* s = item(u"navigationShell"_s);
        return s ? s->property("model").value<NavigationShellModel*>() : nullptr;
    }

    // Resizes the window (on the step's display) and waits until the shell and the pages are laid out for it.
    bool resizeTo(const WindowStep& step) {
        *display = step.phone ? kPhone : kDesktop;
        app->resize({step.width, 760});
        return processEventsUntil([&] {
            QQuickItem* pages = item(u"branchPages"_s);
            return shell() && shell()->layoutValue() == step.layout && pages &&
                   qRound(pages->mapToScene(QPointF(pages->width(), 0)).x()) == step.width &&
                   !QQuickTest::qIsPolishScheduled(app->window());
        });
    }

    // The popups that show: their items lie in the window's overlay, the popup being their owner. Tooltips
    // aside: they go with the pointer, not with Escape.
    QList<QObject*> shownPopups() const {
        QList<QObject*> found;
        QList<QQuickItem*> items{app->window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* i = items.takeFirst();
            QObject* owner = i->parent();
            if (owner && owner->inherits("QQuickPopup") && !owner->inherits("QQuickToolTip") && i->isVisible() &&
                !found.contains(owner))
                found << owner;
            items << i->childItems();
        }
        return found;
    }
    bool popupOpen(const QString& name) const {
        for (QObject* p : shownPopups())
            if (p->objectName() == name && p->property("opened").toBool()) return true;
        return false;
    }
    bool anyPopupOpen() const { return !shownPopups().isEmpty(); }
    // Where the item of that name lies in the window, or the open popup of that name (a page of its own).
    std::optional<QRectF> placeOf(const QString& name) const {
        if (QQuickItem* it = item(name)) {
            if (!AppHarness::shown(it)) return std::nullopt;
            return it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
        }
        for (QObject* p : shownPopups())
            if (p->objectName() == name)
                return QRectF(p->property("x").toDouble(), p->property("y").toDouble(), p->property("width").toDouble(),
                              p->property("height").toDouble());
        return std::nullopt;
    }
    // Escape until every popup has closed.
    bool closePopups() {
        for (int i = 0; i < 4 && anyPopupOpen(); ++i) {
            QTest::keyClick(app->window(), Qt::Key_Escape);
            processEventsUntil([&] { return !anyPopupOpen(); }, 1500);
        }
        return !anyPopupOpen();
    }
    // The shown item of that name: a page may hold a hidden one of the same name (the wide header's button
    // beside the narrow one's).
    QQuickItem* shownItem(const QString& name) const {
        QList<QQuickItem*> items{app->window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* i = items.takeFirst();
            if (i->objectName() == name && AppHarness::shown(i)) return i;
            items << i->childItems();
        }
        return nullptr;
    }
    bool clickAndOpen(const QString& button, const QString& popup) {
        QQuickItem* it = waitUntilClickable([&] { return shownItem(button); });
        if (!it) return false;
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(it));
        return processEventsUntil([&] { return popupOpen(popup); }, 5000);
    }
    std::optional<bool> boolOf(const QString& name, const char* property) const {
        QQuickItem* it = item(name);
        if (!it) return std::nullopt;
        return it->property(property).toBool();
    }
};

// Each page opened wide, narrowed through every layout and widened again, twice; in the second round with one of
// its menus or dialogs open. The program keeps running, the page fills the room beside the navigation at every
// step, and it shows its narrow form at the narrowest step and its wide form at the widest.
TEST_F(WindowWalk, EveryPageLivesThroughNarrowingAndWideningInEveryLayout) {
    start();
    struct Page {
        const char* name;
        std::function<bool()> open;
        QString host;  // what fills the room beside the navigation: the page's host, or an overlay page
        std::function<std::optional<bool>()> narrow;  // the page's own narrow form, where it has one
        std::function<bool()> openPopup;              // opened in the second round
        int popupAtStep = 0;                          // at which step of the round
    };
    const auto none = [] { return std::optional<bool>(); };
    const auto moreSheet = [this] { return clickAndOpen(u"destination:Mehr"_s, u"moreSheet"_s); };
    const std::vector<Page> pages = {
        {"Wochenplan", [&] { return show(u"/wochenplan"_s, u"page:WeekPlanPage"_s); }, u"page:WeekPlanPage"_s,
         [&] { return std::optional<bool>(!AppHarness::shown(item(u"weekToolbar"_s))); },
         [&] { return clickAndOpen(u"weekMore"_s, u"weekMoreMenu"_s); }},
        {"Heute", [&] { return show(u"/heute"_s, u"page:TodayPage"_s); }, u"page:TodayPage"_s, none, moreSheet, 2},
        {"Unterricht", [&] { return show(u"/stunden"_s, u"page:LessonsPage"_s); }, u"page:LessonsPage"_s, none,
         [&] { return clickAndOpen(u"addSubjectCard"_s, u"subjectDialog"_s); }},
        {"Material", [&] { return show(u"/material"_s, u"page:TeachingMaterialPage"_s); },
         u"page:TeachingMaterialPage"_s, [&] { return boolOf(u"teachingMaterialPage"_s, "compact"); }, moreSheet, 2},
        {"Jahresplan", [&] { return show(u"/jahresplan"_s, u"page:YearPlanPage"_s); }, u"page:YearPlanPage"_s,
         [&]() -> std::optional<bool> {
             QQuickItem* page = item(u"yearPlanPage"_s);
             QObject* model = page ? page->property("model").value<QObject*>() : nullptr;
             if (!model) return std::nullopt;
             return model->property("narrow").toBool();
         },
         [&] { return clickAndOpen(u"yearPlanExchangeMenu"_s, u"yearPlanExchangeList"_s); }},
        {"Stundenplan", [&] { return show(u"/stundenplan"_s, u"page:TimetablePage"_s); }, u"page:TimetablePage"_s,
         none, [&] { return clickAndOpen(u"timetableMore"_s, u"timetableMenu"_s); }},
        {"Einstellungen", [&] { return show(u"/einstellungen"_s, u"page:SettingsPage"_s); }, u"page:SettingsPage"_s,
         [&]() -> std::optional<bool> {
             QQuickItem* page = item(u"settingsPage"_s);
             if (!page) return std::nullopt;
             return page->property("side").toDouble() < 24;
         },
         [&] {
             click(u"stateDropDown"_s);
             return processEventsUntil([&] {
                 QQuickItem* box = item(u"stateDropDown"_s);
                 QObject* list = box ? box->property("popup").value<QObject*>() : nullptr;
                 return list && list->property("opened").toBool();
             });
         }},
        {"Profil", [&] { return show(u"/einstellungen/profil"_s, u"page:ProfilePage"_s); }, u"page:ProfilePage"_s, none,
         moreSheet, 2},
        {"Lizenzen", [&] { return show(u"/einstellungen/lizenzen"_s, u"page:LicensesPage"_s); },
         u"page:LicensesPage"_s, none, moreSheet, 2},
        {"Stunde der Bibliothek",
         [&] { return show(u"/stunden"_s, u"page:LessonsPage"_s) &&
                      show(DetailRoute::preparedLesson(kLesson), u"page:LessonDetailPage"_s, true); },
         u"page:LessonDetailPage"_s,
         [&]() -> std::optional<bool> {
             const auto wide = boolOf(u"lessonEditor"_s, "wide");
             return wide ? std::optional<bool>(!*wide) : std::nullopt;
         },
         [&] { return clickAndOpen(u"lessonFields"_s, u"lessonFieldsMenu"_s); }},
        {"Stunde der Woche",
         [&] { return show(u"/wochenplan"_s, u"page:WeekPlanPage"_s) &&
                      show(DetailRoute::lesson(entryId), u"page:LessonDetailPage"_s, true); },
         u"page:LessonDetailPage"_s,
         [&]() -> std::optional<bool> {
             const auto wide = boolOf(u"lessonEditor"_s, "wide");
             return wide ? std::optional<bool>(!*wide) : std::nullopt;
         },
         [&] { return clickAndOpen(u"lessonActions"_s, u"lessonActionsMenu"_s); }},
        {"Sequenz",
         [&] { return show(u"/stunden"_s, u"page:LessonsPage"_s) &&
                      show(DetailRoute::sequenceDocument(kSequence), u"page:SequenceDocumentPage"_s, true); },
         u"page:SequenceDocumentPage"_s,
         [&]() -> std::optional<bool> {
             const auto wide = boolOf(u"sequenceDocumentPage"_s, "wide");
             return wide ? std::optional<bool>(!*wide) : std::nullopt;
         },
         [&] { return clickAndOpen(u"sequenceFields"_s, u"sequenceFieldsMenu"_s); }},
        {"Jahresplan-Import",
         [&] {
             return show(u"/jahresplan"_s, u"page:YearPlanPage"_s) &&
                    clickAndOpen(u"yearPlanExchangeMenu"_s, u"yearPlanExchangeList"_s) &&
                    (click(u"yearPlanExchange_import"_s), processEventsUntil([&] { return popupOpen(u"yearPlanImportPage"_s); }));
         },
         u"yearPlanImportPage"_s, none, {}},
    };

    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        ASSERT_TRUE(resizeTo(kNarrowing.front()));
        ASSERT_TRUE(page.open()) << "the page did not open";
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first round" : "second round, with a popup open");
            const std::vector<WindowStep> steps = aRound();
            for (size_t i = 0; i < steps.size(); ++i) {
                const WindowStep& step = steps[i];
                SCOPED_TRACE(step.width);
                ASSERT_TRUE(resizeTo(step)) << "not laid out for the width";
                if (round == 1 && page.openPopup && int(i) == page.popupAtStep) {
                    ASSERT_TRUE(page.openPopup()) << "its popup did not open";
                }
                // The page fills the room beside the navigation (an overlay page: the window).
                const std::optional<QRectF> room = placeOf(page.host);
                ASSERT_TRUE(room) << "the page is gone";
                EXPECT_EQ(qRound(room->right()), step.width);
                if (step.layout == NavigationShellModel::BottomBar) {
                    EXPECT_EQ(qRound(room->left()), 0);
                }
                EXPECT_EQ(AppHarness::shown(item(u"navigationBar"_s)), step.layout == NavigationShellModel::BottomBar);
                EXPECT_EQ(AppHarness::shown(item(u"navigationRail"_s)), step.layout != NavigationShellModel::BottomBar);
                if (const auto narrow = page.narrow(); narrow && (i == 0 || i == steps.size() / 2)) {
                    EXPECT_EQ(*narrow, step.width < 600) << "not in its " << (step.width < 600 ? "narrow" : "wide") << " form";
                }
                if (round == 1 && step.width == 560) app->shot(u"walk-"_s + QString::fromUtf8(page.name) + u"-narrow"_s);
            }
            if (round == 1) {
                app->shot(u"walk-"_s + QString::fromUtf8(page.name) + u"-wide"_s);
                if (page.openPopup) {
                    EXPECT_TRUE(closePopups()) << "a popup stayed open";
                }
            }
        }
        closePopups();
    }
}

// Selecting the current branch returns it to its first page in every layout: "Einstellungen" while the profile
// page, pushed from the settings, shows.
TEST_F(WindowWalk, SelectingTheCurrentBranchReturnsItToItsFirstPageInEveryLayout) {
    start();
    auto router = c().read(routerProvider);
    for (const WindowStep& step : {kNarrowing[0], kNarrowing[1], kNarrowing[2], kNarrowing[3]}) {
        SCOPED_TRACE(step.width);
        ASSERT_TRUE(resizeTo(step));
        ASSERT_TRUE(show(u"/einstellungen"_s, u"page:SettingsPage"_s));
        click(u"profileLine"_s);
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"page:ProfilePage"_s)); }));
        ASSERT_EQ(router->location(), u"/einstellungen/profil"_s);
        if (step.layout == NavigationShellModel::FullRail) {
            click(u"destination:Einstellungen"_s);
        } else {
            ASSERT_TRUE(clickAndOpen(u"destination:Mehr"_s, u"moreSheet"_s));
            EXPECT_TRUE(item(u"more:Einstellungen"_s)->property("highlighted").toBool()) << "the sheet marks the branch";
            click(u"more:Einstellungen"_s);
        }
        EXPECT_TRUE(processEventsUntil([&] { return router->location() == u"/einstellungen"_s; }))
            << router->location().toStdString();
        EXPECT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"page:SettingsPage"_s)); }));
        EXPECT_TRUE(processEventsUntil([&] { return !item(u"page:ProfilePage"_s); })) << "the profile page stays";
        EXPECT_TRUE(closePopups());
    }
}
