/*
 * Covers the way formatted notes are stored as a JSON list of insert operations next to a
 * plain-text copy. Reading prefers the JSON and falls back to the copy when the JSON is unusable;
 * writing produces both again. Documents are compared as a whole, so text, attributes and the
 * split into operations all have to agree.
 */
#include "domain/rich_text.h"

#include <gtest/gtest.h>

TEST(RichText, PlainTextDocuments) {
    const struct {
        QString plain;
        QString text;
    } cases[] = {
        {QString(), QStringLiteral("\n")},
        {QStringLiteral("Hallo"), QStringLiteral("Hallo\n")},
        {QStringLiteral("Zeile\n"), QStringLiteral("Zeile\n")},
    };
    // A missing final line break is added but an existing one is not doubled, so "Zeile\n" stays
    // as it is and empty text becomes a single break.
    for (const auto& c : cases) {
        const RichTextDocument doc = documentFromPlainText(c.plain);
        ASSERT_EQ(doc.ops().size(), 1);
        EXPECT_EQ(doc.toPlainText(), c.text);
        EXPECT_TRUE(doc.ops().first().attributes.is_null());
    }
}

TEST(RichText, UnreadableDeltasFallBackToThePlainCopy) {
    const QString plain = QStringLiteral("Nur Text");
    // Some of these are valid JSON with the wrong shape: an object instead of a list, a retain
    // without text, an empty or numeric insert, attributes given as a list. One bad operation
    // discards the whole delta.
    const std::optional<QString> cases[] = {
        std::nullopt,
        QString(),
        QStringLiteral("{}"),
        QStringLiteral("[]"),
        QStringLiteral("[{\"insert\":"),
        QStringLiteral("\"text\""),
        QStringLiteral("[{\"retain\":3}]"),
        QStringLiteral("[{\"insert\":\"\"}]"),
        QStringLiteral("[{\"insert\":5}]"),
        QStringLiteral("[{\"insert\":\"a\\n\",\"attributes\":[1]}]"),
        QStringLiteral("[1,2]"),
        QString(200, QLatin1Char('[')) + QString(200, QLatin1Char(']')),
    };
    for (const auto& json : cases) {
        EXPECT_EQ(readRichText(json, plain), documentFromPlainText(plain)) << (json ? json->toStdString() : "null");
    }
    EXPECT_EQ(readRichText(std::nullopt, QString()).toPlainText(), QStringLiteral("\n"));
}

TEST(RichText, RoundTripKeepsEveryAttribute) {
    const QString stored = QString::fromUtf8(
        R"([{"insert":"Überschrift"},{"insert":"\n","attributes":{"header":2}},)"
        R"({"insert":"fett","attributes":{"bold":true,"color":"#ff0000","zukunft":{"a":[1,2.5]}}},)"
        R"({"insert":{"image":"bild.png"}},{"insert":" Aufgabe\n","attributes":{"list":"checked"}}])");
    const RichTextDocument doc = readRichText(stored, QStringLiteral("ignored"));
    ASSERT_EQ(doc.ops().size(), 5);
    // An attribute name with no special meaning here has to survive with its nested values.
    EXPECT_EQ(doc.ops()[2].attributes["zukunft"]["a"][1].get<double>(), 2.5);
    const StoredRichText written = writeRichText(doc);
    // Compares the exact string, so key order and the absence of blanks matter too.
    EXPECT_EQ(written.json, stored);
    // The image takes up one U+FFFC character in the copy, and the final line break is cut off.
    EXPECT_EQ(written.plain, QString::fromUtf16(u"Überschrift\nfett\uFFFC Aufgabe"));
    EXPECT_EQ(readRichText(written.json, written.plain), doc);
}

TEST(RichText, WriteTrimsTrailingWhitespaceAndCompletesTheLastLine) {
    const RichTextDocument doc = readRichText(QStringLiteral(R"([{"insert":"a  \n\n","attributes":null}])"), QString());
    // Trimming affects the plain copy alone; the JSON keeps blanks and breaks but drops the null
    // attributes.
    EXPECT_EQ(writeRichText(doc), (StoredRichText{QStringLiteral(R"([{"insert":"a  \n\n"}])"), QStringLiteral("a")}));
    // A delta whose text lacks the final line break still reads, with the break added.
    const RichTextDocument open = readRichText(QStringLiteral(R"([{"insert":"x","attributes":{"italic":true}}])"), QString());
    // The added break forms an operation of its own, next to the italic one.
    ASSERT_EQ(open.ops().size(), 2);
    EXPECT_EQ(open.toPlainText(), QStringLiteral("x\n"));
    EXPECT_EQ(open.ops()[0].attributes["italic"], true);
    EXPECT_EQ(writeRichText(documentFromPlainText(QString())), (StoredRichText{QStringLiteral(R"([{"insert":"\n"}])"), QString()}));
}
