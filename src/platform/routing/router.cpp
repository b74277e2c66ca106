/*
 * Resolves locations against a tree of route patterns and keeps one page stack per branch. Where a
 * navigation may drop pages, it describes the wanted stacks first, asks the leave guards of the
 * pages missing from them, and changes the real stacks only when none refuses. Pushing only adds a
 * page, so it asks nobody. Committed stack changes end in announce(), which tells listeners first
 * and then clears up after the keys that are gone. An unknown location leaves the stacks as they
 * are and only sets the error state.
 */
#include "platform/routing/router.h"

#include <QPromise>

#include <algorithm>
#include <QUrl>

#include <stdexcept>

namespace routing {

namespace {

// Empty parts are skipped, so "/a//b/" and "a/b" give the same two segments and "/" gives none.
QStringList segmentsOf(const QString& path) {
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts;
}

// Cuts at whichever mark comes first: "/a?x#y" and "/a#y?x" both give "/a".
QString pathOnly(const QString& location) {
    qsizetype end = location.size();
    for (QChar c : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype i = location.indexOf(c);
        if (i >= 0 && i < end) end = i;
    }
    return location.left(end);
}

// Matches `route` against segments[from..]; appends the steps of the deepest full match.
bool matchRoute(const RouteConfig& route, const QStringList& segments, qsizetype from, const QString& base,
                QVariantMap params, std::vector<Match::Step>& out) {
    const QStringList pattern = segmentsOf(route.path);
    if (from + pattern.size() > segments.size()) return false;
    QString location = base;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString& want = pattern[i];
        const QString& have = segments[from + i];
        if (want.startsWith(QLatin1Char(':'))) {
            const QString decoded = QUrl::fromPercentEncoding(have.toUtf8());
            if (decoded.isEmpty()) return false;
            params.insert(want.mid(1), decoded);
        } else if (want != have) {
            return false;
        }
        // Keeps the segment still encoded, so the location can be matched again; only `params`
        // holds decoded text.
        location += QLatin1Char('/') + have;
    }
    const qsizetype next = from + pattern.size();
    out.push_back({&route, location, params});
    if (next == segments.size()) return true;
    // The first child that matches to the end wins, so order matters: with ":id" listed before
    // "new", the segment "new" is taken as an id.
    for (const RouteConfig& child : route.children) {
        if (matchRoute(child, segments, next, location, params, out)) return true;
    }
    // Takes back this route's own step, so the next sibling starts from the steps of its ancestors
    // alone.
    out.pop_back();
    return false;
}

}  // namespace

Router::Router(std::vector<RouteConfig> branches, const QString& initialLocation, QObject* parent)
    : QObject(parent), branches_(std::move(branches)) {
    if (branches_.empty()) throw std::invalid_argument("Router needs at least one branch");
    stacks_.resize(branches_.size());
    for (size_t b = 0; b < branches_.size(); ++b) {
        const auto m = match(branches_[b].path);
        if (!m) throw std::invalid_argument("Branch root does not match its own path");
        // Each stack gets its root page before the first go(), so top() has a page even when the
        // initial location is unknown.
        stacks_[b] = pagesFor(*m, {});
    }
    go(initialLocation);
}

Router::~Router() = default;

std::optional<Match> Router::match(const QString& location) const {
    const QStringList segments = segmentsOf(pathOnly(location));
    if (segments.isEmpty()) return std::nullopt;
    for (size_t b = 0; b < branches_.size(); ++b) {
        std::vector<Match::Step> steps;
        if (matchRoute(branches_[b], segments, 0, QString(), {}, steps)) return Match{int(b), std::move(steps)};
    }
    return std::nullopt;
}

// Each call uses up a key, also for entries pagesFor() throws away, so keys are unique but may
// have gaps.
PageEntry Router::entryFor(const Match::Step& step) {
    PageEntry e;
    e.key = nextKey_++;
    e.page = step.route->page;
    e.location = step.location;
    e.arguments = step.route->arguments ? step.route->arguments(step.params) : step.params;
    return e;
}

// Keeps the old entries, keys included, as far as the two stacks agree from the root. Going from
// /a, /a/1 to /a, /a/2 keeps the first page and makes the second new. After the first difference
// everything above is new.
std::vector<PageEntry> Router::pagesFor(const Match& m, const std::vector<PageEntry>& reuse) {
    std::vector<PageEntry> pages;
    bool sameSoFar = true;
    for (size_t i = 0; i < m.steps.size(); ++i) {
        PageEntry fresh = entryFor(m.steps[i]);
        if (sameSoFar && i < reuse.size() && reuse[i].location == fresh.location && reuse[i].page == fresh.page) {
            pages.push_back(reuse[i]);
        } else {
            sameSoFar = false;
            pages.push_back(std::move(fresh));
        }
    }
    return pages;
}

// An unknown location becomes the error state; a known one clears it.
std::optional<Match> Router::matchOrFail(const QString& location) {
    auto m = match(location);
    if (!m) {
        // Failure emits `changed` here because go() and push() return at once without announcing.
        error_ = location;
        emit changed();
    } else {
        error_.reset();
    }
    return m;
}

void Router::go(const QString& location) {
    const auto m = matchOrFail(location);
    if (!m) return;
    auto next = stacks_;
    next[size_t(m->branch)] = pagesFor(*m, stacks_[size_t(m->branch)]);
    // A held `proceed` runs go() from the start, so it works on the stacks of that later moment
    // and asks the guards again.
    if (!allowLeaving(next, Road::go, [this, location] { go(location); })) return;
    stacks_ = std::move(next);
    current_ = m->branch;
    announce();
}

