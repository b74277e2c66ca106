#include "settings_fixture.h"
#include "../../core/ink_on_fill.h"
#include "ui/core/theme/theme_data.h"

#include "data/repositories/auth_repository.h"
#include "data/repositories/profile_repository.h"
#include "platform/licenses/license_registry.h"
#include "ui/core/font_licenses.h"
#include "ui/core/library_licenses.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct ControlCase {
    const char* name;
    std::function<void()> act;
    QStringList columns;  // the JSON keys that change
    std::function<bool(const EinstellungenRow&)> written;
};

}  // namespace

// Every control writes its own column and nothing else; the theme is this device's alone and leaves the
// row's stamp.
TEST_F(SettingsPageTest, EachControlWritesItsOneColumn) {
    start();
    const std::vector<ControlCase> cases = {
        {"theme", [this] { clickShown(u"themeSegments_dark"_s); }, {u"themeMode"_s},
         [](const EinstellungenRow& r) { return r.themeMode == u"dark"_s; }},
        {"hours", [this] { clickShown(u"hoursPlus"_s); }, {u"updatedAt"_s, u"stundenProTag"_s},
         [](const EinstellungenRow& r) { return r.stundenProTag == 7; }},
        {"breaks",
         [this] {
             clickShown(u"breaksFieldInput"_s);
             QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
             typeText(u"3, 5"_s);
             click(u"settingsTitle"_s);  // a tap outside the field
         },
         {u"updatedAt"_s, u"pausenNachStunden"_s}, [](const EinstellungenRow& r) { return r.pausenNachStunden == u"3, 5"_s; }},
        {"saturday", [this] { clickShown(u"showSaturdaySwitch"_s); }, {u"updatedAt"_s, u"zeigeSamstag"_s},
         [](const EinstellungenRow& r) { return r.zeigeSamstag; }},
        {"holidays", [this] { clickShown(u"showHolidays"_s); }, {u"updatedAt"_s, u"zeigeFeiertage"_s},
         [](const EinstellungenRow& r) { return !r.zeigeFeiertage; }},
        {"state",
         [this] {
             clickShown(u"stateDropDown"_s);
             click(u"stateDropDown_item_9"_s);
         },
         {u"updatedAt"_s, u"bundesland"_s}, [](const EinstellungenRow& r) { return r.bundesland == u"Nordrhein-Westfalen"_s; }},
    };
    for (const ControlCase& k : cases) {
        SCOPED_TRACE(k.name);
        const EinstellungenRow before = row();
        k.act();
        ASSERT_TRUE(processEventsUntil([&] { return k.written(row()); }));
        drainEvents();
        EXPECT_EQ(changed(before, row()), k.columns);
    }
    // Each control shows what was stored.
    ASSERT_TRUE(processEventsUntil([&] { return model()->hoursPerDay() == 7 && model()->stateIndex() == 9; }));
    EXPECT_EQ(item(u"stateDropDown"_s)->property("displayText").toString(), u"Nordrhein-Westfalen"_s);
    EXPECT_EQ(item(u"hoursValue"_s)->property("text").toString(), u"7"_s);
    EXPECT_TRUE(item(u"showSaturdaySwitch"_s)->property("checked").toBool());
    EXPECT_FALSE(item(u"showHolidaysSwitch"_s)->property("checked").toBool());
    EXPECT_EQ(model()->themeMode(), u"dark"_s);
}

// The stepper keeps 1..12 and shows a stored value outside it as it is, from which it steps back in; two
// taps before the row comes back step twice.
TEST_F(SettingsPageTest, TheStepperKeepsOneToTwelve) {
    start();
    auto& settings = *c().read(settingsRepositoryProvider);
    struct Case {
        int stored;
        bool minus, plus;
        int afterStep;  // minus when enabled, else plus
    };
    for (const Case k : std::vector<Case>{{0, false, true, 1}, {1, false, true, 2}, {12, true, false, 11}, {13, true, false, 12}}) {
        SCOPED_TRACE(k.stored);
        EinstellungenCompanion change;
        change.stundenProTag = qint64(k.stored);
        await(settings.update(change));
        ASSERT_TRUE(processEventsUntil([&] { return model()->hoursPerDay() == k.stored; }));
        EXPECT_EQ(item(u"hoursValue"_s)->property("text").toString(), QString::number(k.stored));
        EXPECT_EQ(item(u"hoursMinus"_s)->isEnabled(), k.minus);
        EXPECT_EQ(item(u"hoursPlus"_s)->isEnabled(), k.plus);
        clickShown(k.minus ? u"hoursMinus"_s : u"hoursPlus"_s);
        ASSERT_TRUE(processEventsUntil([&] { return row().stundenProTag == k.afterStep; }));
    }

    EinstellungenCompanion six;
    six.stundenProTag = qint64(6);
    await(settings.update(six));
    ASSERT_TRUE(processEventsUntil([&] { return model()->hoursPerDay() == 6; }));
    QQuickItem* plus = item(u"hoursPlus"_s);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(plus));
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(plus));
    EXPECT_EQ(item(u"hoursValue"_s)->property("text").toString(), u"8"_s);
    ASSERT_TRUE(processEventsUntil([&] { return row().stundenProTag == 8; }));
}

