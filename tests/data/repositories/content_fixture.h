/*
 * Gives the content tests a small vocabulary for building a library in the database and looking at
 * the result. The seeding helpers stamp each row with the fixture's clock and insert it through a
 * session job, past the repository, so a test of the repository does not depend on the
 * repository's own writes. Reading back works the same way, with plain rows that include removed
 * ones. The statement counter and failureOf cover what results alone can't show: how much a call
 * asks of the database and how it fails.
 */
#pragma once

#include "data/repositories/content_repository.h"
#include "repository_fixture.h"

// GoogleTest finds these overloads by argument-dependent lookup, so they have to stay in the
// namespace of the types they print; elsewhere a failed comparison falls back to a byte dump.
inline void PrintTo(ContentLevel level, std::ostream* os) { *os << toString(level).toStdString(); }
// Prints the number of grades, not their values, and no color. Two nodes that differ only there
// look alike in a failure message.
inline void PrintTo(const ContentNode& n, std::ostream* os) {
    *os << "{" << n.id.toStdString() << ", \"" << n.title.toStdString() << "\", " << n.sortIndex << ", detail \""
        << n.detail.toStdString() << "\", stufen " << n.stufen.size() << "}";
}
inline void PrintTo(const ContentEntry& e, std::ostream* os) {
    PrintTo(e.level, os);
    *os << ' ';
    PrintTo(e.node, os);
}

// Rows of the library written straight into the database (title = id unless given), and the repository
// under test over the same file.
class ContentFixture : public RepositoryFixture {
protected:
    ContentRepository& repository() { return *container.read(contentRepositoryProvider); }

    // stufen is the raw column text, such as "6, 5"; splitting it into numbers is left to the code
    // under test. The time is copied into the lambda when the helper is called, so the job does
    // not read the clock itself.
    void klasse(const QString& id, std::optional<QString> schuljahr, const QString& stufen, qint64 sortIndex = 0) {
        write([=, t = *now](sql::Session& s) {
            s.insert(KlassenCompanion::insert(id, t, {.title = id, .sortIndex = sortIndex, .schuljahr = schuljahr, .stufen = stufen}));
        });
    }
    // Without a stufe the subject belongs to no grade level. Only an empty title is replaced by
    // the id; one made of blanks is stored as given, which the tests of subject names use.
    void fach(const QString& id, std::optional<qint64> stufe, qint64 sortIndex = 0, std::optional<qint64> color = std::nullopt,
              const QString& title = {}) {
        write([=, t = *now](sql::Session& s) {
            s.insert(FaecherCompanion::insert(
                id, t, {.title = title.isEmpty() ? id : title, .color = color, .sortIndex = sortIndex, .klassenstufe = stufe}));
        });
    }
    // A Lernbereich, Sequenz, Einheit, or a Stunde under an Einheit.
    void node(ContentLevel level, const QString& id, const QString& parent, qint64 sortIndex = 0) {
        write([=, t = *now](sql::Session& s) {
            switch (level) {
            case ContentLevel::lernbereich:
                s.insert(LernbereicheCompanion::insert(id, t, parent, {.title = id, .sortIndex = sortIndex}));
                break;
            case ContentLevel::sequenz:
                s.insert(SequenzenCompanion::insert(id, t, parent, {.title = id, .sortIndex = sortIndex}));
                break;
            case ContentLevel::einheit:
                s.insert(EinheitenCompanion::insert(id, t, parent, {.title = id, .sortIndex = sortIndex, .inhalt = QStringLiteral("Inhalt ") + id}));
                break;
            // A Stunde has two possible parent columns, both optional fields of the companion, so
            // the parent is named here instead of being passed by position. sequenzId stays unset.
            case ContentLevel::stunde:
                s.insert(StundenCompanion::insert(id, t, {.title = id, .sortIndex = sortIndex, .einheitId = parent,
                                                          .inhaltText = QStringLiteral("Text ") + id}));
                break;
            // Classes and subjects take other arguments and have helpers of their own, so arriving
            // here means the test asked for the wrong level.
            default: throw std::logic_error("no node of that level here");
            }
        });
    }
    // A Stunde right under a Sequenz: sequenzId is set and einheitId left out, the reverse of what
    // node does.
    void directLesson(const QString& id, const QString& sequenz, qint64 sortIndex = 0) {
        write([=, t = *now](sql::Session& s) {
            s.insert(StundenCompanion::insert(id, t, {.title = id, .sortIndex = sortIndex, .sequenzId = sequenz,
                                                      .inhaltText = QStringLiteral("Text ") + id}));
        });
    }
    // Marks the row removed, as the library's remove does.
    void removeRow(ContentLevel level, const QString& id) {
        // Only this one row is marked. Its children stay live in the table, which lets a test
        // check whether a read looks at the ancestors.
        write([=, t = *now](sql::Session& s) {
            s.exec(QStringLiteral("UPDATE ") + contentTable(level) + QStringLiteral(" SET deleted_at = ? WHERE id = ?"), {t, id});
        });
    }

    // The table is captured by reference; that holds because job hands back the finished rows
    // before this returns. Nothing here filters on deleted_at, so removed rows come along unless
    // the tail excludes them.
    template <class Table>
    auto rows(const Table& table, const QString& tail = {}, const sql::Args& args = {}) {
        return job([&table, tail, args](sql::Session& s) { return s.selectRows(table, tail, args); });
    }
    // The row has to exist, since the first result is taken without a check. A removed row is
    // found too.
    template <class Table>
    auto row(const Table& table, const QString& id) {
        return rows(table, QStringLiteral("WHERE id = ?"), {id}).at(0);
    }
    // Every row of the library and its side tables, for "nothing was written".
    qint64 rowCount() {
        // Removed rows count as well. Inserts and real deletes change the sum; an UPDATE, and so a
        // removal by deleted_at, leaves it as it was.
        return job([](sql::Session& s) {
            qint64 n = 0;
            for (const char* t : {"klassen", "faecher", "lernbereiche", "sequenzen", "einheiten", "stunden", "material_items",
                                  "stunden_links", "hefteintraege"})
                n += s.selectFirst(QStringLiteral("SELECT count(*) AS n FROM ") + QString::fromLatin1(t))->integer(u"n");
            return n;
        });
    }
    // Statements a call runs on the worker.
    template <class F>
    quint64 statementsOf(F&& call) {
        // Drained before the first reading, so that events left from earlier steps don't add their
        // statements to the difference. The call must await its own future, because the second
        // reading follows at once.
        drainEvents();
        const quint64 before = db().statementCount();
        call();
        return db().statementCount() - before;
    }
    // Ids in order.
    static QStringList ids(const QList<ContentNode>& nodes) {
        QStringList out;
        for (const auto& n : nodes) out << n.id;
        return out;
    }
    static QStringList ids(const QList<ContentEntry>& entries) {
        QStringList out;
        for (const auto& e : entries) out << e.node.id;
        return out;
    }
    // Moves the shared clock, so rows seeded afterwards carry the later time; returns the new time
    // for comparisons.
    DateTime tick(int seconds = 60) {
        *now = now->addSeconds(seconds);
        return *now;
    }

private:
    template <class F>
    void write(F&& f) {
        job(std::forward<F>(f));
    }
};

// The error a failed future carries, as its type.
template <class E, class T>
E failureOf(QFuture<T> future) {
    // An error of another type passes through unchanged, and a future that succeeds ends in the
    // throw below, so the test can't go on with a made-up error.
    try {
        await(std::move(future));
    } catch (const E& e) {
        return e;
    }
    throw std::logic_error("the call did not fail with the expected error");
}