bool Router::allowLeaving(const std::vector<std::vector<PageEntry>>& next, Road road,
                          const std::function<void()>& proceed) {
    for (int b = 0; b < branchCount(); ++b) {
        for (const PageEntry& e : stacks_[size_t(b)]) {
            const auto guard = leaveGuards_.find(e.key);
            if (guard == leaveGuards_.end()) continue;
            const auto& kept = next[size_t(b)];
            // A page counts as leaving when its key is missing from the same branch in `next`,
            // whatever its position.
            if (std::any_of(kept.begin(), kept.end(), [&](const PageEntry& k) { return k.key == e.key; })) continue;
            // This switch stays in place when the guard then refuses.
            if (b != current_ || error_) {
                error_.reset();
                current_ = b;
                announce();
            }
            const LeaveGuard ask = guard->second;  // the guard may remove itself while it answers
            if (!ask(road, proceed)) return false;
        }
    }
    return true;
}

// A page must already be on a stack when its guard is set; for an unknown key the call only
// erases.
void Router::setLeaveGuard(quint64 key, LeaveGuard guard) {
    if (guard && onAnyStack(key)) leaveGuards_[key] = std::move(guard);
    else leaveGuards_.erase(key);
}

Router::LeaveGuard Router::backGuard(std::function<void()> refused) {
    return [refused = std::move(refused)](Road road, const std::function<void()>&) {
        if (road != Road::back) return true;
        if (refused) refused();
        return false;
    };
}

bool Router::mayClose(const std::function<void()>& proceed) {
    // Empty stacks make every page count as leaving, but nothing is removed here.
    return allowLeaving(std::vector<std::vector<PageEntry>>(stacks_.size()), Road::close, proceed);
}

QFuture<void> Router::push(const QString& location) {
    const auto m = matchOrFail(location);
    if (!m) return QtFuture::makeReadyFuture();
    current_ = m->branch;
    // Only the deepest step is laid on the stack; its parent pages are not added.
    PageEntry entry = entryFor(m->steps.back());
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    // Must come before the entry is moved into the stack, and before announce() looks for finished
    // pushes.
    pushed_.emplace(entry.key, std::move(promise));
    stacks_[size_t(current_)].push_back(std::move(entry));
    announce();
    return done;
}

bool Router::onAnyStack(quint64 key) const {
    for (const auto& stack : stacks_)
        for (const auto& e : stack)
            if (e.key == key) return true;
    return false;
}

void Router::announce() {
    emit changed();
    for (auto it = leaveGuards_.begin(); it != leaveGuards_.end();)
        it = onAnyStack(it->first) ? std::next(it) : leaveGuards_.erase(it);
    // Finished after the change is out, so an awaiting page already sees the stack it is shown on.
    std::vector<std::shared_ptr<QPromise<void>>> gone;
    for (auto it = pushed_.begin(); it != pushed_.end();) {
        if (onAnyStack(it->first)) {
            ++it;
        } else {
            gone.push_back(std::move(it->second));
            it = pushed_.erase(it);
        }
    }
    // finish() can run continuations that navigate again, so `pushed_` is completely swept before
    // the first call.
    for (auto& p : gone) p->finish();
}

Router::BackResult Router::back() {
    if (error_) {
        pop();
        return BackResult::popped;
    }
    if (stacks_[size_t(current_)].size() > 1) return popAs(Road::back) ? BackResult::popped : BackResult::refused;
    // A root page is asked too: it may take the request for a step of its own.
    const auto guard = leaveGuards_.find(top().key);
    if (guard == leaveGuards_.end()) return BackResult::nothing;
    const LeaveGuard ask = guard->second;
    // Even when the guard agrees, a root page stays, hence `nothing` and not `popped`.
    return ask(Road::back, [this] { back(); }) ? BackResult::nothing : BackResult::refused;
}

bool Router::canPop() const { return error_.has_value() || stacks_[size_t(current_)].size() > 1; }

bool Router::pop() {
    if (error_) {
        error_.reset();
        emit changed();
        return true;
    }
    return popAs(Road::pop);
}

// False means either a root page or a refusal. The retry keeps the road, so a refused back request
// comes back to the guard as one.
bool Router::popAs(Road road) {
    if (stacks_[size_t(current_)].size() <= 1) return false;
    auto next = stacks_;
    next[size_t(current_)].pop_back();
    if (!allowLeaving(next, road, [this, road] { road == Road::back ? void(back()) : void(pop()); })) return false;
    stacks_[size_t(current_)].pop_back();
    announce();
    return true;
}

void Router::goBranch(int index, bool initialLocation) {
    if (index < 0 || index >= branchCount()) return;
    if (initialLocation) {
        // Dereferenced unchecked below: the constructor has already thrown for a branch whose path
        // matches nothing.
        const auto m = match(branches_[size_t(index)].path);
        auto next = stacks_;
        next[size_t(index)] = pagesFor(*m, stacks_[size_t(index)]);
        if (!allowLeaving(next, Road::branchReset, [this, index] { goBranch(index, true); })) return;
        stacks_ = std::move(next);
    }
    error_.reset();
    current_ = index;
    announce();
}

QString Router::location() const {
    if (error_) return *error_;
    return top().location;
}

}  // namespace routing
