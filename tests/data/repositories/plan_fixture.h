#pragma once

#include "data/repositories/query_support.h"
#include "repository_fixture.h"

#include <QFuture>

// A repository fixture whose clock moves on by 1.234567 s at every read, so that each write gets its
// own stamp with microseconds, and helpers shared by the timetable and year-plan tests.
class PlanFixture : public RepositoryFixture {
protected:
    // The clock the repositories under test read.
    Clock moving() {
        return [now = now] {
            *now = now->addMicroseconds(1'234'567);
            return *now;
        };
    }

    template <class Table>
    auto rowsOf(const Table& table, const QString& tail = {}) {
        return job([&table, tail](sql::Session& s) { return s.selectRows(table, tail); });
    }
    template <class Table>
    auto rowOf(const Table& table, const QString& id) {
        return job([&table, id](sql::Session& s) { return repo::single(s.selectRows(table, QStringLiteral("WHERE id = ?"), {id})); });
    }
    template <class W>
    void insert(const W& w) {
        job([w](sql::Session& s) { s.insert(w); });
    }

    // The German message of the repo::UserError the future fails with; "" when it succeeds or fails otherwise.
    template <class T>
    static QString userErrorOf(QFuture<T> future) {
        try {
            await(std::move(future));
        } catch (const repo::UserError& e) {
            return e.message();
        } catch (...) {
        }
        return {};
    }

    quint64 statementsOf(const std::function<void()>& f) {
        const quint64 before = db().statementCount();
        f();
        return db().statementCount() - before;
    }
};
