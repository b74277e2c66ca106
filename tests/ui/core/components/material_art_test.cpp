/*
 * Checks how a material item's kind changes when the item is ticked or a kind is picked from the
 * menu. The fixture gives each test its own container on a database file in a temporary directory,
 * and the QML page is built on that same container. So a click in the window and the repository
 * reads in the test meet in the same data: the test adds an item, acts on it through the page or
 * `tickMaterial`, and reads the row back. The label test needs neither window nor database.
 */
#include "qml_harness.h"

#include "await.h"
#include "data/repositories/material_repository.h"
#include "data/services/database/database_provider.h"
#include "l10n/app_localizations.h"
#include "temp_dir.h"
#include "ui/core/components/material_art.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The button takes its item from `root.itemId`, which a test sets once it has an id, while its
// `art` is fixed and does not follow the stored row.
const QByteArray kMaterialArtPage = R"(
import QtQuick
import QtQuick.Controls.Material
import Mirvo

Window {
    id: root
    width: 600
    height: 500
    visible: true
    property string itemId: ""
    Item {
        objectName: "line"
        anchors.fill: parent
        MaterialArtButton {
            objectName: "artButton"
            x: 40; y: 40
            itemId: root.itemId
            art: "erstellen"
        }
    }
}
)";

class MaterialArtTest : public ::testing::Test {
protected:
    // Declared before the container so that it is destroyed after it: the directory must outlast
    // the database opened inside it.
    TempDir dir;
    state::ProviderContainer container{{databaseProviderOverride(dir.file(QStringLiteral("mirvo.sqlite")))}};
    const ContentOwner lesson{QStringLiteral("st1"), true};

    // The items belong to a lesson the test does not build; the checks here are about the items alone.
    void SetUp() override {
        // SQLite keeps this setting per connection and not in the file, so it is set anew for each
        // test, before the first item is added.
        await(container.read(databaseProvider)->run([](sql::Session& s) { s.exec(QStringLiteral("PRAGMA foreign_keys = OFF")); }));
    }
    MaterialRepository& material() { return *container.read(materialRepositoryProvider); }
    // Loads the lesson's rows afresh on each call, so it shows what is stored at that moment. An
    // id that is not there gives a default-made row.
    MaterialItemRow stored(const QString& id) {
        for (const MaterialItemRow& row : await(material().loadFor(lesson)))
            if (row.id == id) return row;
        return {};
    }
};

}  // namespace

