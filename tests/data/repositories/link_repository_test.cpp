/*
 * Covers the links attached to a lesson or a week entry, from the checks on their targets to
 * storing and opening them. The free functions that normalise web addresses, cut paths and choose
 * labels are tested on tables of inputs without a database. The opener applies its own checks to a
 * stored row before it hands a URL to the launcher, here a fake that records the calls. The
 * repository tests then follow links through adding, renaming, removing and restoring, and watch
 * the provider that lists them for one owner.
 */
#include "data/repositories/format_error.h"
#include "data/repositories/link_repository.h"
#include "data/services/links/file_links.h"
#include "fake_launcher.h"
#include "week_plan_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// Builds a row that never reaches the database. The id and the date are placeholders, since labels
// and opening depend only on the kind, the target and the title.
StundenLinkRow link(const QString& art, const QString& ziel, const QString& titel = {}) {
    return {.id = u"l"_s, .updatedAt = DateTime::local(2025, 1, 1), .art = art, .ziel = ziel, .titel = titel};
}

}  // namespace

TEST(Links, WebAddressesAreNormalisedOrRefused) {
    const std::vector<std::pair<const char*, std::optional<const char*>>> cases = {
        {"schule.de/plan?x=1", "https://schule.de/plan?x=1"},
        {"  www.schule.de  ", "https://www.schule.de"},
        {"HTTPS://WWW.Schule.DE/Pfad", "https://www.schule.de/Pfad"},
        {"http://schule.de", "http://schule.de"},
        {"schule.de/a%20b", "https://schule.de/a%20b"},  // stays acceptable as stored
        {"mailto:lehrer@schule.de", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"ftp://schule.de", std::nullopt},
        {"localhost", std::nullopt},
        {"https://localhost/x", std::nullopt},
        {"schule.de/mit blank", std::nullopt},
        {"   ", std::nullopt},
        {"schule.de:8080", std::nullopt},  // "schule.de:" reads as a scheme
        {"https://schu le.de", std::nullopt},
        {"https://[::1", std::nullopt},
    };
    for (const auto& [input, expected] : cases) {
        const auto got = webAddressOf(QString::fromUtf8(input));
        EXPECT_EQ(got, expected ? std::optional(QString::fromUtf8(*expected)) : std::nullopt) << input;
    }
}

TEST(Links, PathsAreCutByTheRulesOfTheirSystem) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
    };
    // Trailing separators are dropped before the cut, so "/home/lehrer//" gives "lehrer" in
    // "/home". A root has nothing to cut and is both its own name and its own folder. A bare name
    // lies in ".". The rules follow the form of the path and not the system the test runs on.
    for (const Case& c : std::vector<Case>{
             {"C:\\Daten\\Mathe\\Plan.pdf", "Plan.pdf", "C:\\Daten\\Mathe"},
             {"C:\\Daten\\Mathe\\\\", "Mathe", "C:\\Daten"},
             {"C:/Daten/Plan.pdf", "Plan.pdf", "C:/Daten"},
             {"C:\\Plan.pdf", "Plan.pdf", "C:\\"},
             {"C:\\", "C:\\", "C:\\"},
             {"Daten\\Plan.pdf", "Plan.pdf", "Daten"},
             {"/home/lehrer/Plan.pdf", "Plan.pdf", "/home/lehrer"},
             {"/home/lehrer//", "lehrer", "/home"},
             {"/home//lehrer", "lehrer", "/home"},
             {"/Plan.pdf", "Plan.pdf", "/"},
             {"/", "/", "/"},
             {"Plan.pdf", "Plan.pdf", "."},
             {"Plan.pdf/", "Plan.pdf", "."},
             {"a\\b/c", "c", "a\\b"},  // Windows rules take both separators
         }) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(fileNameOf(path), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(folderOf(path), QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(containingFolder(path), folderOf(path)) << c.path;
    }
}

