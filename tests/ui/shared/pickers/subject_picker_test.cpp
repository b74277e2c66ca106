/*
 * Checks the subject picker at three levels: the part a choice stands for, the loading of classes
 * with their subjects, and the panel itself. The panel is tested in two ways, built alone at a
 * fixed width to look at its layout, or opened through showSubjectPicker to follow a click to its
 * result. That result is a variant of subject, special period or paste, and empty when the picker
 * is dismissed. Panels built alone belong to the test, which deletes them before the next one so
 * that lookups by name stay unambiguous.
 */
#include "week_fixture.h"

#include "data/repositories/sonderstunden_repository.h"
#include "ui/shared/pickers/subject_picker.h"

#include <QQmlComponent>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

ContentNode node(QString id, QList<int> stufen = {}) { return ContentNode{.id = id, .title = id, .stufen = stufen}; }

// Searches depth first and gives the first visible item that matches, or null. Only the start of
// the object name is compared, because rows carry their index behind it; the text then picks the
// row.
QQuickItem* findRow(QQuickItem* root, const QString& prefix, const QString& text) {
    if (!root) return nullptr;
    if (root->objectName().startsWith(prefix) && root->property("text").toString() == text && root->isVisible())
        return root;
    for (auto* child : root->childItems())
        if (auto* found = findRow(child, prefix, text)) return found;
    return nullptr;
}

// Allows ten seconds for the picker to finish with the choice.
std::optional<SlotChoice> waitChoice(QFuture<std::optional<SlotChoice>> f) { return await(f, 10000); }

}  // namespace

TEST(LessonChoicePart, IsTheSubjectsGradeOnlyInAClassOfSeveral) {
    struct Case {
        QList<int> klasse;
        QList<int> fach;
        std::optional<int> part;
    };
    // A part is given only if the class has several grades and the subject's grade is one of them:
    // class 5/6 with a subject for 6 gives 6. A class of one grade, a subject without a grade and
    // a grade the class doesn't have, such as 7, give none.
    for (const auto& c : std::vector<Case>{{{5, 6}, {6}, 6}, {{5, 6}, {5}, 5}, {{5}, {5}, std::nullopt},
                                           {{5, 6}, {}, std::nullopt}, {{5, 6}, {7}, std::nullopt}}) {
        const LessonChoice choice{node(u"k"_s, c.klasse), node(u"f"_s, c.fach), std::nullopt};
        EXPECT_EQ(choice.part(), c.part);
    }
}

TEST(SubjectPickerLoad, ListsTheYearsClassesOrAllAndFiltersForAPart) {
    WeekFixture f;
    const auto titles = [](const QList<ClassGroup>& groups) {
        QStringList out;
        for (const auto& g : groups) {
            QStringList subjects;
            for (const auto& s : g.subjects) subjects << s.title;
            // Sorted so that the order of the subjects doesn't matter here; the order of the
            // classes is still compared.
            subjects.sort();
            out << g.klasse.title + u": "_s + subjects.join(u","_s);
        }
        return out;
    };
    const auto repo = f.c().read(contentRepositoryProvider);
    const QStringList all{u"4a: Deutsch,Mathe,Musik"_s, u"3/4: Deutsch,Mathe,Musik,Sachunterricht"_s};
    EXPECT_EQ(titles(await(loadClassGroups(repo, u"2024/2025"_s, std::nullopt))), all);
    EXPECT_EQ(titles(await(loadClassGroups(repo, u"2019/2020"_s, std::nullopt))), all);  // none that year: all
    // For grade 3 of k34 the other class falls away, and of the four subjects only two are left to
    // choose.
    EXPECT_EQ(titles(await(loadClassGroups(repo, u"2024/2025"_s, PartTarget{u"k34"_s, 3}))),
              QStringList{u"3/4: Musik,Sachunterricht"_s});
}

class SubjectPickerTest : public ::testing::Test {
protected:
    WeekFixture f;

