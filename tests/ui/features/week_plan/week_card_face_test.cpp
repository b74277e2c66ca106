#include "../../core/components/qml_harness.h"

#include "domain/hand_drawn.h"
#include "domain/planner_theme.h"
#include "ui/core/components/subject_card.h"
#include "ui/core/components/week_card_text.h"
#include "ui/features/week_plan/view_models/week_card_face.h"
#include "ui/features/week_plan/view_models/week_card_paper.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// A card as the week page builds it: paper, face and texts in a draggable.
const QByteArray kCard = R"(
import QtQuick
import Mirvo

Window {
    width: 400
    height: 300
    visible: true
    property int taps: 0
    property point rightAt: Qt.point(-1, -1)

    PointerAwareDraggable {
        objectName: "card"
        x: 20; y: 20; width: 200; height: 120
        sizedByContent: false
        keys: ["entry"]
        WeekCardPaper { id: paper; objectName: "paper" }
        WeekCardFace {
            objectName: "face"
            anchors.fill: parent
            paper: paper
            texts: texts
            onTap: taps++
            onSecondaryTapUp: at => rightAt = at
        }
        WeekCardTexts { id: texts; objectName: "texts" }
    }
}
)";

WeekCardLook lookOf(const QString& entryId, const QString& title) {
    WeekCardLook look;
    look.entryId = entryId;
    look.texts.title = title;
    look.texts.content = u"Brüche erweitern und kürzen"_s;
    look.colour = QColor(0xFF1E88E5);
    look.paper = QColor(0xFFFFFDF5);
    return look;
}

QPoint at(QQuickItem* item, QPointF local) { return item->mapToScene(local).toPoint(); }

}  // namespace

// In every planner theme the mark covers the title strip (the bar out to the card's edges, above the
// paper's outline), the paper and the texts take the card's size and look, and the face is as tall as
// the strip and the body.
TEST(WeekCardFace, PlacesItsPartsInEveryTheme) {
    QmlHarness h(kCard);
    ASSERT_TRUE(h.ok());
    auto* face = qobject_cast<WeekCardFace*>(h.find(u"face"_s));
    auto* paper = qobject_cast<WeekCardPaper*>(h.find(u"paper"_s));
    auto* texts = qobject_cast<WeekCardTexts*>(h.find(u"texts"_s));
    auto* card = h.find(u"card"_s);
    ASSERT_TRUE(face && paper && texts && card);
    const auto marks = face->findChildren<SubjectMark*>();
    ASSERT_EQ(marks.size(), 1);
    SubjectMark* mark = marks.front();

    face->setLook(lookOf(u"entry-1"_s, u"Mathe"_s));
    for (const PlannerTheme* theme : PlannerTheme::all()) {
        SCOPED_TRACE(theme->key.toStdString());
        face->setTheme(AppTheme::forPlanner(*theme));
        card->setSize({180.0 + 4.0 * double(theme->key.size()), 150});
        texts->ensurePolished();
        ASSERT_GT(texts->titleHeight(), 0);
        EXPECT_EQ(paper->size(), card->size());
        EXPECT_EQ(texts->size(), card->size());
        EXPECT_EQ(paper->colour(), QColor(0xFFFFFDF5));
        EXPECT_EQ(texts->title(), u"Mathe"_s);

        const bool bar = theme->cardMark == CardMark::bar;
        const double strip = texts->titleHeight() + 6;
        const QRectF expected = bar ? QRectF(0, 0, card->width(), 4 + strip) : QRectF(4, 4, card->width() - 8, strip);
        EXPECT_EQ(QRectF(mark->position(), mark->size()), expected);
        EXPECT_EQ(mark->kind(), subjectCard::markKind(*theme));
        EXPECT_EQ(mark->seed(), int(stableHash(u"entry-1"_s)));
        EXPECT_EQ(mark->dark(), theme->isDark);
        EXPECT_EQ(paper->border(), bar ? 0 : 1);
        EXPECT_EQ(paper->radius(), theme->squareCorners ? 0 : 6);
        EXPECT_EQ(face->implicitHeight(), 4 + strip + texts->bodyHeight());
    }

    // Another entry in the same card: the mark takes its colour and seed.
    WeekCardLook other = lookOf(u"entry-2"_s, u"Deutsch"_s);
    other.colour = QColor(0xFFE53935);
    face->setLook(other);
    EXPECT_EQ(mark->seed(), int(stableHash(u"entry-2"_s)));
    EXPECT_EQ(mark->color(), QColor(0xFFE53935));
    EXPECT_EQ(texts->title(), u"Deutsch"_s);
}