TEST_F(MaterialArtTest, TickingAnItemToMakeMovesItToCopyingWithAMessage) {
    // The harness is local and the container belongs to the fixture, so the page is gone before
    // the container it reads from.
    QmlHarness h(kMaterialArtPage, &container);
    ASSERT_TRUE(h.ok());
    auto* line = h.find(QStringLiteral("line"));
    const QString id = await(material().add(QStringLiteral("Arbeitsblatt Brüche"), lesson));
    await(material().setArt(MaterialArt::erstellen, id));

    // A message with 10 s to run is up first, so the checks below also show that the new one takes
    // its place at once, with its own 4 s.
    h.messenger().show({QStringLiteral("älter"), {}, {}, 10'000});
    await(tickMaterial(line, container, MaterialArt::erstellen, true, id, QStringLiteral("Arbeitsblatt Brüche")));
    drainEvents();
    EXPECT_EQ(stored(id).art, QStringLiteral("kopieren"));
    EXPECT_FALSE(stored(id).erledigt);
    EXPECT_EQ(h.messenger().text(), AppLocalizations::of().materialMovedToCopy(QStringLiteral("Arbeitsblatt Brüche")));
    EXPECT_EQ(h.messenger().text(), QStringLiteral("„Arbeitsblatt Brüche“ ist erstellt – jetzt noch kopieren."));
    EXPECT_EQ(h.messenger().durationMs(), 4000);

    // Two messages have been shown so far; hiding twice leaves neither to disturb the check that
    // the next tick says nothing.
    h.messenger().hideCurrent();
    h.messenger().hideCurrent();
    await(tickMaterial(line, container, MaterialArt::kopieren, true, id, QStringLiteral("Arbeitsblatt Brüche")));
    drainEvents();
    EXPECT_TRUE(stored(id).erledigt);
    EXPECT_FALSE(h.messenger().showing());

    // Unticking keeps the kind and says nothing.
    await(tickMaterial(line, container, MaterialArt::kopieren, false, id, QStringLiteral("Arbeitsblatt Brüche")));
    drainEvents();
    EXPECT_FALSE(stored(id).erledigt);
    EXPECT_FALSE(h.messenger().showing());
}

TEST_F(MaterialArtTest, ArtMenuWritesTheChosenKind) {
    QmlHarness h(kMaterialArtPage, &container);
    ASSERT_TRUE(h.ok());
    const QString id = await(material().add(QStringLiteral("Schere"), lesson));
    h.window()->setProperty("itemId", id);
    auto* button = h.find(QStringLiteral("artButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->property("itemId").toString(), id);
    // The point is in the button's own coordinates and has to be mapped, as the click wants window
    // ones: 40 + 18 gives (58, 58).
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, button->mapToScene({18, 18}).toPoint());
    ASSERT_TRUE(waitForOpened(h, QStringLiteral("materialArtMenu")));
    auto* besorgen = waitFor(h, QStringLiteral("materialArt_besorgen"));
    ASSERT_TRUE(besorgen);
    EXPECT_TRUE(h.find(QStringLiteral("materialArt_erstellen"))->property("checkedMark").toBool());
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, besorgen->mapToScene({40, 20}).toPoint());
    // The click does not wait for the write, so events run until the row has changed; if it never
    // does, the check after this reports it.
    processEventsUntil([&] { return stored(id).art == QStringLiteral("besorgen"); }, kSettleMs);
    EXPECT_EQ(stored(id).art, QStringLiteral("besorgen"));

    // "Einpacken" removes the kind.
    ASSERT_TRUE(waitUntil([&] {
        QObject* menu = h.findPopup(QStringLiteral("materialArtMenu"));
        // The old menu must be closed before the next click, or the wait for an opened menu could
        // be met by the old one.
        return !menu || !menu->property("visible").toBool();
    }));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, button->mapToScene({18, 18}).toPoint());
    ASSERT_TRUE(waitForOpened(h, QStringLiteral("materialArtMenu")));
    auto* pack = waitFor(h, QStringLiteral("materialArt_einpacken"));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, pack->mapToScene({40, 20}).toPoint());
    processEventsUntil([&] { return !stored(id).art.has_value(); }, kSettleMs);
    EXPECT_FALSE(stored(id).art.has_value());
}

TEST(MaterialArtLabels, LabelsIconsAndTooltip) {
    MaterialArts arts;
    // The empty string stands for an item without a kind, which is `nullopt` in C++; both are
    // labelled "Einpacken".
    EXPECT_EQ(arts.kinds(), (QStringList{QStringLiteral("erstellen"), QStringLiteral("kopieren"), QStringLiteral("besorgen"), QString()}));
    EXPECT_EQ(materialArtLabel(AppLocalizations::of(), std::nullopt), QStringLiteral("Einpacken"));
    EXPECT_EQ(materialArtLabel(AppLocalizations::of(), MaterialArt::besorgen), QStringLiteral("Besorgen"));
    EXPECT_EQ(arts.tooltip(QString()), QStringLiteral("Was ist noch zu tun? · Einpacken"));
    EXPECT_EQ(arts.tooltip(QStringLiteral("kopieren")), QStringLiteral("Was ist noch zu tun? · Kopieren"));
    EXPECT_EQ(arts.glyph(QString()), QString(QChar(0xf19c)));  // the backpack
}
