#include "await.h"
#include "data/repositories/content_repository.h"
#include "data/services/database/database_provider.h"
#include "domain/subject_palette.h"
#include "temp_dir.h"
#include "ui/features/lessons/view_models/subject_dialog_model.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kRed = 0xFFE53935;
constexpr qint64 kBlue = 0xFF1E88E5;
constexpr qint64 kGreen = 0xFF43A047;

// The dialog for a new subject of grade 4 over a database with Deutsch (grade 3, red) and Mathematik
// (grade 4, blue).
struct DialogFixture {
    TempDir dir;
    state::ProviderContainer container{{databaseProviderOverride(dir.file(u"test.sqlite"_s))}};
    SubjectDialogModel dialog;

    DialogFixture() {
        auto& content = *container.read(contentRepositoryProvider);
        await(content.add(ContentLevel::fach, u"Deutsch"_s, {.color = kRed, .stufe = 3}));
        await(content.add(ContentLevel::fach, u"Mathematik"_s, {.color = kBlue, .stufe = 4}));
        dialog.setGrade(4);
        dialog.attach(container);
        dialog.componentComplete();
        settle();
    }
    // Every answer asked for so far has arrived.
    void settle() {
        await(container.read(databaseProvider)->run([](sql::Session&) {}));
        drainEvents();
    }
    qint64 colour() const { return qint64(dialog.color().toDouble()); }
};

// The first palette colour grade 4 does not use yet.
qint64 firstFree() {
    for (const SubjectColor& c : SubjectColor::values())
        if (qint64(c.argb()) != kBlue) return qint64(c.argb());
    return 0;
}

}  // namespace

TEST(SubjectDialog, TheColourFollowsTheNameUntilAPick) {
    DialogFixture f;
    const struct {
        QString typed;
        qint64 colour;
    } names[] = {
        {u"Deutsch"_s, kRed},       // another grade's subject brings its colour
        {u"Kunst"_s, firstFree()},  // a new name: a colour the grade does not use yet
        {u" mathematik "_s, kBlue},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.typed.toStdString());
        f.dialog.setText(n.typed);
        f.settle();
        EXPECT_EQ(f.colour(), n.colour);
        EXPECT_FALSE(f.dialog.picked());
    }
    // A chip behaves as typing does.
    f.dialog.choose(u"Deutsch"_s);
    f.settle();
    EXPECT_EQ(f.colour(), kRed);

    // A pick sticks, whatever is typed afterwards.
    f.dialog.pick(double(kGreen));
    f.dialog.setText(u"Mathematik"_s);
    f.settle();
    EXPECT_EQ(f.colour(), kGreen);
    EXPECT_EQ(f.dialog.result().toMap().value(u"color"_s).toDouble(), double(kGreen));
}

// An answer that is still on its way when the teacher picks a colour, or when a newer name was typed, is
// dropped.
TEST(SubjectDialog, AnAnswerHeldBackByABusyDatabaseIsDropped) {
    for (bool pickMeanwhile : {false, true}) {
        SCOPED_TRACE(pickMeanwhile ? "a pick meanwhile" : "a newer name meanwhile");
        DialogFixture f;
        std::atomic<bool> release{false};
        auto gate = f.container.read(databaseProvider)->run([&release](sql::Session&) {
            while (!release) QThread::msleep(5);
        });
        f.dialog.setText(u"Deutsch"_s);
        if (pickMeanwhile) f.dialog.pick(double(kGreen));
        else f.dialog.setText(u"Mathematik"_s);
        release = true;
        await(gate);
        f.settle();
        EXPECT_EQ(f.colour(), pickMeanwhile ? kGreen : kBlue);
    }
}