    // The panel alone, as wide as the list is.
    QQuickItem* panel(double width, SubjectPickerOptions options = {}) {
        // Handed to the page as its parent, so the model outlives the panel the tests delete and
        // goes with the page.
        auto* model = new SubjectPickerModel(f.c(), u"2024/2025"_s, u"Mo, 1. Stunde"_s, options);
        model->setParent(f.page());
        // Kept in a member so that it is still there while the created panel is in use; the next
        // call replaces it.
        component = std::make_unique<QQmlComponent>(&f.h().engine(), QUrl(u"qrc:/Mirvo/SubjectPickerPanel.qml"_s));
        EXPECT_TRUE(component->isReady()) << component->errorString().toStdString();
        if (!component->isReady()) return nullptr;
        // The model is set as an initial property, so it is there when the panel's bindings are
        // first evaluated.
        auto* item = qobject_cast<QQuickItem*>(component->createWithInitialProperties(
            {{u"model"_s, QVariant::fromValue(model)}}, f.h().engine().rootContext()));
        EXPECT_TRUE(item) << component->errorString().toStdString();
        if (!item) return nullptr;
        // This places the panel on the page but doesn't hand it over: the caller still deletes it.
        // Null is returned if it could not be created.
        item->setParentItem(f.page());
        item->setWidth(width);
        item->setHeight(600);
        processEventsUntil([&] { return !model->loading(); }, 5000);
        drainEvents();
        return item;
    }
    std::unique_ptr<QQmlComponent> component;
};

TEST_F(SubjectPickerTest, SpecialPeriodsMoveIntoTheirColumnFrom560) {
    await(f.c().read(specialPeriodRepositoryProvider)->add(0xFF77808A, u"Konferenz"_s));
    // One pixel below the limit and exactly on it: 559 keeps a single list, 560 splits.
    for (const double width : {559.0, 560.0}) {
        QQuickItem* p = panel(width);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->property("split").toBool(), width >= 560) << width;
        EXPECT_EQ(f.h().find(u"subjectPickerSpecialColumn"_s)->isVisible(), width >= 560);
        // The row may arrive later than the subjects, so it is waited for; the check that counts
        // is the next one.
        processEventsUntil([&] { return findRow(p, u"specialRow"_s, u"Konferenz"_s); }, 3000);
        EXPECT_TRUE(findRow(p, u"specialRow"_s, u"Konferenz"_s));
        f.h().shot(u"subject_picker_panel_%1"_s.arg(int(width)));
        // Gone before the next width is built, or the lookup of the column by name could find this
        // panel's.
        delete p;
    }
    // For a part: no special periods at all.
    QQuickItem* p = panel(700, {.forPart = PartTarget{u"k34"_s, 3}});
    ASSERT_TRUE(p);
    // 700 is wide enough to split, so it is the part and not the width that keeps the column away.
    EXPECT_FALSE(p->property("split").toBool());
    EXPECT_FALSE(findRow(p, u"specialRow"_s, u"Konferenz"_s));
    delete p;
}

TEST_F(SubjectPickerTest, ChoosingASubjectGivesClassSubjectAndPart) {
    QFuture<std::optional<SlotChoice>> picked =
        showSubjectPicker(f.page(), std::nullopt, u"2024/2025"_s, u"Mi, 3. Stunde"_s, {.offerLessons = true});
    QQuickItem* row = nullptr;
    // The predicate also stores the row it finds. Index 1 is the second class, 3/4, the only one
    // with Sachunterricht.
    processEventsUntil([&] { return (row = findRow(f.h().window()->contentItem(), u"subjectRow1_"_s, u"Sachunterricht"_s)); }, 5000);
    ASSERT_TRUE(row);
    QTest::qWait(400);
    f.h().shot(u"subject_picker_sheet"_s);
    // Clicks near the left edge at half the row's height. The point is mapped from the row to the
    // scene, which is what the window expects.
    QTest::mouseClick(f.h().window(), Qt::LeftButton, {}, row->mapToScene({40, row->height() / 2}).toPoint());
    const auto choice = waitChoice(picked);
    ASSERT_TRUE(choice);
    const auto* subject = std::get_if<SubjectChoice>(&*choice);
    ASSERT_TRUE(subject);
    EXPECT_EQ(subject->choice.klasse.id, u"k34"_s);
    EXPECT_EQ(subject->choice.fach.id, u"sach3"_s);
    // The class has grades 3 and 4 and the subject is for 3, so the choice stands for that part
    // only.
    EXPECT_EQ(subject->choice.part(), 3);
    EXPECT_FALSE(subject->choice.stunde);
}