TEST(Links, KindsAndLabels) {
    EXPECT_EQ(LinkKind::of(u"datei"_s), LinkKind::file);
    // The key is compared exactly. Anything else, even the same word in capitals or an empty
    // string, falls back to web, so an unknown kind is later held to the rules for web addresses.
    EXPECT_EQ(LinkKind::of(u"DATEI"_s), LinkKind::web);
    EXPECT_EQ(LinkKind::of(QString()), LinkKind::web);
    EXPECT_EQ(LinkKind(LinkKind::file).key(), u"datei"_s);
    EXPECT_EQ(LinkKind(LinkKind::web).toString(), u"LinkKind.web"_s);

    // A title wins over everything else. Without one a web link shows its host and a file link its
    // file name, cut by the rules of the path's own system.
    const std::vector<std::pair<StundenLinkRow, const char*>> cases = {
        {link(u"web"_s, u"https://www.schule.de/x"_s, u"Arbeitsblatt"_s), "Arbeitsblatt"},
        {link(u"web"_s, u"https://www.schule.de/x"_s), "schule.de"},
        {link(u"web"_s, u"https://shop.www.schule.de"_s), "shop.www.schule.de"},  // only a leading "www." goes
        {link(u"web"_s, u"mailto:a@b.de"_s), "mailto:a@b.de"},                    // no host: the target
        {link(u"datei"_s, u"/home/lehrer/Plan.pdf"_s), "Plan.pdf"},
        {link(u"datei"_s, u"C:\\Daten\\Plan.pdf"_s), "Plan.pdf"},
    };
    for (const auto& [row, label] : cases) EXPECT_EQ(StundenLinkRowView(row).label(), QString::fromUtf8(label)) << label;
}

TEST(Links, TheOpenerRefusesWhatTheChecksRefuse) {
    FakeLauncher launcher;
    // The kind "irgendwas" counts as web, and "C:\x.exe" is no web address. Network paths are
    // refused with backslashes as well as with slashes, and a path of blanks counts as no path at
    // all.
    for (const StundenLinkRow& bad : {link(u"web"_s, u"javascript:alert(1)"_s), link(u"web"_s, u"file:///etc/passwd"_s),
                                      link(u"web"_s, u"https://localhost"_s), link(u"irgendwas"_s, u"C:\\x.exe"_s),
                                      link(u"datei"_s, u"\\\\server\\share\\x.pdf"_s), link(u"datei"_s, u"//server/x.pdf"_s),
                                      link(u"datei"_s, u"  "_s)})
        EXPECT_FALSE(openLink(launcher, bad)) << bad.ziel.toStdString();
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_TRUE(launcher.started.isEmpty());

    EXPECT_TRUE(openLink(launcher, link(u"web"_s, u"schule.de/plan"_s)));
    // The path travels as a file URL and not as a command line. The semicolon and the blanks stay
    // part of the file name, and nothing is recorded as started.
    EXPECT_TRUE(openLink(launcher, link(u"datei"_s, u"/home/lehrer/Plan; rm -rf ~.pdf"_s)));
    ASSERT_EQ(launcher.opened.size(), 2);
    EXPECT_EQ(launcher.opened[0], QUrl(u"https://schule.de/plan"_s));
    EXPECT_TRUE(launcher.opened[1].isLocalFile());
    EXPECT_EQ(launcher.opened[1].toLocalFile(), u"/home/lehrer/Plan; rm -rf ~.pdf"_s);
    EXPECT_TRUE(launcher.started.isEmpty());
}

class LinkRepositoryTest : public WeekPlanFixture {
protected:
    // The flag tells what the id refers to: true for a library lesson, false for a week entry.
    static inline const ContentOwner kLesson{u"st1"_s, true};

    void SetUp() override {
        WeekPlanFixture::SetUp();
        createWeek();
    }
    LinkRepository& links() { return *container.read(linkRepositoryProvider); }
    StundenLinkRow stored(const QString& id) { return rowsOf(db().stundenLinks(), u"WHERE id = '"_s + id + u"'"_s).at(0); }
    QStringList ids(const ContentOwner& owner) {
        QStringList out;
        for (const auto& row : await(links().loadFor(owner))) out << row.id;
        return out;
    }
};

