/*
 * Builds provider values on first use, caches them in an Element per provider and records which
 * element uses which. A change by assign or invalidate runs through these links: listeners are
 * called with the new value, and dependents are disposed and, if someone listens to them, built
 * again. Values of auto-dispose providers are dropped once neither a listener nor a dependent is
 * left. An Element itself stays in the container when its value goes, so the links and callbacks
 * can hold plain pointers to it.
 */
#include "platform/state/provider.h"

#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace state {

// The state of one provider within one container. dependencies and dependents mirror each other
// across two elements, so code that changes one side has to keep the other in step.
struct Element {
    const ProviderBase* provider = nullptr;
    std::shared_ptr<void> value;  // null while not built
    std::unique_ptr<Ref> ref;
    std::vector<std::function<void()>> disposers;
    std::set<Element*> dependencies;
    std::set<Element*> dependents;
    // Ordered by id, and ids only grow, so listeners are called in the order they were added.
    std::map<quint64, std::function<void(const std::shared_ptr<void>&)>> listeners;
    quint64 nextListenerId = 0;
    quint64 createdAt = 0;
    bool building = false;
    // Each build makes a new flag and disposal sets it to false. Whoever kept the flag of an
    // earlier build can thus tell that its value is gone, even after a rebuild.
    std::shared_ptr<bool> alive;
};

ProviderContainer::ProviderContainer(std::vector<Override> overrides)
    : overrides_(std::move(overrides)), releaseContext_(std::make_unique<QObject>()) {}

ProviderContainer::~ProviderContainer() {
    // Set before anything is disposed: disposers may drop subscriptions or assign values, and both
    // must then leave the elements alone.
    disposing_ = true;
    std::vector<Element*> built;
    for (auto& [p, e] : elements_)
        if (e->value) built.push_back(e.get());
    // Newest first, so users go before what they use. createdAt is set when a build ends: if A
    // builds B on the way, B gets 1 and A gets 2, and A is disposed first.
    std::sort(built.begin(), built.end(), [](Element* a, Element* b) { return a->createdAt > b->createdAt; });
    for (Element* e : built) disposeValue(e);
}

Element* ProviderContainer::elementFor(const ProviderBase& p) {
    // Keyed by the provider's address, which is also kept in the element, so a provider object
    // must outlive the container.
    auto& slot = elements_[&p];
    if (!slot) {
        slot = std::make_unique<Element>();
        slot->provider = &p;
        slot->ref.reset(new Ref(*this, slot.get()));
    }
    return slot.get();
}

bool ProviderContainer::exists(const ProviderBase& p) const {
    auto it = elements_.find(&p);
    return it != elements_.end() && it->second->value != nullptr;
}

void ProviderContainer::build(Element* e) {
    // A second call while the flag is set means the provider asked for itself, directly or through
    // others; without this the recursion would not end.
    if (e->building) throw std::logic_error("Provider depends on itself: " + e->provider->name().toStdString());
    e->building = true;
    e->alive = std::make_shared<bool>(true);
    try {
        const Override* found = nullptr;
        // The first match in the list wins, whether it names this very provider or its whole
        // family.
        for (const auto& o : overrides_) {
            if (o.target == e->provider || (e->provider->family() && o.target == e->provider->family())) {
                found = &o;
                break;
            }
        }
        auto value = found ? found->create(*e->ref, *e->provider) : e->provider->create(*e->ref);
        // A stream provider may have delivered during its own build; the later value wins.
        if (!e->value) e->value = std::move(value);
    } catch (...) {
        e->building = false;
        // Runs the disposers registered before the failure and removes the links made so far, so
        // the next read starts afresh.
        disposeValue(e);
        throw;
    }
    e->building = false;
    e->createdAt = ++sequence_;
}

std::shared_ptr<void> ProviderContainer::valueOf(const ProviderBase& p, Element* dependent) {
    Element* e = elementFor(p);
    if (!e->value) build(e);
    // The link is made only after a successful build. A build that throws leaves no trace in the
    // dependent.
    if (dependent && dependent != e) {
        e->dependents.insert(dependent);
        dependent->dependencies.insert(e);
    } else if (!dependent && e->provider->autoDispose() && e->listeners.empty() && e->dependents.empty()) {
        // Read without anyone keeping it: it goes once the caller's turn of the event loop is over,
        // unless a listener or dependent has come by then.
        QTimer::singleShot(0, releaseContext_.get(), [this, e] { releaseIfUnused(e); });
    }
    return e->value;
}