// The breaks field saves its trimmed text whenever the teacher leaves it, by any road, and only when it
// differs from what is stored; a value arriving from elsewhere replaces the text unless the teacher has
// typed, and what the teacher did not type is never written back.
TEST_F(SettingsPageTest, TheBreaksFieldKeepsWhatWasTyped) {
    start();
    const auto typeInto = [&](const QString& text) {
        clickShown(u"breaksFieldInput"_s);
        ASSERT_TRUE(processEventsUntil([&] { return focusItem() == item(u"breaksFieldInput"_s); }));
        QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
        typeText(text);
    };
    const auto stored = [&] { return row().pausenNachStunden; };

    // The same digits with blanks, then Enter: nothing written, and the field is left.
    const DateTime stamp = row().updatedAt;
    typeInto(u" 2,4 "_s);
    key(Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return focusItem() != item(u"breaksFieldInput"_s); }));
    QTest::qWait(200);
    EXPECT_EQ(row().updatedAt, stamp);
    EXPECT_EQ(stored(), u"2,4"_s);

    // Tab.
    typeInto(u"1,3 "_s);
    key(Qt::Key_Tab);
    ASSERT_TRUE(processEventsUntil([&] { return stored() == u"1,3"_s; }));

    // Leaving the page while the field still has the focus.
    typeInto(u"2"_s);
    c().read(routerProvider)->go(u"/wochenplan"_s);
    ASSERT_TRUE(processEventsUntil([&] { return stored() == u"2"_s; }));
    c().read(routerProvider)->go(u"/einstellungen"_s);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"breaksFieldInput"_s)); }));

    // A new value from elsewhere: kept out while typing, taken while not.
    typeInto(u"4,5"_s);
    EinstellungenCompanion remote;
    remote.pausenNachStunden = u"5"_s;
    await(c().read(settingsRepositoryProvider)->update(remote));
    ASSERT_TRUE(processEventsUntil([&] { return model()->breaks() == u"5"_s; }));
    EXPECT_EQ(item(u"breaksField"_s)->property("text").toString(), u"4,5"_s);
    click(u"settingsTitle"_s);
    ASSERT_TRUE(processEventsUntil([&] { return stored() == u"4,5"_s; }));
    remote.pausenNachStunden = u"6"_s;
    await(c().read(settingsRepositoryProvider)->update(remote));
    ASSERT_TRUE(processEventsUntil([&] { return item(u"breaksField"_s)->property("text").toString() == u"6"_s; }));

    // In the field without typing while a value from elsewhere arrives: it is shown, and leaving the
    // field never writes the older text back over it.
    clickShown(u"breaksFieldInput"_s);
    ASSERT_TRUE(processEventsUntil([&] { return focusItem() == item(u"breaksFieldInput"_s); }));
    remote.pausenNachStunden = u"3"_s;
    await(c().read(settingsRepositoryProvider)->update(remote));
    EXPECT_TRUE(processEventsUntil([&] { return item(u"breaksField"_s)->property("text").toString() == u"3"_s; }));
    click(u"settingsTitle"_s);
    ASSERT_TRUE(processEventsUntil([&] { return focusItem() != item(u"breaksFieldInput"_s); }));
    QTest::qWait(200);
    EXPECT_EQ(stored(), u"3"_s);

    // The window goes while the field holds typed text: the text is saved all the same.
    typeInto(u"7,8"_s);
    app.reset();
    AppDatabase db(dir.file(u"test.sqlite"_s));
    const auto after = await(db.run([&db](sql::Session& s) { return s.selectRows(db.einstellungen(), QString()); }));
    EXPECT_EQ(after.at(0).pausenNachStunden, u"7,8"_s);
    db.close();
}

