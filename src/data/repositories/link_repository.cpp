/*
 * Keeps the links of library lessons and week entries in stunden_links and opens them. A target is
 * checked twice: addWeb and addFile check it before the insert, and openLink checks the stored row
 * again before the launcher gets it. Inserts go through _add, later changes through _write, both
 * inside a database job. linksProvider reads through watchFor, so a write to the table refreshes
 * the list without the writing method having to announce it.
 */
#include "data/repositories/link_repository.h"

#include "data/repositories/format_error.h"
#include "data/repositories/live_stream.h"
#include "data/repositories/query_support.h"
#include "data/services/database/database_provider.h"
#include "data/services/links/file_links.h"

#include <QRegularExpression>
#include <QUrl>


using namespace Qt::StringLiterals;

// ---- Kinds, addresses and paths

QString LinkKind::key() const { return value_ == file ? u"datei"_s : u"web"_s; }

QString LinkKind::toString() const { return value_ == file ? u"LinkKind.file"_s : u"LinkKind.web"_s; }

LinkKind LinkKind::of(const QString& art) { return art == u"datei"_s ? file : web; }

// A text that already has a scheme gets no prefix: "mailto:x" keeps its own and is refused by the
// scheme test below, while "a.b/c" gets the https prefix and passes. Blanks around the text are
// trimmed; one inside it refuses the whole text.
std::optional<QString> webAddressOf(const QString& text) {
    static const QRegularExpression scheme(u"^[a-zA-Z][a-zA-Z0-9+.-]*:"_s);
    QString address = text.trimmed();
    if (address.isEmpty() || address.contains(u' ')) return std::nullopt;
    if (!scheme.match(address).hasMatch()) address.prepend(u"https://"_s);
    QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString lowerScheme = url.scheme().toLower();
    // The dot rules out one-word hosts such as "localhost" and addresses with no host.
    if ((lowerScheme != u"http"_s && lowerScheme != u"https"_s) || !url.host().contains(u'.')) return std::nullopt;
    url.setScheme(lowerScheme);
    return url.toString(QUrl::EncodeSpaces);  // a stored address never holds a blank, so it is accepted again
}

QString fileNameOf(const QString& path) { return splitLocalPath(path).name; }

QString folderOf(const QString& path) { return splitLocalPath(path).folder; }

QString StundenLinkRowView::label() const {
    if (!row_.titel.isEmpty()) return row_.titel;
    if (kind() == LinkKind::file) return fileNameOf(row_.ziel);
    const QUrl url(row_.ziel);
    if (!url.isValid() || url.host().isEmpty()) return row_.ziel;
    QString host = url.host();
    if (host.startsWith(u"www."_s)) host.remove(0, 4);
    return host;
}

bool openLink(SystemLauncher& launcher, const StundenLinkRow& link) {
    if (StundenLinkRowView(link).kind() == LinkKind::web) {
        const std::optional<QString> address = webAddressOf(link.ziel);
        return address && openWebAddress(launcher, QUrl(*address, QUrl::StrictMode));
    }
    // The path test comes first, so a refused path never reaches openFile; result() then waits for
    // the outcome.
    return isSafeLocalPath(link.ziel) && openFile(launcher, link.ziel).result();
}

// ---- The repository

LinkRepository::LinkRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

QList<StundenLinkRow> LinkRepository::loadFor(sql::Session& s, const ContentOwner& owner) const {
    return repo::ownedRows(s, db_->stundenLinks(), owner);
}

QFuture<QList<StundenLinkRow>> LinkRepository::loadFor(const ContentOwner& owner) const {
    // The job holds a copy of the repository, just the database pointer and the clock, so it does
    // not need this object to still exist. The database itself must outlive the job.
    return db_->run([self = *this, owner](sql::Session& s) { return self.loadFor(s, owner); });
}

