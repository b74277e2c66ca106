/*
 * Checks the update check in two layers. The first tests feed text straight into versionPieces,
 * compareVersions and updateFrom, with no network, and cover number parsing, the choice between
 * offer and no offer, and which release notes are kept. The last test runs the whole path: a
 * LocalHttpServer answers, runCheck overrides the version and config providers, and the state of
 * availableUpdateProvider is awaited. That test also swaps in a message handler, so that it can
 * tell answers that stay silent from failures that leave a debug line.
 */
#include "data/services/update/update_check.h"
#include "local_http_server.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds the JSON by pasting the arguments in raw. The caller therefore supplies valid JSON
// literals for build, page and notes, quotes included; this is what lets a case pass null, 31.0 or
// "\"31\"" as the build. Only version is quoted here.
QString manifest(const char* version, const char* build, const char* page = "\"https://example.org/download/\"",
                 const char* notes = nullptr) {
    QString s = QStringLiteral("{\"version\": \"%1\", \"build\": %2, \"page\": %3").arg(QString::fromUtf8(version), QString::fromUtf8(build),
                                                                                         QString::fromUtf8(page));
    if (notes) s += QStringLiteral(", \"notes\": ") + QString::fromUtf8(notes);
    return s + QLatin1Char('}');
}

}  // namespace

TEST(UpdateCheck, VersionPiecesAndComparison) {
    EXPECT_EQ(versionPieces(QStringLiteral("1.10.3")), QList<qint64>({1, 10, 3}));
    EXPECT_EQ(versionPieces(QStringLiteral("2.0-beta")), QList<qint64>({2, 0}));
    EXPECT_EQ(versionPieces(QStringLiteral("2.1b")), QList<qint64>({2, 1}));
    // Surrounding spaces are ignored, and a piece that does not start with a digit counts as 0
    // without ending the list.
    EXPECT_EQ(versionPieces(QStringLiteral(" 3.x.7 ")), QList<qint64>({3, 0, 7}));
    EXPECT_EQ(versionPieces(QStringLiteral("")), QList<qint64>({0}));
    // A piece too large for qint64 becomes 0 rather than wrapping round.
    EXPECT_EQ(versionPieces(QStringLiteral("1.99999999999999999999999")), QList<qint64>({1, 0}));

    struct Case {
        const char* a;
        int buildA;
        const char* b;
        int buildB;
        int sign;
    };
    // Version pieces decide first and the build only breaks a tie, so 1.3+0 beats 1.2.9+99.
    // Missing pieces count as 0: 1.2 and 1.2.0 are equal, and then build 4 loses to 5.
    const std::vector<Case> cases = {
        {"1.4.10", 1, "1.4.2", 30, 1},  // numbers, not text
        {"1.4.2", 31, "1.4.2", 30, 1},  // same version, higher build
        {"1.4.2", 30, "1.4.2", 30, 0},
        {"1.2", 5, "1.2.0", 5, 0},
        {"1.2", 4, "1.2.0", 5, -1},
        {"1.3", 0, "1.2.9", 99, 1},
        {"0.9", 100, "1.0", 1, -1},
    };
    for (const auto& c : cases) {
        const int r = compareVersions(QString::fromUtf8(c.a), c.buildA, QString::fromUtf8(c.b), c.buildB);
        // Reduces the result to -1, 0 or 1, since only its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << "+" << c.buildA << " vs " << c.b << "+" << c.buildB;
    }
}