// A stored state that is no label shows as Bayern and is left alone until a state is chosen.
TEST_F(SettingsPageTest, AStateThatIsNoLabelShowsBayernAndWritesNothing) {
    start();
    EinstellungenCompanion lower;
    lower.bundesland = u"bayern"_s;
    await(c().read(settingsRepositoryProvider)->update(lower));
    const DateTime stamp = row().updatedAt;
    ASSERT_TRUE(processEventsUntil([&] { return model()->breaks() == u"2,4"_s && model()->stateIndex() == 1; }));
    QTest::qWait(300);
    EXPECT_EQ(item(u"stateDropDown"_s)->property("displayText").toString(), u"Bayern"_s);
    EXPECT_EQ(row().bundesland, u"bayern"_s);
    EXPECT_EQ(row().updatedAt, stamp);
    EXPECT_EQ(SettingsPageModel::stateLabels().first(), u"Baden-Württemberg"_s);
    EXPECT_EQ(SettingsPageModel::stateLabels().last(), u"Thüringen"_s);
    EXPECT_EQ(SettingsPageModel::stateLabels().size(), 16);
}

// A write that fails is told, and its control shows the stored value again.
TEST_F(SettingsPageTest, AFailedWriteIsToldAndTheControlShowsTheStoredValue) {
    start();
    job([](sql::Session& s) {
        s.exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON einstellungen BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"_s);
    });
    clickShown(u"showSaturdaySwitch"_s);
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->showing(); }));
    EXPECT_TRUE(messenger()->text().startsWith(u"Nicht gespeichert: "_s)) << messenger()->text().toStdString();
    EXPECT_EQ(messenger()->text(), u"Nicht gespeichert: Die Änderung passt nicht zu den gespeicherten Daten."_s);
    ASSERT_TRUE(processEventsUntil([&] { return !item(u"showSaturdaySwitch"_s)->property("checked").toBool(); }));

    clickShown(u"stateDropDown"_s);
    click(u"stateDropDown_item_2"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"stateDropDown"_s)->property("displayText").toString() == u"Bayern"_s; }));
    clickShown(u"hoursPlus"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"hoursValue"_s)->property("text").toString() == u"6"_s; }));
    EXPECT_EQ(row().stundenProTag, 6);
}

// The profile line names the signed-in teacher, or says that nobody is, and leads to the profile page.
TEST_F(SettingsPageTest, TheProfileLineNamesWhoIsSignedIn) {
    start();
    await(c().read(profileRepositoryProvider)->setName(u"Frau Berg"_s));
    QTest::qWait(200);
    EXPECT_EQ(item(u"profileLineTitle"_s)->property("text").toString(), u"Nicht angemeldet"_s);
    click(u"profileLine"_s);
    ASSERT_TRUE(processEventsUntil([&] { return c().read(routerProvider)->location() == u"/einstellungen/profil"_s; }));
    app->shot(u"settings-profile-placeholder"_s);
}

TEST(SettingsProfileLine, ShowsTheProfileNameElseTheUsersLabel) {
    struct Case {
        const char* name;
        std::optional<QString> profileName;
        QString expected;
    };
    for (const Case& k : std::vector<Case>{{"name", u"Frau Berg"_s, u"Frau Berg"_s}, {"no name", std::nullopt, u"anna.berg@example.org"_s}}) {
        SCOPED_TRACE(k.name);
        TempDir dir;
        AppOptions options;
        options.extra = {databaseProviderOverride(dir.file(u"test.sqlite"_s)),
                         currentUserProvider.overrideWithValue(AsyncValue<std::optional<AppUser>>::data(
                             AppUser{u"uid-1"_s, u"anna.berg@example.org"_s, std::nullopt, true}))};
        AppHarness app(options);
        ASSERT_TRUE(app.ok());
        if (k.profileName) await(app.container().read(profileRepositoryProvider)->setName(*k.profileName));
        app.container().read(routerProvider)->go(u"/einstellungen"_s);
        ASSERT_TRUE(processEventsUntil([&] {
            auto* title = app.find(u"profileLineTitle"_s);
            return title && title->property("text").toString() == k.expected;
        }));
        if (k.profileName) app.shot(u"settings-profile-signed-in"_s);
    }
}