TEST_F(SubjectPickerTest, PasteRowAndDismissing) {
    // The paste row is there because a label is passed in for it.
    QFuture<std::optional<SlotChoice>> pasted = showSubjectPicker(
        f.page(), std::nullopt, u"2024/2025"_s, u"Mo, 1. Stunde"_s, {.paste = u"Brüche 1 · Mathe 4a"_s});
    ASSERT_TRUE(f.click(u"subjectPickerPaste"_s));
    const auto choice = waitChoice(pasted);
    ASSERT_TRUE(choice);
    // The choice says only that pasting was picked; the caller has to know itself what is to be
    // pasted.
    EXPECT_TRUE(std::holds_alternative<PasteChoice>(*choice));
    // The first picker has to be off the screen before the second opens, or Escape and the lookups
    // could reach the wrong one.
    processEventsUntil([&] { return !f.h().find(u"subjectPickerRoute"_s); }, 3000);

    QFuture<std::optional<SlotChoice>> closed = showSubjectPicker(f.page(), std::nullopt, std::nullopt, u"x"_s);
    ASSERT_TRUE(waitFor(f.h(), u"subjectPicker"_s));
    QTest::qWait(400);
    QTest::keyClick(f.h().window(), Qt::Key_Escape);
    // Dismissing with Escape gives no choice, but the future does finish.
    EXPECT_EQ(waitChoice(closed), std::nullopt);
}

TEST_F(SubjectPickerTest, NewSpecialPeriodIsAddedAndChosen) {
    QFuture<std::optional<SlotChoice>> picked = showSubjectPicker(f.page(), std::nullopt, u"2024/2025"_s, u"x"_s);
    // Laid out for the sheet's width first: the row moves into the column of its own.
    ASSERT_TRUE(waitForSettled(f.h(), u"subjectPickerRoute"_s));
    ASSERT_TRUE(f.click(u"addSpecialPeriod"_s));
    ASSERT_TRUE(waitFor(f.h(), u"specialPeriodName"_s));
    QTest::qWait(300);
    typeText(f.h().window(), u"Chor"_s);
    ASSERT_TRUE(f.click(u"specialPeriodSave"_s));
    const auto choice = waitChoice(picked);
    ASSERT_TRUE(choice);
    const auto* special = std::get_if<SpecialChoice>(&*choice);
    ASSERT_TRUE(special);
    EXPECT_EQ(special->row.title, u"Chor"_s);
    // The new period was also saved, and just once; the picker doesn't merely hand back an unsaved
    // row.
    EXPECT_EQ(await(f.c().read(specialPeriodRepositoryProvider)->loadAll()).size(), 1);
}

// An empty list offers its way out with the button's icon: no subjects, "Zum Unterricht" (outlined, the
// book); no class at all, "Klasse anlegen" (filled, the group).
TEST_F(SubjectPickerTest, EmptyListsOfferTheirWayOutWithTheirIcons) {
    // The order counts, because the deletions add up: the second case has neither subjects nor
    // classes, and the missing class then decides which button is offered.
    const struct {
        const char* table;
        const char* shown;
        const char* hidden;
        bool outlined;
    } cases[] = {{"faecher", "subjectPickerToLibrary", "subjectPickerAddClass", true},
                 {"klassen", "subjectPickerAddClass", "subjectPickerToLibrary", false}};
    const auto shown = [](const QQuickItem* item) { return item && item->isVisible(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        f.job([table = QString::fromLatin1(c.table)](sql::Session& s) {
            // Setting deleted_at is enough to empty the list, the rows themselves stay in the
            // table.
            s.exec(u"UPDATE %1 SET deleted_at = updated_at"_s.arg(table));
        });
        QQuickItem* p = panel(600);
        ASSERT_TRUE(p);
        QQuickItem* button = f.h().find(QString::fromLatin1(c.shown));
        ASSERT_TRUE(shown(button));
        EXPECT_FALSE(shown(f.h().find(QString::fromLatin1(c.hidden))));
        EXPECT_EQ(button->property("outlined").toBool(), c.outlined);
        // Outlined and filled exclude each other, so both properties are checked against the one
        // flag.
        EXPECT_EQ(button->property("highlighted").toBool(), !c.outlined);
        auto* glyph = button->findChild<QQuickItem*>(u"buttonGlyph"_s);
        ASSERT_TRUE(shown(glyph));
        EXPECT_FALSE(glyph->property("text").toString().isEmpty());
        f.h().shot(u"subject_picker_empty_%1"_s.arg(QString::fromLatin1(c.table)));
        delete p;
    }
}