TEST(UpdateCheck, ManifestsAgainstInstalledVersion) {
    const QString installed = QStringLiteral("1.4.2");
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> version;  // the offered version, or none
    };
    // Each text is judged against the installed 1.4.2 with build 30. The build must be a JSON
    // integer and the page an absolute web address; a manifest that breaks either rule gives no
    // offer, however new its version is.
    const std::vector<Case> cases = {
        {"higher build", manifest("1.4.2", "31"), QStringLiteral("1.4.2")},
        {"same build", manifest("1.4.2", "30"), std::nullopt},
        {"numeric compare", manifest("1.4.10", "1"), QStringLiteral("1.4.10")},
        {"older", manifest("1.3.9", "99"), std::nullopt},
        {"byte-order mark", QChar(0xFEFF) + manifest("1.5", "1"), QStringLiteral("1.5")},
        {"build as text", manifest("1.5", "\"31\""), std::nullopt},
        {"build as real", manifest("1.5", "31.0"), std::nullopt},
        {"build null", manifest("1.5", "null"), std::nullopt},
        {"version missing", QStringLiteral("{\"build\": 40, \"page\": \"https://example.org/\"}"), std::nullopt},
        {"page missing", QStringLiteral("{\"version\": \"2.0\", \"build\": 40}"), std::nullopt},
        {"not json", QStringLiteral("<html>Wartung</html>"), std::nullopt},
        {"not an object", QStringLiteral("[1, 2]"), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"file page", manifest("2.0", "1", "\"file:///C:/Windows/system32/calc.exe\""), std::nullopt},
        {"script page", manifest("2.0", "1", "\"javascript:alert(1)\""), std::nullopt},
        {"relative page", manifest("2.0", "1", "\"download\""), std::nullopt},
        {"http page", manifest("2.0", "1", "\"http://example.org/x\""), QStringLiteral("2.0")},
    };
    for (const auto& c : cases) {
        const auto u = updateFrom(c.text, 30, installed);
        EXPECT_EQ(u.has_value(), c.version.has_value()) << c.name;
        // A mismatch in presence has already been reported above, so the versions are compared
        // only when both exist.
        if (u && c.version) {
            EXPECT_EQ(u->version, *c.version) << c.name;
        }
    }
    const auto u = updateFrom(manifest("2.0", "1"), 30, installed);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->page, QUrl(QStringLiteral("https://example.org/download/")));
    // A manifest without notes is still a full offer and simply has an empty list.
    EXPECT_TRUE(u->notes.isEmpty());
}

TEST(UpdateCheck, ReleaseNotesForTheInstalledVersion) {
    auto notesOf = [](const char* notes) {
        const auto u = updateFrom(manifest("1.5", "1", "\"https://example.org/\"", notes), 30, QStringLiteral("1.4.2"));
        // The marker entry keeps a rejected manifest from looking like an accepted one with no
        // notes, which several cases below expect.
        return u ? u->notes : QList<ReleaseNotes>{{QStringLiteral("kein Update"), {}}};
    };
    // Only entries newer than the installed 1.4.2 remain, so 1.4.1 goes. Points are trimmed and
    // blank ones dropped, which leaves just "Neu".
    EXPECT_EQ(notesOf(R"([{"version": "1.4.3", "points": [" Neu ", "", "  "]}, {"version": "1.4.1", "points": ["Alt"]}])"),
              QList<ReleaseNotes>({{QStringLiteral("1.4.3"), {QStringLiteral("Neu")}}}));
    // With no entry newer than the installed version, one older entry is still shown: 1.4.1, which
    // is both the first and the newest here.
    EXPECT_EQ(notesOf(R"([{"version": "1.4.1", "points": ["Alt"]}, {"version": "1.3", "points": ["Älter"]}])"),
              QList<ReleaseNotes>({{QStringLiteral("1.4.1"), {QStringLiteral("Alt")}}}));
    // An entry whose points are all blank disappears as a whole.
    EXPECT_EQ(notesOf(R"([{"version": "1.5", "points": [" ", ""]}])"), QList<ReleaseNotes>());
    // Malformed entries are skipped one by one without losing the rest: a numeric version, a bare
    // string and points that are no array. Within 1.7 the number 3 is dropped and the text stays.
    EXPECT_EQ(notesOf(R"([{"version": 15, "points": ["x"]}, "Text", {"version": "1.6", "points": "x"},
                          {"version": "1.7", "points": [3, "Sieben"]}])"),
              QList<ReleaseNotes>({{QStringLiteral("1.7"), {QStringLiteral("Sieben")}}}));
    EXPECT_EQ(notesOf(R"({"version": "1.5"})"), QList<ReleaseNotes>());
}

