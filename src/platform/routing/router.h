#pragma once

// A small router with nested navigation branches: every branch keeps its own page stack, routes
// carry path parameters (":name" segments), `go` replaces the target branch's stack with the pages
// of a location, `push` lays one page on top, and re-selecting a branch can reset it.

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace routing {

// One route: a path pattern (absolute for a branch root, relative for a child) and the page it
// shows. `arguments` turns the decoded path parameters into the page's arguments (default: the
// parameters themselves).
struct RouteConfig {
    QString path;
    QString page;
    std::vector<RouteConfig> children;
    std::function<QVariantMap(const QVariantMap& params)> arguments;
};

// One page on a branch stack.
struct PageEntry {
    quint64 key = 0;         // stays the same while the page stays, so views keep its state
    QString page;
    QString location;        // the full path that shows this page on top
    QVariantMap arguments;

    bool operator==(const PageEntry&) const = default;
};

// What a location resolves to.
struct Match {
    int branch = -1;
    struct Step {
        const RouteConfig* route;
        QString location;
        QVariantMap params;  // decoded parameters collected up to this step
    };
    std::vector<Step> steps;  // root route first
};

class Router : public QObject {
    Q_OBJECT
public:
    // Each branch is one root route; its initial location is the root's path.
    Router(std::vector<RouteConfig> branches, const QString& initialLocation, QObject* parent = nullptr);
    ~Router() override;

    // Splits off query and fragment and resolves the path; nothing when no route matches.
    std::optional<Match> match(const QString& location) const;
    std::optional<Match> matchOrFail(const QString& location);

    void go(const QString& location);
    void push(const QString& location);
    // Closes the top page of the current branch (or the error page); false when nothing was open.
    bool pop();
    bool canPop() const;
    // Shows branch `index`; with `initialLocation` the branch is reset to its first page.
    void goBranch(int index, bool initialLocation);

    int branchCount() const { return int(branches_.size()); }
    int currentBranch() const { return current_; }
    const std::vector<PageEntry>& stack(int branch) const { return stacks_.at(size_t(branch)); }
    const PageEntry& top() const { return stacks_.at(size_t(current_)).back(); }

    // The location shown now: the top page's path, or the unmatched location while the error page shows.
    QString location() const;
    bool isError() const { return error_.has_value(); }
    QString errorLocation() const { return error_.value_or(QString()); }

signals:
    void changed();

private:
    std::vector<PageEntry> pagesFor(const Match& m, const std::vector<PageEntry>& reuse);
    PageEntry entryFor(const Match::Step& step);

    std::vector<RouteConfig> branches_;
    std::vector<std::vector<PageEntry>> stacks_;
    int current_ = 0;
    std::optional<QString> error_;
    quint64 nextKey_ = 1;
};

}  // namespace routing
