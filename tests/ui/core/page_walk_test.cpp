// Every button, menu entry and pressable area of every page pressed once, and every control of what that
// opens (a menu, a dialog, a sheet, and what those open in turn): a handler that throws, a binding that
// fails, fails the test through the QML warning check, with the warning.

#include "seeded_app.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QtQuickTest/quicktest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What a control is, for pressing each kind once: its type and its name without ids and numbers (one week
// card stands for all), or, for an unnamed one, its text and where it stands.
QString kindOf(QQuickItem* item) {
    QString out;
    int named = 0;
    for (QQuickItem* i = item; i && named < 2; i = i->parentItem()) {
        // Without ids, numbers and names from data ("suggestion_Konferenz"), but with the action a name carries
        // ("yearPlanExchange_import").
        QString name = i->objectName().section(u':', 0, 0);
        name.remove(QRegularExpression(u"(_[A-ZÄÖÜ].*|[0-9_]+)$"_s));
        if (i == item) {
            out = QString::fromLatin1(i->metaObject()->className()).section(u'_', 0, 0) + u'|' + name;
            if (name.isEmpty()) out += u'|' + i->property("text").toString();
        } else if (!name.isEmpty()) {
            out += u'<' + name;
            ++named;
        }
    }
    return out;
}

// What takes a press of the left button: controls, mouse areas, items of our own (a week card), and items with a
// tap handler. Not what takes presses only to scroll, to place a text cursor, to follow a link in a text or to
// keep them from what lies below.
// The areas a sheet or fly-out lays under and around itself: a press on them closes it, as Escape does, or
// keeps it from the page below.
bool inputCatcher(const QString& kind) {
    static const QRegularExpression catcher(u"^QQuickMouseArea\\|[^<]*<(\\w*Barrier|\\w*Scrim|flyOutPanel|bottomSheet)(<|$)"_s);
    return catcher.match(kind).hasMatch();
}

bool pressable(QQuickItem* item) {
    for (const char* type : {"QQuickFlickable", "QQuickTextInput", "QQuickTextEdit", "QQuickPane", "QQuickPopupItem",
                             "QQuickOverlay", "QQuickScrollBar", "QQuickScrollIndicator", "QQuickText"})
        if (item->inherits(type)) return false;
    if (item->acceptedMouseButtons() & Qt::LeftButton) return true;
    for (QObject* child : item->children())
        if (child->inherits("QQuickTapHandler")) return true;
    return false;
}

}  // namespace

class PageWalk : public SeededApp {
protected:
    QQuickItem* overlay() const {
        for (QQuickItem* i : app->window()->contentItem()->childItems())
            if (i->inherits("QQuickOverlay")) return i;
        return nullptr;
    }
    // What lies open over the page: a popup (its items in the overlay have it as owner) or a route of its own
    // (a sheet, a fly-out). Tooltips aside: they go with the pointer.
    QList<QObject*> layers() const {
        QList<QObject*> out;
        QQuickItem* o = overlay();
        QList<QQuickItem*> candidates = o ? o->childItems() : QList<QQuickItem*>();
        // Routes (sheets, fly-outs) lie over the page in the window's content item.
        for (QQuickItem* i : app->window()->contentItem()->childItems())
            if (i != o) candidates << i;
        for (QQuickItem* i : candidates) {
            if (!i->isVisible()) continue;
            // A popup's items (its own, its dimmer) have the popup as owner; a route stands for itself. What else
            // lies there for a moment (a dragged card's picture) is neither.
            QObject* owner = i->parent() && i->parent()->inherits("QQuickPopup") ? i->parent() : i;
            const bool route = owner == i && i->metaObject()->indexOfMethod("pop(QVariant)") >= 0;
            if ((owner == i && !route) || owner->inherits("QQuickToolTip") || out.contains(owner)) continue;
            out << owner;
        }
        return out;
    }
    QList<QQuickItem*> itemsOf(QObject* layer) const {
        QList<QQuickItem*> roots;
        if (auto* item = qobject_cast<QQuickItem*>(layer)) {
            roots << item;
        } else if (QQuickItem* o = overlay()) {
            for (QQuickItem* i : o->childItems())
                if (i->parent() == layer && i->isVisible()) roots << i;
        }
        return roots;
    }
    // The pressable controls under `roots` that show, whether scrolled into view or not.
    QList<QQuickItem*> pressables(const QList<QQuickItem*>& roots) const {
        QList<QQuickItem*> found, items = roots;
        while (!items.isEmpty()) {
            QQuickItem* i = items.takeFirst();
            if (!i->isVisible() || !i->isEnabled() || i->opacity() == 0) continue;
            if (pressable(i) && i->width() > 0 && i->height() > 0) found << i;
            items << i->childItems();
        }
        return found;
    }
    // Scrolls the flickables around the item until its middle shows; false when it cannot be brought there.
    bool reveal(QQuickItem* item) {
        const QRectF window(0, 0, app->window()->width(), app->window()->height());
        for (QQuickItem* f = item->parentItem(); f && !window.contains(centreOf(item)); f = f->parentItem()) {
            if (!f->inherits("QQuickFlickable")) continue;
            auto* content = f->property("contentItem").value<QQuickItem*>();
            const QPointF at = item->mapToItem(content, QPointF(item->width() / 2, item->height() / 2));
            const double maxY = std::max(0.0, f->property("contentHeight").toDouble() - f->height());
            const double maxX = std::max(0.0, f->property("contentWidth").toDouble() - f->width());
            f->setProperty("contentY", std::clamp(at.y() - f->height() / 2, 0.0, maxY));
            f->setProperty("contentX", std::clamp(at.x() - f->width() / 2, 0.0, maxX));
            settle();
        }
        return window.contains(centreOf(item));
    }