void ProviderContainer::disposeValue(Element* e, bool releaseDependencies) {
    if (e->alive) *e->alive = false;
    // Moved out first, so a disposer that changes the list does not disturb the loop. They run in
    // reverse order of registration, while the value still exists.
    auto disposers = std::move(e->disposers);
    e->disposers.clear();
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) (*it)();
    const auto dependencies = std::move(e->dependencies);
    e->dependencies.clear();
    for (Element* dep : dependencies) dep->dependents.erase(e);
    e->value.reset();
    if (releaseDependencies)
        for (Element* dep : dependencies) releaseIfUnused(dep);
}

void ProviderContainer::releaseIfUnused(Element* e) {
    if (disposing_ || !e->provider->autoDispose() || !e->value || e->building) return;
    if (!e->listeners.empty() || !e->dependents.empty()) return;
    disposeValue(e);
}

bool ProviderContainer::isListened(const Element* e) const {
    if (!e->listeners.empty()) return true;
    // A listener further up the chain counts as well: if B uses A and only B is listened to, A is
    // listened to too.
    return std::any_of(e->dependents.begin(), e->dependents.end(), [this](Element* d) { return isListened(d); });
}

void ProviderContainer::dependencyChanged(Element* e) {
    // An element without a value needs nothing, as its next read builds it from the current
    // values.
    if (!e->value || e->building) return;
    rebuild(e);
}

// Disposes the value; rebuilds it at once when someone listens, then tells the dependents.
void ProviderContainer::rebuild(Element* e) {
    // Has to be asked before the dependents are cleared below, since a listener may be reachable
    // only through them.
    const bool listened = isListened(e);
    auto dependents = e->dependents;
    const auto dependencies = e->dependencies;
    disposeValue(e, false);  // the new build may watch the same providers again: keep them meanwhile
    e->dependents.clear();
    if (listened) {
        build(e);
        // Iterates over a copy, because a listener may add or remove subscriptions.
        auto listeners = e->listeners;
        for (auto& [id, l] : listeners) l(e->value);
    }
    // Dependents follow after the new value is in place. Those that rebuild read it and link
    // themselves again.
    for (Element* d : dependents) dependencyChanged(d);
    for (Element* dep : dependencies) releaseIfUnused(dep);
    releaseIfUnused(e);  // no longer watched by the dependents that did not come back
}

void ProviderContainer::assign(const ProviderBase& p, std::shared_ptr<void> value) {
    assignElement(elementFor(p), std::move(value));
}

void ProviderContainer::assignElement(Element* e, std::shared_ptr<void> value) {
    if (disposing_) return;
    if (e->building) {
        // Delivered during the element's own build: stored without notice, and build then keeps it
        // instead of the value returned by create.
        e->value = std::move(value);
        return;
    }
    if (!e->alive || !*e->alive) {
        // Not built yet (or already disposed): the value simply becomes the current one.
        e->value = std::move(value);
        e->alive = std::make_shared<bool>(true);
        e->createdAt = ++sequence_;
    } else {
        e->value = std::move(value);
    }
    auto listeners = e->listeners;
    for (auto& [id, l] : listeners) l(e->value);
    auto dependents = e->dependents;
    e->dependents.clear();
    for (Element* d : dependents) {
        // Unlinked by hand because e's side was cleared above; a dependent that rebuilds makes the
        // link again when it reads e.
        d->dependencies.erase(e);
        dependencyChanged(d);
    }
}

Subscription ProviderContainer::addListener(const ProviderBase& p,
                                            std::function<void(const std::shared_ptr<void>&)> l, bool fire) {
    Element* e = elementFor(p);
    if (!e->value) build(e);
    const quint64 id = e->nextListenerId++;
    e->listeners.emplace(id, l);
    if (fire) l(e->value);
    return Subscription([this, e, id, alive = std::weak_ptr<bool>(alive_)] {
        // The weak pointer is tested first, since reading disposing_ or e is allowed only while
        // the container exists.
        if (alive.expired() || disposing_) return;
        e->listeners.erase(id);
        // Cancelling the last subscription may release the value at once, not on the next turn of
        // the event loop as after a plain read.
        releaseIfUnused(e);
    });
}

void ProviderContainer::invalidate(const ProviderBase& p) {
    auto it = elements_.find(&p);
    if (it == elements_.end() || !it->second->value) return;
    rebuild(it->second.get());
}

void Ref::onDispose(std::function<void()> callback) { element_->disposers.push_back(std::move(callback)); }

std::shared_ptr<bool> Ref::aliveFlag() const { return element_->alive; }

}  // namespace state