// "Über die App": the legal rows open their pages in the browser; "Lizenzen" lays the licence page over the
// settings page, and back returns to it.
TEST_F(SettingsPageTest, TheLegalRowsAndTheLicencePage) {
    LicenseRegistry::clearForTests();
    registerFontLicenses();
    registerLibraryLicenses();
    start();
    clickShown(u"privacyRow"_s);
    clickShown(u"imprintRow"_s);
    ASSERT_EQ(app->launcher().opened.size(), 2);
    EXPECT_TRUE(app->launcher().opened[0].path().endsWith(u"/datenschutz/"_s));
    EXPECT_TRUE(app->launcher().opened[1].path().endsWith(u"/impressum/"_s));

    clickShown(u"licensesRow"_s);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"licensesPage"_s)); }));
    EXPECT_EQ(c().read(routerProvider)->location(), u"/einstellungen/lizenzen"_s);
    QStringList names;
    for (int i = 0; item(u"license_"_s + QString::number(i)); ++i)
        names << item(u"license_"_s + QString::number(i))->property("text").toString();
    for (const QString& expected : {u"Noto Sans"_s, u"Qt"_s, u"SQLite"_s, u"nlohmann/json"_s, u"QtKeychain"_s, u"Material Icons"_s,
                                    u"Schulferien-Daten"_s})
        EXPECT_TRUE(names.contains(expected)) << expected.toStdString();
    EXPECT_EQ(item(u"license_6"_s)->property("text").toString(), u"Qt"_s);  // after the six fonts
    EXPECT_FALSE(AppHarness::shown(item(u"licenseText_6"_s)));
    click(u"license_6"_s);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"licenseText_6"_s)); }));
    EXPECT_TRUE(item(u"licenseText_6"_s)->property("text").toString().contains(u"GNU LESSER GENERAL PUBLIC LICENSE"_s));
    app->shot(u"settings-licenses"_s);
    click(u"licensesBack"_s);
    ASSERT_TRUE(processEventsUntil([&] { return c().read(routerProvider)->location() == u"/einstellungen"_s; }));
    LicenseRegistry::clearForTests();
}