TEST_F(LinkRepositoryTest, AddsWebAndFileLinksAfterTheOwnersLiveOnes) {
    const DateTime at = clockNow();
    const QString web = await(links().addWeb(u"Schule.de/Plan"_s, kLesson, u"  Plan  "_s));
    // Compares the whole row, so the columns not named here, such as deletedAt and
    // wochenplanItemId, must have kept their defaults.
    EXPECT_EQ(stored(web), (StundenLinkRow{.id = web, .updatedAt = at, .stundeId = u"st1"_s, .art = u"web"_s,
                                           .ziel = u"https://schule.de/Plan"_s, .titel = u"Plan"_s, .sortIndex = 0}));
    const QString file = await(links().addFile(u"/home/lehrer/Blatt.pdf"_s, kLesson));
    EXPECT_EQ(stored(file).art, u"datei"_s);
    EXPECT_EQ(stored(file).titel, QString());
    EXPECT_EQ(stored(file).sortIndex, 1);

    // An entry with the lesson's id as its own id is another owner.
    const ContentOwner entryOwner{add(1, 0), false};
    // Gives the entry the id of the lesson, so only the owner's flag tells the two apart. Matching
    // on the id alone would give the new link index 2 and mix up both lists.
    job([id = entryOwner.id](sql::Session& s) { s.exec(u"UPDATE wochenplan_items SET id = 'st1' WHERE id = ?"_s, {id}); });
    const ContentOwner sameId{u"st1"_s, false};
    const QString own = await(links().addFile(u"C:\\Daten\\x.pdf"_s, sameId));
    EXPECT_EQ(stored(own).sortIndex, 0);
    EXPECT_EQ(stored(own).wochenplanItemId, u"st1"_s);
    EXPECT_EQ(stored(own).stundeId, std::nullopt);
    EXPECT_EQ(ids(kLesson), (QStringList{web, file}));
    EXPECT_EQ(ids(sameId), QStringList{own});

    // Refused input writes nothing and says why.
    for (const auto& [call, message, input] :
         std::vector<std::tuple<std::function<QFuture<QString>()>, QString, QString>>{
             {[&] { return links().addWeb(u"javascript:alert(1)"_s, kLesson, {}); }, u"Keine Webadresse"_s, u"javascript:alert(1)"_s},
             {[&] { return links().addFile(u"\\\\server\\x"_s, kLesson); }, u"Kein lokaler Pfad"_s, u"\\\\server\\x"_s},
             {[&] { return links().addFile(u"//server/x"_s, kLesson); }, u"Kein lokaler Pfad"_s, u"//server/x"_s}}) {
        // The call is made inside the try block together with the await, so a refusal is caught
        // whether it is thrown at once or arrives through the future.
        try {
            await(call());
            ADD_FAILURE() << "accepted " << input.toStdString();
        } catch (const repo::FormatError& e) {
            EXPECT_EQ(e.message(), message);
            EXPECT_EQ(e.input(), input);
        }
    }
    // The three links accepted above; the refused calls added none.
    EXPECT_EQ(rowsOf(db().stundenLinks()).size(), 3u);
}

TEST_F(LinkRepositoryTest, RenameRemoveAndRestore) {
    const QString a = await(links().addWeb(u"a.de"_s, kLesson, {}));
    const QString b = await(links().addWeb(u"b.de"_s, kLesson, {}));
    tick();
    await(links().rename(a, u"  Neu  "_s));
    EXPECT_EQ(stored(a).titel, u"Neu"_s);
    EXPECT_EQ(stored(a).updatedAt, *now);

    tick();
    await(links().remove(b));
    EXPECT_EQ(stored(b).deletedAt, *now);
    EXPECT_EQ(stored(b).updatedAt, *now);
    EXPECT_EQ(ids(kLesson), QStringList{a});
    // The freed index is given again; a restored link keeps its own.
    const QString c = await(links().addWeb(u"c.de"_s, kLesson, {}));
    EXPECT_EQ(stored(c).sortIndex, 1);
    await(links().restore(b));
    EXPECT_EQ(stored(b).deletedAt, std::nullopt);
    EXPECT_EQ(stored(b).sortIndex, 1);
    EXPECT_EQ(ids(kLesson).size(), 3);

    await(links().rename(u"fehlt"_s, u"x"_s));  // nothing to change, no error
}

TEST_F(LinkRepositoryTest, TheProviderFollowsWritesAndStopsWithItsLastListener) {
    Deliveries<QList<StundenLinkRow>> seen;
    auto subscription = container.listen<AsyncValue<QList<StundenLinkRow>>>(
        linksProvider(kLesson), [&](const auto& v) { seen.values.push_back(v); }, true);
    ASSERT_TRUE(seen.waitForData(1));
    EXPECT_TRUE(seen.lastData().isEmpty());
    await(links().addWeb(u"a.de"_s, kLesson, {}));
    ASSERT_TRUE(seen.waitForData(2));
    EXPECT_EQ(seen.lastData().size(), 1);

    subscription.reset();
    EXPECT_FALSE(container.exists(linksProvider(kLesson)));
    // The container no longer holds the provider, so this write must reach nobody. Draining the
    // events gives a query that was still alive the chance to deliver.
    await(links().addWeb(u"b.de"_s, kLesson, {}));
    drainEvents();
    EXPECT_EQ(seen.dataCount(), 2);  // its query stopped with it
}