    // Closes everything open over the page, and goes back to the page where a press led elsewhere.
    void restore(const std::function<bool()>& reopen, const QString& location) {
        for (int i = 0; i < 3 && !layers().isEmpty(); ++i) {
            QTest::keyClick(app->window(), Qt::Key_Escape);
            processEventsUntil([&] { return layers().isEmpty(); }, 400);
        }
        // What Escape does not close (the keyboard focus elsewhere): closed as its own close button would.
        for (QObject* left : layers()) {
            if (left->inherits("QQuickPopup"))
                QMetaObject::invokeMethod(left, "close");
            else
                QMetaObject::invokeMethod(left, "pop", Q_ARG(QVariant, QVariant()));
        }
        if (!processEventsUntil([&] { return layers().isEmpty(); }, 3000))
            ADD_FAILURE() << "left open: " << layers().first()->metaObject()->className();
        if (c().read(routerProvider)->location() != location) reopen();
        settle();
    }
    void settle() {
        drainEvents();
        processEventsUntil([&] { return !QQuickTest::qIsPolishScheduled(app->window()); }, 2000);
    }
    // Presses the item's middle, and waits for what it opens to finish opening (it takes input from then on).
    void press(QQuickItem* item) {
        if (!reveal(item)) return;
        const QList<QObject*> before = layers();
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(item));
        // What opens after reading the database (a dialog with the stored values) is open once the reads are done.
        drainEvents();
        await(c().read(databaseProvider)->run([](sql::Session&) {}));
        QObject* opened = nullptr;
        processEventsUntil([&] {
            for (QObject* l : layers())
                if (!before.contains(l)) opened = l;
            return opened != nullptr;
        }, 120);
        if (opened && opened->inherits("QQuickPopup"))
            processEventsUntil([&] { return !layers().contains(opened) || opened->property("opened").toBool(); }, 1000);
        else if (opened)
            processEventsUntil([&] {
                const QVariant settled = opened->property("settled");
                return !layers().contains(opened) || !settled.isValid() || settled.toBool();
            }, 1000);
        settle();
    }
    std::set<QString> layersWalkedIn[3];  // by the walks of all pages of a test

    // Presses every kind of control of the page once; where a press opens something, every kind of control in
    // it, reached again by the same presses, down to `depth` levels. In three rounds: first what leaves the page
    // as it is, then what deletes, last what shows another state of the page (another week, decorating, back),
    // so that each round still finds what it works on.
    int walk(const std::function<bool()>& open, const QString& host, int depth = 3) {
        const QString location = c().read(routerProvider)->location();
        static const QRegularExpression deletes(u"delete|remove|erase|confirm|clear|entfernen|löschen|leeren"_s,
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression moves(u"previous|next|today|back|crumb|decorate|createWeek|createEmptyWeek"_s,
                                              QRegularExpression::CaseInsensitiveOption);
        const auto round = [&](const QString& kind) {
            const QString own = kind.section(u'<', 0, 0);  // the control's own name and text, not where it stands
            return moves.match(own).hasMatch() ? 2 : deletes.match(own).hasMatch() ? 1 : 0;
        };
        std::set<QString> pressed;
        std::map<QString, QString> openers;  // the press's key, what it opens
        std::set<QString> walkedIn[3];
        int presses = 0;
        int current = 0;
        // The path: the kinds pressed to reach the level being walked, from the page.
        std::function<void(const QStringList&)> level = [&](const QStringList& path) {
            for (int guard = 0; guard < 200; ++guard) {
                QObject* top = nullptr;
                if (!reach(path, host, top)) {
                    restore(open, location);
                    return;
                }
                const QList<QQuickItem*> here = top ? pressables(itemsOf(top)) : pageItems(host);
                QPointer<QQuickItem> target;
                QString kind, key;
                for (QQuickItem* i : here) {
                    const QString k = (path + QStringList{kindOf(i)}).join(u'>');
                    if (round(kindOf(i)) > current || inputCatcher(kindOf(i))) continue;
                    // The round that deletes walks again into what the first one opened; the last round only
                    // presses what it has not pressed yet.
                    const bool again = current == 1 && openers.count(k) && !walkedIn[current].count(k);
                    if (!pressed.count(k) || again) {
                        target = i;
                        kind = kindOf(i);
                        key = k;
                        break;
                    }
                }
                if (!target) {
                    restore(open, location);
                    return;
                }
                if (!pressed.count(key)) {
                    pressed.insert(key);
                    const QList<QObject*> before = layers();
                    // Named in a failure: what was pressed, and the presses that led there.
                    SCOPED_TRACE("pressed: " + (path + QStringList{kind}).join(u" > "_s).toStdString());
                    press(target);
                    ++presses;
                    for (QObject* l : layers())
                        if (!before.contains(l))
                            openers[key] = l->objectName().isEmpty() ? QString::fromLatin1(l->metaObject()->className())
                                                                     : l->objectName();
                    restore(open, location);
                }
                walkedIn[current].insert(key);
                // What several controls open (the subject picker, from a period, from its tip, from the timetable)
                // is walked once.
                const auto opens = openers.find(key);
                if (opens != openers.end() && path.size() + 1 < depth &&
                    layersWalkedIn[current].insert(opens->second).second)
                    level(path + QStringList{kind});
            }
            ADD_FAILURE() << "more than 200 kinds of control at " << path.join(u" > "_s).toStdString();
        };
        for (current = 0; current < 3; ++current) level({});
        return presses;
    }
    // Presses the path's kinds one after another from the page; `top` is what the last one opened.
    bool reach(const QStringList& path, const QString& host, QObject*& top) {
        top = nullptr;
        for (const QString& step : path) {
            QQuickItem* next = nullptr;
            for (QQuickItem* i : top ? pressables(itemsOf(top)) : pageItems(host))
                if (kindOf(i) == step) next = i;
            if (!next) return false;
            const QList<QObject*> before = layers();
            press(next);
            top = nullptr;
            for (QObject* l : layers())
                if (!before.contains(l)) top = l;
            if (!top) return false;
        }
        return true;
    }
    // The app gone with its database: the next start seeds a fresh one.
    void fresh() {
        app.reset();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(dir.file(QStringLiteral("test.sqlite") + QString::fromLatin1(suffix)));
        start();
    }
    QList<QQuickItem*> pageItems(const QString& host) const {
        if (QQuickItem* page = item(host)) return pressables({page});
        for (QObject* l : layers())
            if (l->objectName() == host) return pressables(itemsOf(l));
        return {};
    }
};

