/*
 * Loads the gallery page and runs three tests over it, each once in light and once in dark. SetUp
 * builds a harness around fixed school years; a test then chooses a section through a window
 * property, sets the size and takes its pictures. Most pictures are only saved, but break bars and
 * the notebook's side column are also checked by position, and the bars by their pixels. Overlays
 * are opened one after another, each closed before the next, so that none shows up in another's
 * picture.
 */
#include "qml_harness.h"

#include "checkout_paths.h"
#include "data/repositories/content_repository.h"
#include "ui/core/components/break_bar.h"
#include "ui/core/components/color_picker.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/components/notebook.h"

#include <QFile>
#include <QPointer>
#include <QQmlComponent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

// The component gallery (a test-only page) in light and dark, wide and narrow, saved as screenshots
// under the test artifacts ("gallery-…") to be looked at.

namespace {

// Read from the source tree at run time, so an edit to the page takes effect without a rebuild. A
// file that cannot be opened gives an empty byte array, not an error at this point.
QByteArray galleryQml() {
    QFile file(checkoutPath(u"tests/ui/core/components/gallery/ComponentGallery.qml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parameter is true for dark. gtest makes a new fixture for each test and theme, so no window
// or overlay is carried over.
class Gallery : public ::testing::TestWithParam<bool> {
protected:
    // Declared before the harness because members are destroyed in reverse order: the harness was
    // given this container's address and has to go first. The fixed list keeps the pictures
    // independent of stored school years.
    state::ProviderContainer container{{schoolYearsProvider.overrideWithValue(
        AsyncValue<QStringList>::data({QStringLiteral("2025/2026"), QStringLiteral("2024/2025"), QStringLiteral("2023/2024")}))}};
    std::unique_ptr<QmlHarness> h;

    bool dark() const { return GetParam(); }
    // The suffix keeps the two runs from overwriting each other: "cards-wide" is saved as
    // "gallery-cards-wide-dark" or "gallery-cards-wide-light".
    QString name(const QString& what) const { return QStringLiteral("gallery-") + what + (dark() ? QStringLiteral("-dark") : QStringLiteral("-light")); }

    void SetUp() override {
        h = std::make_unique<QmlHarness>(galleryQml(), &container);
        // A fatal failure in SetUp makes gtest skip the test body, which would otherwise use a
        // window that did not load.
        ASSERT_TRUE(h->ok());
        h->window()->setProperty("dark", dark());
        h->window()->setProperty("messenger", QVariant::fromValue(&h->messenger()));
    }
    void show(const QString& section, QSize size = {1280, 800}) {
        h->window()->setProperty("section", section);
        h->window()->resize(size);
        // A resize may reach the content later than the call returns; without the wait a picture
        // or a measured position could still belong to the old size.
        waitUntil([&] { return h->window()->contentItem()->size() == QSizeF(size); });
    }
    QQuickItem* item(const QString& objectName) { return h->find(objectName); }
    QQmlComponent* picker() { return h->window()->property("pickerComponent").value<QQmlComponent*>(); }
    // Escape, then wait until every overlay has gone (a closing fly-out is deleted once it has shrunk).
    void closeOverlays() {
        QTest::keyClick(h->window(), Qt::Key_Escape);
        // Each name is looked up as an item and as a popup. A route is gone once it is no longer
        // found, while a popup object may outlive its closing and is therefore judged by its
        // "visible" property. Names that were not open pass at once, so one list serves all
        // callers.
        for (const char* name : {"flyOutRoute", "bottomSheetRoute", "breakDutyDialog", "colorPickerDialog",
                                 "freeColorDialog", "materialArtMenu"})
            EXPECT_TRUE(waitUntil([&] {
                QObject* popup = h->findPopup(QString::fromLatin1(name));
                return !h->find(QString::fromLatin1(name)) && (!popup || !popup->property("visible").toBool());
            })) << name;
    }
    // Holds a fly-out at a = 0.5 for its picture, then lets it open.
    void flyOutHalfAndOpen(const QString& what) {
        QPointer<QQuickItem> route = waitFor(*h, QStringLiteral("flyOutRoute"));
        ASSERT_TRUE(route);
        auto* animation = route->findChild<QObject*>(QStringLiteral("flyOutOpenAnimation"));
        ASSERT_TRUE(animation);
        // The animation has to stop before "a" is set, or its next step would move the panel on
        // from the halfway picture.
        QMetaObject::invokeMethod(animation, "stop");
        route->setProperty("a", 0.5);
        h->shot(name(what + QStringLiteral("-half")));
        // The stopped animation will not finish by itself, so the end state is set by hand.
        route->setProperty("a", 1.0);
        h->shot(name(what + QStringLiteral("-open")));
        closeOverlays();
    }
};

}  // namespace

TEST_P(Gallery, CardsPickersAndDragging) {
    show(QStringLiteral("cards"));
    const QImage wide = h->shot(name(QStringLiteral("cards-wide")));
    EXPECT_FALSE(wide.isNull());
    // The box shows the first of the years the container was given.
    EXPECT_EQ(item(QStringLiteral("yearsUnknown"))->findChild<QQuickItem*>(QStringLiteral("schoolYearBox"))->property("displayText").toString(),
              QStringLiteral("2025/2026"));
    // A card while it is dragged.
    auto* card = item(QStringLiteral("galleryDraggable0"));
    ASSERT_TRUE(card);
    const QPoint from = card->mapToScene({60, 30}).toPoint();
    QTest::mousePress(h->window(), Qt::LeftButton, {}, from);
    // Moves in eight steps because a drag starts only once the pointer has travelled some
    // distance, and a single jump may not be followed like a real one. The last step is at (240,
    // 320), where the button is released.
    for (int i = 1; i <= 8; ++i) QTest::mouseMove(h->window(), from + QPoint(30 * i, 40 * i));
    // Taken while the button is still down, as the release ends the drag.
    h->shot(name(QStringLiteral("cards-dragging")));
    QTest::mouseRelease(h->window(), Qt::LeftButton, {}, from + QPoint(240, 320));
    show(QStringLiteral("cards"), {420, 800});
    h->shot(name(QStringLiteral("cards-narrow")));
}

// The column beside the notebook sheet stays right of the sheet inside the window; every break bar, in each style, lies inside its row and draws
// onto it; wide and narrow.
TEST_P(Gallery, NotebookAndBreaks) {
    // Turns an item's own rectangle into window coordinates, so items with different parents can
    // be compared.
    const auto sceneRect = [](const QQuickItem* i) { return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())); };
    for (const auto& [size, what] : {std::pair{QSize(1280, 800), "wide"}, std::pair{QSize(700, 800), "narrow"}}) {
        SCOPED_TRACE(what);
        show(QStringLiteral("notebook"), size);
        h->shot(name(QStringLiteral("notebook-") + QString::fromLatin1(what)));
        auto* sheet = item(QStringLiteral("gallerySheet"));
        auto* side = item(QStringLiteral("galleryNotebookSide"));
        ASSERT_TRUE(sheet && side);
        const QRectF paper = sceneRect(sheet);
        EXPECT_GE(sceneRect(side).left(), paper.right());
        EXPECT_LE(sceneRect(side).right(), size.width());
        // Also guards the checks above against a sheet too low to hold a ruled line.
        ASSERT_FALSE(notebook::ruledLines(paper.height(), 56, 84).isEmpty());
    }
    for (const auto& [size, what] : {std::pair{QSize(1280, 800), "wide"}, std::pair{QSize(640, 800), "narrow"}}) {
        SCOPED_TRACE(what);
        show(QStringLiteral("breaks"), size);
        const QImage shot = h->shot(name(QStringLiteral("breaks-") + QString::fromLatin1(what)));
        // The picture is measured in device pixels, the items in logical ones. At a ratio of 2 a
        // bar from x 100 to 150 covers the picture's columns 200 to 299, hence the factor in both
        // loops below.
        const double dpr = shot.devicePixelRatio();
        for (const char* style : {"classic", "klar", "halloween", "classic-dark"}) {
            auto* row = item(QStringLiteral("galleryBreakRow:") + QString::fromLatin1(style));
            ASSERT_TRUE(row) << style;
            const QRectF rowRect = sceneRect(row);
            const QColor page = row->property("color").value<QColor>();
            // The bars a Repeater made are the row's items, not its QObject children.
            QList<QQuickItem*> bars;
            QList<QQuickItem*> below = row->childItems();
            // Walks the tree level by level: children are added at the end while items are taken
            // from the front, until none are left.
            while (!below.isEmpty()) {
                QQuickItem* i = below.takeFirst();
                if (i->objectName() == QStringLiteral("galleryBreakBar")) bars << i;
                below << i->childItems();
            }
            // The exact count matters, since the loop below would pass without checking anything
            // if no bar were found.
            ASSERT_EQ(bars.size(), 3) << style;
            for (QQuickItem* bar : bars) {
                const QRectF r = sceneRect(bar);
                EXPECT_TRUE(rowRect.contains(r)) << style;
                EXPECT_LE(r.right(), size.width()) << style;
                // Holds the largest difference from the row's colour in a single channel over the
                // bar's pixels. On a row of 250, 250, 250 a pixel of 200, 245, 250 gives 50, which
                // passes the limit of 40; a faint tint of 10 does not.
                int most = 0;
                for (int y = int(r.top() * dpr); y < int(r.bottom() * dpr); ++y)
                    for (int x = int(r.left() * dpr); x < int(r.right() * dpr); ++x) {
                        const QColor c = shot.pixelColor(x, y);
                        most = std::max({most, std::abs(c.red() - page.red()), std::abs(c.green() - page.green()),
                                         std::abs(c.blue() - page.blue())});
                    }
                EXPECT_GT(most, 40) << style << ": the bar draws nothing onto its row";
            }
        }
    }
}

TEST_P(Gallery, Overlays) {
    show(QStringLiteral("overlays"));
    auto* stage = item(QStringLiteral("stage"));
    auto* slot = item(QStringLiteral("gallerySlot"));
    ASSERT_TRUE(stage && slot);

    const auto slotOrigin = FlyOutOrigin::emptySlot(slot, 0.3);
    ASSERT_TRUE(slotOrigin);
    // The returned future is dropped here and in the calls below: the pictures do not depend on
    // the answer.
    showFlyOut(slot, picker(), *slotOrigin);
    flyOutHalfAndOpen(QStringLiteral("flyout-slot"));

    // The fly-out of an entry card is taken where the week page opens it (the pickers' page test).

    showBottomSheet(stage, picker(), 0.8);
    // Waits until the sheet has come to rest, so the picture does not catch it on its way.
    ASSERT_TRUE(waitForSettled(*h, QStringLiteral("bottomSheetRoute")));
    h->shot(name(QStringLiteral("bottom-sheet")));
    closeOverlays();

    const QString note = QStringLiteral("Gilt nur für diese Woche. Die feste Aufsicht steht im Stundenplan.");
    showBreakDutyDialog(stage, std::nullopt, 3, note, 1);
    ASSERT_TRUE(waitForOpened(*h, QStringLiteral("breakDutyDialog")));
    h->shot(name(QStringLiteral("break-duty-new")));
    closeOverlays();
    // The same dialog for a duty that already has a place, to have both forms of it as pictures.
    showBreakDutyDialog(stage, QStringLiteral("Pausenhof"), 2, note, 4);
    ASSERT_TRUE(waitForOpened(*h, QStringLiteral("breakDutyDialog")));
    h->shot(name(QStringLiteral("break-duty-existing")));
    closeOverlays();

    showColorPicker(stage, 0xFF8A5A9Cu);
    ASSERT_TRUE(waitForOpened(*h, QStringLiteral("colorPickerDialog")));
    h->shot(name(QStringLiteral("colour-custom")));
    closeOverlays();
    showFreeColorPicker(stage, 0xFF8A5A9Cu);
    ASSERT_TRUE(waitForOpened(*h, QStringLiteral("freeColorDialog")));
    h->shot(name(QStringLiteral("colour-free")));
    closeOverlays();

    auto* art = item(QStringLiteral("artKopieren"));
    // The menu belongs to the button, so it is opened by a click near the button's corner and not
    // by a call like the dialogs above.
    QTest::mouseClick(h->window(), Qt::LeftButton, {}, art->mapToScene({18, 18}).toPoint());
    ASSERT_TRUE(waitForOpened(*h, QStringLiteral("materialArtMenu")));
    h->shot(name(QStringLiteral("material-menu")));
    closeOverlays();

    h->messenger().show({QStringLiteral("Eintrag entfernt"), QStringLiteral("Rückgängig"), [] {}, 5000});
    h->shot(name(QStringLiteral("snack-bar")));
    // The snack bar is not in the list closeOverlays() waits for. It is taken down through the
    // messenger so that it does not appear in the narrow pictures.
    h->messenger().hideCurrent();

    show(QStringLiteral("overlays"), {420, 800});
    // The origin is measured again because slotOrigin still holds the slot's rectangle from the
    // wide window.
    showFlyOut(slot, picker(), *FlyOutOrigin::emptySlot(slot, 0.3));
    flyOutHalfAndOpen(QStringLiteral("flyout-slot-narrow"));
}

// The generator replaces the numbers gtest would put at the end of the test names, so a failure
// reads "/Dark" instead of "/1".
INSTANTIATE_TEST_SUITE_P(Themes, Gallery, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Dark") : std::string("Light"); });
