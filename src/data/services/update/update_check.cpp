#include "data/services/update/update_check.h"

#include "build_config.h"
#include "data/services/links/file_links.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

int AppVersion::build() const {
    bool ok = false;
    const int n = buildNumber.trimmed().toInt(&ok);
    return ok ? n : 0;
}

QList<qint64> versionPieces(const QString& version) {
    QList<qint64> pieces;
    const QStringList parts = version.trimmed().split(QLatin1Char('.'));
    for (const QString& part : parts) {
        qsizetype n = 0;
        while (n < part.size() && part.at(n) >= QLatin1Char('0') && part.at(n) <= QLatin1Char('9')) ++n;
        bool ok = false;
        const qint64 value = part.left(n).toLongLong(&ok);
        pieces << (ok ? value : 0);
    }
    return pieces;
}

int compareVersions(const QString& versionA, qint64 buildA, const QString& versionB, qint64 buildB) {
    const QList<qint64> a = versionPieces(versionA);
    const QList<qint64> b = versionPieces(versionB);
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    if (buildA != buildB) return buildA < buildB ? -1 : 1;
    return 0;
}

QList<ReleaseNotes> notesFrom(const Json* notes, const QString& installedVersion) {
    QList<ReleaseNotes> all;
    if (notes && notes->is_array()) {
        for (const Json& element : *notes) {
            if (!element.is_object()) continue;
            const auto v = element.find("version");
            const auto p = element.find("points");
            if (v == element.end() || !v->is_string() || p == element.end() || !p->is_array()) continue;
            ReleaseNotes entry{json::qstr(*v), {}};
            for (const Json& point : *p) {
                if (!point.is_string()) continue;
                const QString text = json::qstr(point).trimmed();
                if (!text.isEmpty()) entry.points << text;
            }
            if (!entry.points.isEmpty()) all << entry;
        }
    }
    QList<ReleaseNotes> newer;
    for (const ReleaseNotes& n : all)
        if (compareVersions(n.version, 0, installedVersion, 0) > 0) newer << n;
    if (!newer.isEmpty()) return newer;
    if (!all.isEmpty()) return {all.first()};
    return {};
}

std::optional<AvailableUpdate> updateFrom(const QString& manifest, int installedBuild, const QString& installedVersion) {
    QString text = manifest;
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    Json root;
    try {
        root = json::parseLimited(text);
    } catch (const json::ParseError&) {
        return std::nullopt;
    }
    if (!root.is_object()) return std::nullopt;
    const auto version = root.find("version");
    const auto build = root.find("build");
    const auto page = root.find("page");
    if (version == root.end() || !version->is_string()) return std::nullopt;
    if (build == root.end() || !build->is_number_integer()) return std::nullopt;
    if (page == root.end() || !page->is_string()) return std::nullopt;

    const qint64 buildValue = build->is_number_unsigned() ? qint64(qMin<quint64>(build->get<quint64>(), quint64(INT64_MAX)))
                                                          : build->get<qint64>();
    if (compareVersions(json::qstr(*version), buildValue, installedVersion, installedBuild) <= 0) return std::nullopt;

    // The download page is opened with the system's handler: only web addresses qualify.
    const QUrl pageUrl(json::qstr(*page), QUrl::StrictMode);
    if (!isWebAddress(pageUrl)) return std::nullopt;

    const auto notes = root.find("notes");
    return AvailableUpdate{json::qstr(*version), notesFrom(notes == root.end() ? nullptr : &*notes, installedVersion), pageUrl};
}

const state::Provider<AppVersion> appVersionProvider{
    QStringLiteral("appVersionProvider"),
    [](state::Ref&) { return AppVersion{QStringLiteral(MIRVO_APP_VERSION), QStringLiteral(MIRVO_APP_BUILD)}; }};

const state::Provider<UpdateCheckConfig> updateCheckConfigProvider{
    QStringLiteral("updateCheckConfigProvider"),
    [](state::Ref&) { return UpdateCheckConfig{QUrl(QStringLiteral(MIRVO_WEB_HOST "/download/version.json")), 10'000}; }};

namespace {

void skipped(const QString& error) { qDebug().noquote() << QStringLiteral("Updateprüfung übersprungen: ") + error; }

}  // namespace

const state::Provider<UpdateCheckState> availableUpdateProvider{
    QStringLiteral("availableUpdateProvider"), [](state::Ref& ref) {
        const AppVersion installed = ref.read(appVersionProvider);
        const UpdateCheckConfig config = ref.read(updateCheckConfigProvider);

        auto manager = std::make_shared<QNetworkAccessManager>();
        QNetworkRequest request(config.manifest);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = manager->get(request);
        auto timer = std::make_shared<QTimer>();
        timer->setSingleShot(true);
        auto timedOut = std::make_shared<bool>(false);
        QObject::connect(timer.get(), &QTimer::timeout, reply, [reply, timedOut] {
            *timedOut = true;
            reply->abort();
        });
        timer->start(config.timeoutMs);

        const auto alive = ref.aliveFlag();
        state::Ref* self = &ref;
        QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
            timer->stop();
            reply->deleteLater();
            std::optional<AvailableUpdate> update;
            try {
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                if (*timedOut) {
                    skipped(QStringLiteral("keine Antwort nach %1 s").arg(config.timeoutMs / 1000.0));
                } else if (status.isValid() && status.toInt() != 200) {
                    // A well-formed answer without a manifest: nothing to offer.
                } else if (reply->error() != QNetworkReply::NoError) {
                    skipped(reply->errorString());
                } else {
                    QStringDecoder decoder(QStringDecoder::Utf8);
                    const QString text = decoder.decode(reply->readAll());
                    if (decoder.hasError()) {
                        skipped(QStringLiteral("Antwort ist kein gültiges UTF-8"));
                    } else {
                        update = updateFrom(text, installed.build(), installed.version);
                    }
                }
            } catch (const std::exception& e) {
                skipped(QString::fromUtf8(e.what()));
                update.reset();
            }
            if (*alive) self->setSelf(UpdateCheckState::data(update));
        });
        ref.onDispose([manager, reply = QPointer<QNetworkReply>(reply), timer] {
            timer->stop();
            if (reply) {
                reply->disconnect();
                reply->abort();
                reply->deleteLater();
            }
        });
        return UpdateCheckState::loading();
    }};
