#include "ui/core/models/keyed_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QList<QVariantMap> rowsOf(const QStringList& keys, const QString& changed = {}) {
    QList<QVariantMap> rows;
    for (const QString& k : keys) rows << QVariantMap{{u"key"_s, k}, {u"title"_s, k == changed ? k + u" (neu)"_s : k}};
    return rows;
}

QStringList keysOf(const KeyedListModel& model) {
    QStringList keys;
    for (int i = 0; i < model.count(); ++i) keys << model.get(i).value(u"key"_s).toString();
    return keys;
}

}  // namespace

// A new list keeps every row that stays: a reorder moves rows, so views keep their delegates; only a list
// with nothing kept starts over. The tester checks every signal against the rows.
TEST(KeyedListModel, NewListsMoveKeepInsertAndRemoveRows) {
    const struct {
        const char* what;
        QStringList before, after;
        QString changed;  // a row whose other fields change
        bool reset;
        int moves, inserts, removes, changes;
    } cases[] = {
        {"a line dropped below the third", {"a", "b", "c"}, {"b", "c", "a"}, {}, false, 1, 0, 0, 0},
        {"the last line to the top", {"a", "b", "c", "d"}, {"d", "a", "b", "c"}, {}, false, 1, 0, 0, 0},
        {"dragged down past a new line", {"a", "b", "c"}, {"b", "d", "c", "a"}, {}, false, 1, 1, 0, 0},
        {"moved, one gone, one new, one renamed", {"a", "b", "c"}, {"c", "d", "a"}, "a", false, 1, 1, 1, 1},
        {"only a rename", {"a", "b"}, {"a", "b"}, "b", false, 0, 0, 0, 1},
        {"nothing kept", {"a", "b"}, {"x", "y", "z"}, {}, true, 0, 0, 0, 0},
        {"the first lines kept, the rest gone in one step", {"a", "b", "c", "d", "e"}, {"a", "b"}, {}, false, 0, 0, 1, 0},
        {"two runs gone", {"a", "b", "c", "d", "e", "f"}, {"c", "f"}, {}, false, 0, 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyedListModel model({u"key"_s, u"title"_s});
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setRows(rowsOf(c.before));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset), moves(&model, &QAbstractItemModel::rowsMoved),
            inserts(&model, &QAbstractItemModel::rowsInserted), removes(&model, &QAbstractItemModel::rowsRemoved),
            changes(&model, &QAbstractItemModel::dataChanged);
        model.setRows(rowsOf(c.after, c.changed));
        EXPECT_EQ(keysOf(model), c.after);
        EXPECT_EQ(model.rows(), rowsOf(c.after, c.changed));
        EXPECT_EQ(resets.count(), c.reset ? 1 : 0);
        EXPECT_EQ(moves.count(), c.moves);
        EXPECT_EQ(inserts.count(), c.inserts);
        EXPECT_EQ(removes.count(), c.removes);
        EXPECT_EQ(changes.count(), c.changes);
        // And back: the model still knows where each key stands after the moves.
        model.setRows(rowsOf(c.before));
        EXPECT_EQ(model.rows(), rowsOf(c.before));
    }
}

// A kept row reports exactly the roles whose value changed (a field that comes or goes counts when it
// holds a value); a change of a field that is no role only updates the row.
TEST(KeyedListModel, AKeptRowReportsOnlyItsChangedRoles) {
    const int title = Qt::UserRole + 1, note = Qt::UserRole + 2, done = Qt::UserRole + 3;
    const QVariantMap before{{u"key"_s, u"a"_s}, {u"title"_s, u"Mathe"_s}, {u"note"_s, u"x"_s}, {u"extra"_s, 1}};
    const struct {
        const char* what;
        QVariantMap after;
        QList<int> roles;  // empty: no dataChanged
    } cases[] = {
        {"unchanged", before, {}},
        {"title and note", {{u"key"_s, u"a"_s}, {u"title"_s, u"Deutsch"_s}, {u"note"_s, u"y"_s}, {u"extra"_s, 1}}, {title, note}},
        {"note gone, done new", {{u"key"_s, u"a"_s}, {u"title"_s, u"Mathe"_s}, {u"done"_s, true}, {u"extra"_s, 1}}, {note, done}},
        {"done new without a value", {{u"key"_s, u"a"_s}, {u"title"_s, u"Mathe"_s}, {u"note"_s, u"x"_s}, {u"done"_s, QVariant()}, {u"extra"_s, 1}}, {}},
        {"only a field that is no role", {{u"key"_s, u"a"_s}, {u"title"_s, u"Mathe"_s}, {u"note"_s, u"x"_s}, {u"extra"_s, 2}}, {}},
        {"a field that is no role gone", {{u"key"_s, u"a"_s}, {u"title"_s, u"Mathe"_s}, {u"note"_s, u"x"_s}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyedListModel model({u"key"_s, u"title"_s, u"note"_s, u"done"_s});
        model.setRows({before, QVariantMap{{u"key"_s, u"b"_s}}});
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setRows({c.after, QVariantMap{{u"key"_s, u"b"_s}}});
        EXPECT_EQ(model.rows().first(), c.after);
        ASSERT_EQ(changes.count(), c.roles.isEmpty() ? 0 : 1);
        if (!c.roles.isEmpty()) { EXPECT_EQ(changes.first().at(2).value<QList<int>>(), c.roles); }
    }
}