namespace {

struct WalkedPage {
    const char* name;
    QString location;  // a detail page's location is pushed
    QString host;
    bool push = false;
};

}  // namespace

// Each page, with something in it, pressed through; a fresh app for each, so that what one page's presses
// delete the next still has. Four suites, so that the test run walks them side by side.
class PageWalkOf : public PageWalk {
protected:
    void walkPages(const std::vector<WalkedPage>& pages) {
        for (const WalkedPage& page : pages) {
            SCOPED_TRACE(page.name);
            fresh();
            const auto open = [&] { return show(page.location, page.host, page.push); };
            ASSERT_TRUE(open()) << "the page did not open";
            settle();
            EXPECT_GT(walk(open, page.host), 0) << "nothing pressed";
        }
    }
};
class PageWalkOfTheWeek : public PageWalkOf {};
class PageWalkOfTheDay : public PageWalkOf {};
class PageWalkOfTheLessons : public PageWalkOf {};
class PageWalkOfTheSettings : public PageWalkOf {};

// The week and the timetable share their pickers.
TEST_F(PageWalkOfTheWeek, EveryControlWithoutAQmlError) {
    walkPages({{"Wochenplan", u"/wochenplan"_s, u"page:WeekPlanPage"_s},
               {"Stundenplan", u"/stundenplan"_s, u"page:TimetablePage"_s}});
}

TEST_F(PageWalkOfTheDay, EveryControlWithoutAQmlError) {
    walkPages({{"Heute", u"/heute"_s, u"page:TodayPage"_s},
               {"Material", u"/material"_s, u"page:TeachingMaterialPage"_s},
               {"Unterricht", u"/stunden"_s, u"page:LessonsPage"_s},
               {"Sequenz", DetailRoute::sequenceDocument(kSequence), u"page:SequenceDocumentPage"_s, true}});
}

TEST_F(PageWalkOfTheLessons, EveryControlWithoutAQmlError) {
    walkPages({{"Jahresplan", u"/jahresplan"_s, u"page:YearPlanPage"_s},
               {"Stunde der Bibliothek", DetailRoute::preparedLesson(kLesson), u"page:LessonDetailPage"_s, true}});
    // A week entry's editor: its entry's id is known once the database is seeded.
    fresh();
    const auto open = [&] { return show(DetailRoute::lesson(entryId), u"page:LessonDetailPage"_s, true); };
    ASSERT_TRUE(open());
    EXPECT_GT(walk(open, u"page:LessonDetailPage"_s), 0);
}

TEST_F(PageWalkOfTheSettings, EveryControlWithoutAQmlError) {
    walkPages({{"Einstellungen", u"/einstellungen"_s, u"page:SettingsPage"_s},
               {"Profil", u"/einstellungen/profil"_s, u"page:ProfilePage"_s},
               {"Lizenzen", u"/einstellungen/lizenzen"_s, u"page:LicensesPage"_s}});
}