std::unique_ptr<sql::LiveQuery<QList<StundenLinkRow>>> LinkRepository::watchFor(
    const ContentOwner& owner, std::function<void(const QList<StundenLinkRow>&)> onData,
    std::function<void(std::exception_ptr)> onError) const {
    return std::make_unique<sql::LiveQuery<QList<StundenLinkRow>>>(
        *db_, QStringList{u"stunden_links"_s}, [self = *this, owner](sql::Session& s) { return self.loadFor(s, owner); },
        std::move(onData), std::move(onError));
}

QString LinkRepository::_add(sql::Session& s, LinkKind kind, const ContentOwner& owner, const QString& target,
                             const QString& title) const {
    const QString id = repo::newId();
    // The owner's links are read in the same session as the insert, so the index comes from the
    // list the new row joins.
    StundenLinksCompanion row{.id = id, .updatedAt = clock_(), .art = kind.key(), .ziel = target, .titel = title,
                              .sortIndex = repo::nextSortIndex(loadFor(s, owner))};
    // Just one of the two owner columns is set; the other is left out of the insert.
    if (owner.isLesson)
        row.stundeId = owner.id;
    else
        row.wochenplanItemId = owner.id;
    s.insert(row);
    return id;
}

QFuture<QString> LinkRepository::addWeb(const QString& input, const ContentOwner& owner, const QString& title) const {
    return db_->run([self = *this, input, owner, title](sql::Session& s) {
        const std::optional<QString> address = webAddressOf(input);
        if (!address) throw repo::FormatError(u"Keine Webadresse"_s, input);
        return self._add(s, LinkKind::web, owner, *address, title.trimmed());
    });
}

QFuture<QString> LinkRepository::addFile(const QString& path, const ContentOwner& owner) const {
    return db_->run([self = *this, path, owner](sql::Session& s) {
        if (!isSafeLocalPath(path)) throw repo::FormatError(u"Kein lokaler Pfad"_s, path);
        // The path is stored as given, and the empty title makes label() show the file name.
        return self._add(s, LinkKind::file, owner, path, QString());
    });
}

void LinkRepository::_write(sql::Session& s, const QString& id, StundenLinksCompanion changes) const {
    // A stamp from the caller is kept: remove passes one so that both its columns hold the same
    // time.
    if (!changes.updatedAt.present()) changes.updatedAt = clock_();
    s.update(changes, u"id = ?"_s, {id});
}

QFuture<void> LinkRepository::rename(const QString& id, const QString& title) const {
    // A blank title is stored empty, which makes label() fall back to the file name or host.
    return db_->run([self = *this, id, title](sql::Session& s) { self._write(s, id, {.titel = title.trimmed()}); });
}

QFuture<void> LinkRepository::remove(const QString& id) const {
    return db_->run([self = *this, id](sql::Session& s) {
        const DateTime now = self.clock_();
        self._write(s, id, {.updatedAt = now, .deletedAt = now});
    });
}

QFuture<void> LinkRepository::restore(const QString& id) const {
    // The NULL has to be written explicitly: a deletedAt left out of the changes would leave the
    // removal stamp in place.
    return db_->run([self = *this, id](sql::Session& s) { self._write(s, id, {.deletedAt = repo::kNull}); });
}

// ---- Providers

const state::Provider<std::shared_ptr<LinkRepository>> linkRepositoryProvider{
    u"linkRepositoryProvider"_s, [](state::Ref& ref) {
        return std::make_shared<LinkRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const state::ProviderFamily<AsyncValue<QList<StundenLinkRow>>, ContentOwner> linksProvider{
    u"linksProvider"_s,
    [](state::Ref& ref, const ContentOwner& owner) {
        // The bound repository and owner leave open the two callbacks, which liveStream supplies.
        return repo::liveStream<QList<StundenLinkRow>>(
            ref, std::bind_front(&LinkRepository::watchFor, ref.watch(linkRepositoryProvider), owner),
            repo::StreamErrors::endStream);
    },
    state::Lifetime::autoDispose};