namespace {

// Global because a Qt message handler is a plain function and cannot capture anything.
QStringList g_debugLines;
void collect(QtMsgType, const QMessageLogContext&, const QString& message) { g_debugLines << message; }

// Runs one check in a container of its own, so no result carries over from an earlier call. The
// listener keeps the newest state in last, and the first state must already have arrived as
// loading when listen returns.
UpdateCheckState runCheck(const QUrl& manifest, int timeoutMs = 3000) {
    state::ProviderContainer container({
        appVersionProvider.overrideWithValue(AppVersion{QStringLiteral("1.4.2"), QStringLiteral("30")}),
        updateCheckConfigProvider.overrideWithValue(UpdateCheckConfig{manifest, timeoutMs}),
    });
    std::optional<UpdateCheckState> last;
    auto sub = container.listen<UpdateCheckState>(availableUpdateProvider, [&](const UpdateCheckState& s) { last = s; }, true);
    EXPECT_TRUE(last && last->isLoading());
    // Waits 5 s longer than the check's own timeout, so that the check can report its timeout
    // first: 300 ms gives a limit of 5300 ms. qWait keeps the event loop running, which the
    // network replies need.
    QDeadlineTimer deadline(timeoutMs + 5000);
    while (last->isLoading() && !deadline.hasExpired()) QTest::qWait(10);
    return *last;
}

}  // namespace

TEST(UpdateCheck, AsksTheHostAndFailsQuietly) {
    LocalHttpServer server;
    server.bodies[QStringLiteral("/download/version.json")] =
        "\xEF\xBB\xBF" + manifest("1.5.0", "1", "\"https://example.org/neu\"").toUtf8();
    server.bodies[QStringLiteral("/kaputt")] = "{\"version\": ";
    server.bodies[QStringLiteral("/ftp")] = manifest("1.5.0", "1", "\"ftp://example.org/neu\"").toUtf8();
    server.bodies[QStringLiteral("/gleich")] = manifest("1.4.2", "30").toUtf8();
    // The lone byte E4 is "ä" in Latin-1 but invalid as UTF-8. The rest is a good offer, so only
    // the decoding can make this one fail.
    server.bodies[QStringLiteral("/latin1")] = "{\"version\": \"1.5\", \"build\": 1, \"page\": \"https://example.org/\", \"x\": \"\xE4\"}";

    g_debugLines.clear();
    const auto previous = qInstallMessageHandler(collect);

    const UpdateCheckState found = runCheck(server.url(QStringLiteral("/download/version.json")));
    ASSERT_TRUE(found.hasValue());
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(found.value()->version, QStringLiteral("1.5.0"));
    EXPECT_EQ(found.value()->page, QUrl(QStringLiteral("https://example.org/neu")));

    // Answers without a newer version: no update and no debug line.
    for (const char* path : {"/kaputt", "/ftp", "/gleich", "/404"}) {
        const UpdateCheckState s = runCheck(server.url(QString::fromUtf8(path)));
        ASSERT_TRUE(s.hasValue()) << path;
        EXPECT_FALSE(s.value().has_value()) << path;
    }
    // Must come before the failing checks below, which add lines to the same list.
    EXPECT_TRUE(g_debugLines.isEmpty()) << g_debugLines.join(QLatin1Char('\n')).toStdString();

    // Failures of the check itself: no update, one debug line each.
    const UpdateCheckState slow = runCheck(server.url(QStringLiteral("/schweigt")), 300);
    EXPECT_TRUE(slow.hasValue() && !slow.value().has_value());
    const UpdateCheckState badBytes = runCheck(server.url(QStringLiteral("/latin1")));
    EXPECT_TRUE(badBytes.hasValue() && !badBytes.value().has_value());
    // Listening on port 0 lets the system choose a free port; once closed, nothing listens there
    // and the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    const UpdateCheckState refused = runCheck(QUrl(QStringLiteral("http://127.0.0.1:%1/download/version.json").arg(port)));
    EXPECT_TRUE(refused.hasValue() && !refused.value().has_value());

    qInstallMessageHandler(previous);
    // One line each for the timeout, the undecodable bytes and the refused connection.
    ASSERT_EQ(g_debugLines.size(), 3) << g_debugLines.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : g_debugLines)
        EXPECT_TRUE(line.startsWith(QStringLiteral("Updateprüfung übersprungen: "))) << line.toStdString();
}
