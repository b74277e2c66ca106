#include "ui/shared/pickers/hit_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString shown(const HitText& t) { return t.lines().join(u' '); }

}  // namespace

TEST(HitText, WrapsToItsLinesAndElidesTheRest) {
    const QString longText =
        u"Brüche am Zahlenstrahl darstellen und vergleichen, danach gleichnamige Brüche addieren und kürzen"_s;
    HitText t;
    t.setWidth(140);
    t.setText(longText);
    t.setHits({0, 6, 70, 76});
    t.setMaximumLineCount(2);
    const QStringList lines = t.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(u'…')) << lines[1].toStdString();
    // The lines shown are the text's start, in order.
    const QString kept = lines[0] + u' ' + lines[1].chopped(1);
    EXPECT_TRUE(longText.startsWith(kept.trimmed())) << kept.toStdString();
    const double twoLines = t.implicitHeight();

    // One line: cut at the width as well.
    t.setMaximumLineCount(1);
    ASSERT_EQ(t.lines().size(), 1);
    EXPECT_TRUE(t.lines()[0].endsWith(u'…'));
    EXPECT_LT(t.implicitHeight(), twoLines);

    // A short text stands whole, hits or not; a wider item takes the long one on fewer lines.
    t.setText(u"Brüche 3"_s);
    t.setHits({0, 6, 7, 8});
    EXPECT_EQ(t.lines(), QStringList{u"Brüche 3"_s});
    t.setText(longText);
    t.setMaximumLineCount(3);
    t.setWidth(2000);
    EXPECT_EQ(t.lines(), QStringList{longText});

    t.setText(QString());
    EXPECT_TRUE(t.lines().isEmpty());
    EXPECT_EQ(t.implicitHeight(), 0);
}

TEST(HitText, ShowsTheLibrarysTextAsTyped) {
    HitText t;
    t.setWidth(600);
    t.setMaximumLineCount(2);
    for (const QString& text : {u"Anteile <b>&amp;</b> Geld"_s, u"Münzen <i>&</i> Scheine"_s, u"a < b && c > d"_s}) {
        t.setText(text);
        t.setHits({0, 3});
        EXPECT_EQ(shown(t), text);
    }
    // Hits past the end (a stale range while the text changes) are left out, not drawn over nothing.
    t.setText(u"kurz"_s);
    t.setHits({2, 40});
    EXPECT_EQ(shown(t), u"kurz"_s);
}
