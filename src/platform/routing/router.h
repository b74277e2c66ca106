#pragma once

// A small router with nested navigation branches: every branch keeps its own page stack, routes
// carry path parameters (":name" segments), `go` replaces the target branch's stack with the pages
// of a location, `push` lays one page on top, and re-selecting a branch can reset it.
//
// A pushed page's future finishes when the page leaves its stack by any road (pop, back, a branch
// reset, a `go` that replaces it), so the pusher can refresh when it shows again. A page may hold a
// leave guard, asked before any road takes the page off its stack; a back guard is a leave guard that
// holds only back requests (`back`), also on a branch's root page, where nothing would be removed.

#include <QFuture>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

template <class T>
class QPromise;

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
    // Finishes when the pushed page leaves its stack; at once when the location is unknown.
    QFuture<void> push(const QString& location);
    // Closes the top page of the current branch (or the error page); false when nothing was open.
    bool pop();
    bool canPop() const;

    // What a back request did: refused by the top page's guard, closed a page, or found nothing to close.
    enum class BackResult { refused, popped, nothing };
    // A back request (a back button, the mouse's back button). The top page's guard is asked even on a
    // branch's root page, so a page can take back requests for its own steps; the error page always leaves.
    BackResult back();

    // The road that would take a page off its stack.
    enum class Road { back, pop, go, branchReset, close };
    // A page's leave guard, asked before a road takes the page off its stack (a back request: the top page,
    // also a root page), and before the window closes. True lets it go now; false keeps everything as it
    // is, and the guard holds `proceed`, the navigation that was asked for, to carry out once the teacher
    // agrees. A page on a branch that is not shown is shown first.
    using LeaveGuard = std::function<bool(Road road, const std::function<void()>& proceed)>;
    // One guard per page; an empty guard removes it. A page that leaves its stack loses it, a gone page
    // takes none.
    void setLeaveGuard(quint64 key, LeaveGuard guard);
    bool hasLeaveGuard(quint64 key) const { return leaveGuards_.contains(key); }
    // A guard that refuses back requests only, telling `refused` of each; every other road passes.
    static LeaveGuard backGuard(std::function<void()> refused);
    // Closing the window: true when no guarded page objects.
    bool mayClose(const std::function<void()>& proceed);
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
    // Emits `changed`, then finishes the pushes and drops the guards of pages no stack holds any more.
    void announce();
    bool onAnyStack(quint64 key) const;

    std::vector<PageEntry> pagesFor(const Match& m, const std::vector<PageEntry>& reuse);
    PageEntry entryFor(const Match::Step& step);

    std::vector<RouteConfig> branches_;
    std::vector<std::vector<PageEntry>> stacks_;
    int current_ = 0;
    std::optional<QString> error_;
    quint64 nextKey_ = 1;
    std::map<quint64, std::shared_ptr<QPromise<void>>> pushed_;
    // Asks the guards of the pages that `next` would drop; false when one refused.
    bool allowLeaving(const std::vector<std::vector<PageEntry>>& next, Road road, const std::function<void()>& proceed);
    // Closes the top page of the current branch after asking its guard; false when refused or at the root.
    bool popAs(Road road);
    std::map<quint64, LeaveGuard> leaveGuards_;
};

}  // namespace routing
