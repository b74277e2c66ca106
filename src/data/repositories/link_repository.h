#pragma once

#include "data/repositories/content_owner.h"
#include "data/services/database/app_database.h"
#include "platform/sql/live_query.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class SystemLauncher;

// The kind of a lesson's link; stunden_links.art stores its key.
class LinkKind {
public:
    enum Value { file, web };

    constexpr LinkKind(Value value) : value_(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Value() const { return value_; }  // NOLINT(google-explicit-constructor)

    // "datei" or "web".
    QString key() const;
    // "LinkKind.file"
    QString toString() const;
    // Exactly "datei" is a file; anything else reads as a web link.
    static LinkKind of(const QString& art);

private:
    Value value_;
};

// The web address the text stands for (http or https, a host with a dot, "https://" put in front of a text
// without scheme), written out normalised; none for anything else.
std::optional<QString> webAddressOf(const QString& text);
// The last component of a file path, and everything before it (Windows or POSIX rules, chosen per path).
QString fileNameOf(const QString& path);
QString folderOf(const QString& path);

// How the link list shows a stored link.
class StundenLinkRowView {
public:
    explicit StundenLinkRowView(const StundenLinkRow& row) : row_(row) {}
    LinkKind kind() const { return LinkKind::of(row_.art); }
    // The title; without one a file's name, or a web address's host without a leading "www." (the stored
    // target when it has no host).
    QString label() const;

private:
    const StundenLinkRow& row_;
};

// Opens a stored link, whose target came from anywhere (sync, backup, import): a web link only when its
// target is still a web address, through the browser; a file link only when its path is local, as a file
// address for the system's handler. False when refused or not opened.
bool openLink(SystemLauncher& launcher, const StundenLinkRow& link);

// The "Dateien & Links" of library lessons and week entries. Stateless; each operation is one job.
class LinkRepository {
public:
    LinkRepository(AppDatabase& db, Clock clock);

    QFuture<QList<StundenLinkRow>> loadFor(const ContentOwner& owner) const;
    // The owner's live links now and after every write to stunden_links.
    std::unique_ptr<sql::LiveQuery<QList<StundenLinkRow>>> watchFor(const ContentOwner& owner,
                                                                     std::function<void(const QList<StundenLinkRow>&)> onData,
                                                                     std::function<void(std::exception_ptr)> onError) const;
    // The new link's id; fails with repo::FormatError ("Keine Webadresse") before writing anything.
    QFuture<QString> addWeb(const QString& input, const ContentOwner& owner, const QString& title) const;
    // The new link's id; fails with repo::FormatError ("Kein lokaler Pfad") for a network or empty path.
    QFuture<QString> addFile(const QString& path, const ContentOwner& owner) const;
    QFuture<void> rename(const QString& id, const QString& title) const;
    QFuture<void> remove(const QString& id) const;
    // Takes a removal back, whatever its stamp; the link keeps its place.
    QFuture<void> restore(const QString& id) const;

    // ---- Inside a job
    QList<StundenLinkRow> loadFor(sql::Session& s, const ContentOwner& owner) const;
    // Inserts after the owner's live links.
    QString _add(sql::Session& s, LinkKind kind, const ContentOwner& owner, const QString& target, const QString& title) const;
    // Updates the link (whatever its deleted_at) with the changes and updated_at = now.
    void _write(sql::Session& s, const QString& id, StundenLinksCompanion changes) const;

private:
    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<LinkRepository>> linkRepositoryProvider;
// The owner's live links while anything watches them; a failed read ends the stream with that error.
extern const state::ProviderFamily<AsyncValue<QList<StundenLinkRow>>, ContentOwner> linksProvider;