// A left click taps, a drag does not; a right click reports where it was released.
TEST(WeekCardFace, ClicksTapAndDragsDoNot) {
    QmlHarness h(kCard);
    ASSERT_TRUE(h.ok());
    auto* face = h.find(u"face"_s);
    auto* card = h.find(u"card"_s);
    ASSERT_TRUE(face && card);
    QWindow* w = h.window();

    QTest::mouseClick(w, Qt::LeftButton, {}, at(face, {50, 40}));
    EXPECT_EQ(w->property("taps").toInt(), 1);

    QTest::mousePress(w, Qt::LeftButton, {}, at(face, {50, 40}));
    QTest::mouseMove(w, at(face, {60, 40}));
    QTest::mouseMove(w, at(face, {70, 40}));
    EXPECT_TRUE(card->property("dragging").toBool());
    QTest::mouseRelease(w, Qt::LeftButton, {}, at(face, {70, 40}));
    EXPECT_EQ(w->property("taps").toInt(), 1);

    QTest::mouseClick(w, Qt::RightButton, {}, at(face, {30, 60}));
    EXPECT_EQ(w->property("taps").toInt(), 1);
    EXPECT_EQ(w->property("rightAt").toPointF(), QPointF(face->mapToGlobal(QPointF(30, 60))));
}

// In a window the texts show exactly what they painted at card size, though their texture holds only the
// inked parts side by side; a card cut short shows nothing below its bottom.
TEST(WeekCardTexts, DrawTheirPaintingFromThePackedParts) {
    QmlHarness h(R"(
import QtQuick
import Mirvo

Window {
    width: 300
    height: 260
    visible: true
    color: "white"
    WeekCardTexts { objectName: "texts"; x: 20; y: 10; width: 190; height: 240 }
}
)");
    ASSERT_TRUE(h.ok());
    auto* texts = qobject_cast<WeekCardTexts*>(h.find(u"texts"_s));
    ASSERT_TRUE(texts);
    WeekCardLook look = lookOf(u"entry-1"_s, u"Sachunterricht"_s);
    look.texts.badge = u"4a"_s;
    look.texts.subtitle = u"Frühblüher im Schulgarten"_s;
    look.texts.content = u"Zwiebelpflanzen untersuchen:\nSchneeglöckchen, Märzenbecher und Krokusse zeichnen."_s;
    look.texts.extras = {{u"HA"_s, u"AH S. 4"_s, 2}, {u"Mat"_s, u"Lineal, Schere, Kleber"_s, 1}};
    look.inks = {Qt::darkBlue, Qt::black, Qt::darkGray, Qt::white, Qt::darkGreen};
    texts->setLook(look);
    const WeekCardFonts fonts = WeekCardFonts::of(PlannerTheme::classic());

    for (const double height : {240.0, 70.0}) {
        SCOPED_TRACE(height);
        texts->setHeight(height);
        texts->ensurePolished();
        const double dpr = h.window()->effectiveDevicePixelRatio();
        const CardTextsImage painted = paintedCardTexts(fonts, look.texts, look.inks, texts->width(), dpr);
        ASSERT_GT(painted.size.height(), 70.0);  // the short card cuts the texts
        // The painting over white, only its inked parts and only above the card's bottom.
        QImage expected(h.window()->size() * dpr, QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(dpr);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            for (const QRectF& part : painted.inked) {
                const QRectF shown = part & QRectF(0, 0, painted.size.width(), height);
                if (shown.isEmpty()) continue;
                p.save();
                p.setClipRect(shown.translated(20, 10));
                p.drawImage(QPointF(20, 10), painted.image);
                p.restore();
            }
        }
        QImage drawn;
        ASSERT_TRUE(waitUntil([&] {
            drawn = h.window()->grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            return drawn.size() == expected.size();
        }));
        int differing = 0, inked = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
                if (b != qRgb(255, 255, 255)) ++inked;
                if (std::abs(qRed(a) - qRed(b)) > 3 || std::abs(qGreen(a) - qGreen(b)) > 3 ||
                    std::abs(qBlue(a) - qBlue(b)) > 3)
                    ++differing;
            }
        EXPECT_GT(inked, 500);
        EXPECT_EQ(differing, 0);
    }
}