// The page in both themes, wide, at the step of its side padding (600 and 599) and narrow, from top to
// bottom: every section with its controls, no text cut or reaching past its card or the window, and the
// theme's colours as the picture shows them.
TEST_F(SettingsPageTest, LooksInBothThemesWideAndNarrow) {
    const QStringList sections{u"Darstellung"_s, u"Wochenplan"_s, u"Sonderstunden"_s, u"Sicherung"_s,
                               u"Daten auf diesem Gerät"_s, u"Daten aus der alten App"_s, u"Über die App"_s};
    const QStringList controls{u"profileLine"_s, u"themeSegments"_s, u"hoursMinus"_s, u"hoursValue"_s, u"hoursPlus"_s,
                               u"breaksField"_s, u"showSaturday"_s, u"showHolidays"_s, u"stateDropDown"_s,
                               u"addSpecialPeriod"_s, u"backupSave"_s, u"backupRestore"_s, u"eraseData"_s, u"importPick"_s,
                               u"versionTile"_s, u"privacyRow"_s, u"imprintRow"_s, u"licensesRow"_s};
    for (const auto& [theme, size, name] : std::vector<std::tuple<QString, QSize, QString>>{
             {u"light"_s, QSize(1280, 800), u"wide-light"_s},
             {u"dark"_s, QSize(1280, 800), u"wide-dark"_s},
             {u"dark"_s, QSize(600, 800), u"600-dark"_s},
             {u"light"_s, QSize(599, 800), u"599-light"_s},
             {u"light"_s, QSize(390, 844), u"narrow-light"_s},
             {u"dark"_s, QSize(390, 844), u"narrow-dark"_s}}) {
        SCOPED_TRACE(name.toStdString());
        start(size, theme);
        QTest::qWait(300);
        const QImage top = app->shot(u"settings-"_s + name + u"-top"_s);
        QQuickItem* page = item(u"settingsPage"_s);
        QQuickItem* column = item(u"appearanceSection"_s)->parentItem();
        ASSERT_TRUE(page && column);
        if (size.width() < 640) {
            EXPECT_EQ(page->width(), size.width()) << "the bottom bar below 640, no rail";
        }

        // The sections in order, and their controls shown inside their cards.
        QStringList titles;
        for (QQuickItem* child : column->childItems())
            if (child->property("title").isValid()) titles << child->property("title").toString();
        EXPECT_EQ(titles, sections);
        const auto cardOf = [&](QQuickItem* it) {
            while (it && it->parentItem() != column) it = it->parentItem();
            return it;
        };
        const auto inside = [](QQuickItem* outer, QQuickItem* it, double inset) {
            const QRectF r = it->mapRectToItem(outer, QRectF(0, 0, it->width(), it->height()));
            return r.left() >= inset - 0.5 && r.right() <= outer->width() - inset + 0.5;
        };
        for (const QString& control : controls) {
            QQuickItem* it = item(control);
            ASSERT_TRUE(it) << control.toStdString();
            EXPECT_TRUE(AppHarness::shown(it)) << control.toStdString();
            EXPECT_TRUE(inside(cardOf(it), it, control == u"profileLine"_s ? 0 : 16)) << control.toStdString() << " reaches past its card";
        }
        // Every shown text whole: not elided, and within its card and the window.
        QList<QQuickItem*> items{column};
        int texts = 0;
        while (!items.isEmpty()) {
            QQuickItem* it = items.takeFirst();
            items << it->childItems();
            if (!it->inherits("QQuickText") || !AppHarness::shown(it) || it->property("text").toString().isEmpty()) continue;
            ++texts;
            const std::string what = it->property("text").toString().left(40).toStdString();
            EXPECT_FALSE(it->property("truncated").toBool()) << what;
            const double drawn = std::max(it->width(), it->property("contentWidth").toDouble());
            const QRectF r = it->mapRectToItem(cardOf(it), QRectF(0, 0, drawn, it->height()));
            EXPECT_GE(r.left(), -0.5) << what;
            EXPECT_LE(r.right(), cardOf(it)->width() + 0.5) << what << " is cut at the card's edge";
            EXPECT_LE(it->mapToScene(QPointF(drawn, 0)).x(), size.width() + 0.5) << what;
        }
        EXPECT_GT(texts, 40);

        // The theme's colours: the page's surface, the cards a step lighter (dark) or darker (light), and
        // titles that stand out from both.
        const ThemeData look = theme == u"dark"_s ? AppTheme::dark() : AppTheme::light();
        const QPoint pageCorner = page->mapToScene(QPointF(2, 2)).toPoint();
        EXPECT_EQ(top.pixelColor(pageCorner).rgb(), look.colors.surface.rgb()) << top.pixelColor(pageCorner).name().toStdString();
        QQuickItem* card = item(u"appearanceSection"_s);
        const QPoint inCard = card->mapToScene(QPointF(6, card->height() / 2)).toPoint();
        EXPECT_EQ(top.pixelColor(inCard).rgb(), look.colors.surfaceContainerLow.rgb()) << top.pixelColor(inCard).name().toStdString();
        for (QQuickItem* title : {item(u"settingsTitle"_s), item(u"profileLineTitle"_s)}) {
            const looks::InkOnFill seen = looks::inkOnText(top, title);
            EXPECT_GE(seen.ratio, 4.5) << title->objectName().toStdString() << ": " << seen.ink.name().toStdString() << " on "
                                       << seen.fill.name().toStdString();
        }

        reveal(u"specialPeriodsCard"_s);
        app->shot(u"settings-"_s + name + u"-middle"_s);
        reveal(u"versionTile"_s);
        app->shot(u"settings-"_s + name + u"-bottom"_s);
        // The page's two dialogs in the same theme and size.
        clickShown(u"addSpecialPeriod"_s);
        ASSERT_TRUE(opened(u"specialPeriodDialog"_s));
        QTest::qWait(200);
        app->shot(u"special-period-new-"_s + name);
        key(Qt::Key_Escape);
        ASSERT_TRUE(closed(u"specialPeriodDialog"_s));
        clickShown(u"eraseData"_s);
        ASSERT_TRUE(opened(u"confirmationDialog"_s));
        QTest::qWait(200);
        app->shot(u"erase-question-"_s + name);
        key(Qt::Key_Escape);
        ASSERT_TRUE(closed(u"confirmationDialog"_s));
        app.reset();
    }
}
