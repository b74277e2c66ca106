#include "app_page_test.h"
#include "ink_on_fill.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/routing/app_routes.h"

#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The app in either theme; the question is asked over a page as the program asks it.
class FilledButtons : public AppPageTest<> {
protected:
    void start(const QString& theme) {
        AppOptions options;
        options.window = {1280, 800};
        options.themeMode = theme;
        startApp(options, fixedClock(DateTime::local(2025, 2, 12, 9)));
    }
    QQuickItem* show(const QString& location, const QString& pageName) {
        c().read(routerProvider)->go(location);
        QQuickItem* page = nullptr;
        processEventsUntil([&] { return AppHarness::shown(page = item(pageName)); });
        return page;
    }
    // The popup of that name once it has finished opening.
    QObject* opened(const QString& name) {
        QObject* found = nullptr;
        processEventsUntil([&] {
            QList<QQuickItem*> items{app->window()->contentItem()};
            found = nullptr;
            while (!items.isEmpty() && !found) {
                QQuickItem* i = items.takeLast();
                QObject* owner = i->parent();
                if (owner && !qobject_cast<QQuickItem*>(owner) && owner->objectName() == name && owner->property("opened").toBool())
                    found = owner;
                items << i->childItems();
            }
            return found != nullptr;
        });
        return found;
    }
    // Each named button's text reaches 4.5:1 against the fill it is drawn on.
    void expectReadable(const QImage& shot, const QStringList& names) {
        for (const QString& name : names) {
            QQuickItem* button = item(name);
            ASSERT_TRUE(AppHarness::shown(button)) << name.toStdString();
            const looks::InkOnFill seen = looks::inkOnFill(shot, button);
            EXPECT_GE(seen.ratio, 4.5) << name.toStdString() << ": " << seen.ink.name().toStdString() << " on "
                                       << seen.fill.name().toStdString();
        }
    }
};

}  // namespace

// Both buttons of a question, plain ("Ersetzen") and destructive ("Endgültig löschen"), over the settings
// page (the app's theme) and over the week page (the week's planner theme), light and dark.
TEST_F(FilledButtons, QuestionButtonsAreReadableInBothThemes) {
    for (const QString& theme : {u"light"_s, u"dark"_s}) {
        SCOPED_TRACE(theme.toStdString());
        start(theme);
        for (const auto& [location, pageName] : {std::pair{u"/einstellungen"_s, u"settingsPage"_s},
                                                 std::pair{u"/wochenplan"_s, u"weekPlanPage"_s}}) {
            SCOPED_TRACE(pageName.toStdString());
            QQuickItem* page = show(location, pageName);
            ASSERT_TRUE(page);
            for (const bool destructive : {false, true}) {
                QFuture<bool> answer = destructive
                    ? showDestructiveConfirmation(page, u"Konto löschen?"_s, u"Das lässt sich nicht rückgängig machen."_s,
                                                  u"Endgültig löschen"_s)
                    : showConfirmation(page, u"Eintrag ersetzen?"_s, u"In der 3. Stunde steht schon Mathematik."_s,
                                       u"Ersetzen"_s);
                ASSERT_TRUE(opened(u"confirmationDialog"_s));
                QTest::mouseMove(app->window(), {5, 795});
                QTest::qWait(200);
                const QImage shot = app->shot(u"question-"_s + pageName + (destructive ? u"-destructive-"_s : u"-"_s) + theme);
                expectReadable(shot, {u"confirmationCancel"_s, u"confirmationConfirm"_s});
                click(u"confirmationCancel"_s);
                ASSERT_TRUE(processEventsUntil([&] { return answer.isFinished(); }));
                ASSERT_TRUE(processEventsUntil([&] { return !item(u"confirmationConfirm"_s); }));
            }
        }
        // The filled button of a page: the empty week's "Wochenplan anlegen".
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"createWeek"_s)); }));
        expectReadable(app->shot(u"empty-week-button-"_s + theme), {u"createWeek"_s});
        app.reset();
    }
}
