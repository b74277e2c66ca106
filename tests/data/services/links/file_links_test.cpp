/*
 * Exercises the rules for which paths and web addresses are passed on to the system. A
 * FakeLauncher takes the system's place and records instead of acting: URLs land in `opened`,
 * command lines in `started`, and its `accept` flag decides whether a start succeeds. Opening,
 * revealing and the existence check deliver their answer through result(), which the tests fetch
 * before they look at the recorded lists. A refused path or address shows both as a false answer
 * and as lists that do not grow.
 */
#include "data/services/links/file_links.h"
#include "fake_launcher.h"
#include "temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>


TEST(FileLinks, SafeLocalPaths) {
    // Blank input is refused and surrounding blanks are ignored, so the leading characters are
    // judged after trimming. Two separators at the start, in either style or mixed as in \/server,
    // mean a refusal, while drive paths, rooted paths and bare names pass.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"", false},
        {"    ", false},
        {"C:\\Daten\\Plan.pdf", true},
        {"C:/Daten/Plan.pdf", true},
        {"  C:\\Daten\\Plan.pdf  ", true},
        {"D:\\", true},
        {"/home/lehrer/Plan.pdf", true},
        {"Plan.pdf", true},
        {"\\\\server\\share\\x.pdf", false},
        {"//server/share/x.pdf", false},
        {"\\\\?\\C:\\x", false},
        {"\\\\.\\COM1", false},
        {"\\/server/share", false},
        {"  \\\\server\\share", false},
    };
    for (const auto& [path, safe] : cases) EXPECT_EQ(isSafeLocalPath(QString::fromUtf8(path)), safe) << path;
}

TEST(FileLinks, NetworkPathsNeverReachTheSystem) {
    FakeLauncher launcher;
    // Both file manager kinds are tried because they use the launcher differently: explorer starts
    // a process, folder opens a URL.
    for (const char* p : {"\\\\server\\share\\x.pdf", "//server/share/x.pdf", "\\\\?\\C:\\x", "  "}) {
        const QString path = QString::fromUtf8(p);
        EXPECT_FALSE(openFile(launcher, path).result()) << p;
        EXPECT_FALSE(revealInFolder(launcher, path, FileManagerKind::explorer).result()) << p;
        EXPECT_FALSE(revealInFolder(launcher, path, FileManagerKind::folder).result()) << p;
        EXPECT_FALSE(fileExists(path).result()) << p;
    }
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_TRUE(launcher.started.isEmpty());
}

TEST(FileLinks, OpensFilesAndShowsThemWithoutAShell) {
    FakeLauncher launcher;
    EXPECT_TRUE(openFile(launcher, QStringLiteral("/home/lehrer/Arbeits blatt.pdf")).result());
    // ASSERT ends the test here on a wrong size, since reading opened[0] needs an entry.
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_TRUE(launcher.opened[0].isLocalFile());
    EXPECT_EQ(launcher.opened[0].toLocalFile(), QStringLiteral("/home/lehrer/Arbeits blatt.pdf"));

    // Explorer gets "/select," and the path as two arguments, metacharacters and all.
    const QString tricky = QStringLiteral("C:\\Daten & Co\\\"x\" ; del *.pdf");
    EXPECT_TRUE(revealInFolder(launcher, tricky, FileManagerKind::explorer).result());
    ASSERT_EQ(launcher.started.size(), 1);
    // The path holds only backslashes, so toNativeSeparators leaves it as it is on every platform.
    EXPECT_EQ(launcher.started[0], QStringList({"explorer.exe", "/select,", QDir::toNativeSeparators(tricky)}));

    // Elsewhere the containing folder opens.
    EXPECT_TRUE(revealInFolder(launcher, QStringLiteral("/home/lehrer/Plan.pdf"), FileManagerKind::folder).result());
    // last() because the file opened at the start of the test is still the first entry.
    EXPECT_EQ(launcher.opened.last().toLocalFile(), QStringLiteral("/home/lehrer"));

    // A file manager that cannot be started answers false; a missing file does not matter.
    launcher.accept = false;
    EXPECT_FALSE(revealInFolder(launcher, QStringLiteral("C:\\weg\\Plan.pdf"), FileManagerKind::explorer).result());
    launcher.accept = true;
    EXPECT_TRUE(revealInFolder(launcher, QStringLiteral("C:\\weg\\Plan.pdf"), FileManagerKind::explorer).result());
}

TEST(FileLinks, ContainingFolderFollowsThePathsOwnRules) {
    // The folder keeps the separators the path came with. A root keeps its slash: C:\Plan.pdf
    // gives C:\, because a bare C: means the current folder on that drive. A name without a folder
    // gives a dot.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"C:\\Daten\\Plan.pdf", "C:\\Daten"},
        {"C:/Daten/Plan.pdf", "C:/Daten"},
        {"C:\\Plan.pdf", "C:\\"},
        {"/home/lehrer/Plan.pdf", "/home/lehrer"},
        {"/Plan.pdf", "/"},
        {"Plan.pdf", "."},
    };
    for (const auto& [path, folder] : cases) EXPECT_EQ(containingFolder(QString::fromUtf8(path)), QString::fromUtf8(folder)) << path;
}

TEST(FileLinks, FileExistsForFilesAndFolders) {
    TempDir dir;
    QFile f(dir.file(QStringLiteral("Plan.pdf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QDir(dir.path()).mkdir(QStringLiteral("Ordner"));
    EXPECT_TRUE(fileExists(dir.file(QStringLiteral("Plan.pdf"))).result());
    EXPECT_TRUE(fileExists(dir.file(QStringLiteral("Ordner"))).result());
    EXPECT_FALSE(fileExists(dir.file(QStringLiteral("fehlt.pdf"))).result());
}

TEST(FileLinks, LegalPagesAndWebAddresses) {
    EXPECT_EQ(imprintPage(QStringLiteral("https://example.org")), QUrl(QStringLiteral("https://example.org/impressum/")));
    EXPECT_EQ(privacyPolicyPage(QStringLiteral("https://example.org")), QUrl(QStringLiteral("https://example.org/datenschutz/")));
    // Called without an argument the page has a default base address, so only the path is
    // compared.
    EXPECT_EQ(imprintPage().path(), QStringLiteral("/impressum/"));
    EXPECT_TRUE(isWebAddress(imprintPage()));

    FakeLauncher launcher;
    openLegalPage(launcher, privacyPolicyPage());
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0], privacyPolicyPage());

    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/x", "mailto:a@b.de", "https://", "relativ/pfad"})
        EXPECT_FALSE(openWebAddress(launcher, QUrl(QString::fromUtf8(bad)))) << bad;
    // Still the one legal page from above: none of the six refusals reached the launcher.
    EXPECT_EQ(launcher.opened.size(), 1);
    // QUrl lower-cases the scheme as it parses, so HTTP counts as http.
    EXPECT_TRUE(openWebAddress(launcher, QUrl(QStringLiteral("HTTP://example.org/download"))));
}
