#pragma once

// A small typed provider container: named providers with factories, families keyed by an
// argument, overrides given at construction, lazy creation, watch with rebuild of dependents,
// onDispose and disposal in reverse creation order. Everything runs on the UI thread.
//
// An auto-disposing provider (Lifetime::autoDispose, mostly family members) lives only while it is
// used: its value is disposed as soon as its last listener and its last dependent have gone, and a
// value that was only read, never listened to, goes once the event loop turns.

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace state {

class ProviderContainer;
class Ref;
struct Element;

// Whether a built value stays for the container's life, or goes when nothing uses it any more.
enum class Lifetime { keepAlive, autoDispose };

class ProviderBase {
public:
    explicit ProviderBase(QString name, const void* family = nullptr, Lifetime lifetime = Lifetime::keepAlive)
        : name_(std::move(name)), family_(family), lifetime_(lifetime) {}
    virtual ~ProviderBase() = default;
    ProviderBase(const ProviderBase&) = delete;
    ProviderBase& operator=(const ProviderBase&) = delete;

    const QString& name() const { return name_; }
    // The family this provider belongs to, or null.
    const void* family() const { return family_; }
    bool autoDispose() const { return lifetime_ == Lifetime::autoDispose; }

protected:
    friend class ProviderContainer;
    virtual std::shared_ptr<void> create(Ref& ref) const = 0;

private:
    QString name_;
    const void* family_;
    Lifetime lifetime_;
};

// A replacement factory for one provider, or for every member of a family.
struct Override {
    const void* target;  // a provider or a family
    std::function<std::shared_ptr<void>(Ref&, const ProviderBase&)> create;
};

template <class T>
class Provider : public ProviderBase {
public:
    using Factory = std::function<T(Ref&)>;
    Provider(QString name, Factory factory, Lifetime lifetime = Lifetime::keepAlive)
        : ProviderBase(std::move(name), nullptr, lifetime), factory_(std::move(factory)) {}
    Provider(QString name, Factory factory, const void* family, Lifetime lifetime = Lifetime::keepAlive)
        : ProviderBase(std::move(name), family, lifetime), factory_(std::move(factory)) {}

    Override overrideWithValue(T value) const {
        return {this, [value](Ref&, const ProviderBase&) { return std::static_pointer_cast<void>(std::make_shared<T>(value)); }};
    }
    Override overrideWith(Factory factory) const {
        return {this, [factory](Ref& r, const ProviderBase&) { return std::static_pointer_cast<void>(std::make_shared<T>(factory(r))); }};
    }

protected:
    std::shared_ptr<void> create(Ref& ref) const override { return std::make_shared<T>(factory_(ref)); }

private:
    Factory factory_;
};

// Providers made on demand per argument; the same argument always yields the same provider.
template <class T, class Arg>
class ProviderFamily {
public:
    using Factory = std::function<T(Ref&, const Arg&)>;
    ProviderFamily(QString name, Factory factory, Lifetime lifetime = Lifetime::keepAlive)
        : name_(std::move(name)), factory_(std::move(factory)), lifetime_(lifetime) {}
    ProviderFamily(const ProviderFamily&) = delete;
    ProviderFamily& operator=(const ProviderFamily&) = delete;

    const Provider<T>& operator()(const Arg& arg) const {
        std::lock_guard lock(mutex_);
        auto it = members_.find(arg);
        if (it == members_.end()) {
            Factory f = factory_;
            auto p = std::make_unique<Member>(name_, [f, arg](Ref& r) { return f(r, arg); }, this, lifetime_, arg);
            it = members_.emplace(arg, std::move(p)).first;
        }
        return *it->second;
    }

    Override overrideWith(Factory factory) const {
        return {this, [factory](Ref& r, const ProviderBase& p) {
                    const auto& member = static_cast<const Member&>(p);
                    return std::static_pointer_cast<void>(std::make_shared<T>(factory(r, member.arg)));
                }};
    }

private:
    struct Member : Provider<T> {
        Member(QString n, typename Provider<T>::Factory f, const void* fam, Lifetime lifetime, Arg a)
            : Provider<T>(std::move(n), std::move(f), fam, lifetime), arg(std::move(a)) {}
        Arg arg;
    };
    QString name_;
    Factory factory_;
    Lifetime lifetime_;
    mutable std::mutex mutex_;
    mutable std::map<Arg, std::unique_ptr<Member>> members_;
};

// Ends a listen() subscription when destroyed or reset.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    ~Subscription() { reset(); }
    void reset() {
        if (cancel_) std::exchange(cancel_, nullptr)();
    }

private:
    std::function<void()> cancel_;
};

class ProviderContainer {
public:
    explicit ProviderContainer(std::vector<Override> overrides = {});
    ~ProviderContainer();
    ProviderContainer(const ProviderContainer&) = delete;
    ProviderContainer& operator=(const ProviderContainer&) = delete;

    template <class T>
    T read(const Provider<T>& p) {
        return *std::static_pointer_cast<T>(valueOf(p, nullptr));
    }

    // Replaces a provider's value; dependents are rebuilt and listeners told.
    template <class T>
    void setState(const Provider<T>& p, T value) {
        assign(p, std::make_shared<T>(std::move(value)));
    }

    // Calls the listener with every new value (and once now when fireImmediately).
    template <class T>
    Subscription listen(const Provider<T>& p, std::function<void(const T&)> listener, bool fireImmediately = false) {
        auto wrapped = [listener](const std::shared_ptr<void>& v) { listener(*std::static_pointer_cast<T>(v)); };
        return addListener(p, std::move(wrapped), fireImmediately);
    }

    // Disposes the provider's value; it is made again on the next read (at once when listened to).
    void invalidate(const ProviderBase& p);
    bool exists(const ProviderBase& p) const;

private:
    friend class Ref;
    std::shared_ptr<void> valueOf(const ProviderBase& p, Element* dependent);
    void assign(const ProviderBase& p, std::shared_ptr<void> value);
    void assignElement(Element* e, std::shared_ptr<void> value);
    Subscription addListener(const ProviderBase& p, std::function<void(const std::shared_ptr<void>&)> l, bool fire);
    Element* elementFor(const ProviderBase& p);
    void build(Element* e);
    // Disposes the value; the auto-disposing providers it watched go too when nothing else uses them,
    // unless `releaseDependencies` is false (a rebuild that is about to watch them again).
    void disposeValue(Element* e, bool releaseDependencies = true);
    // Disposes an auto-disposing value that has neither listeners nor dependents.
    void releaseIfUnused(Element* e);
    void dependencyChanged(Element* e);
    void rebuild(Element* e);
    bool isListened(const Element* e) const;

    std::vector<Override> overrides_;
    std::map<const ProviderBase*, std::unique_ptr<Element>> elements_;
    // Receives the deferred release of values that were read without a listener; goes with the container.
    std::unique_ptr<QObject> releaseContext_;
    quint64 sequence_ = 0;
    bool disposing_ = false;
    // Subscriptions may be reset after the container has gone (a view deleted late): they check this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class Ref {
public:
    // Reads a provider and rebuilds this one whenever it changes.
    template <class T>
    T watch(const Provider<T>& p) {
        return *std::static_pointer_cast<T>(container_.valueOf(p, element_));
    }
    template <class T>
    T read(const Provider<T>& p) {
        return container_.read(p);
    }
    template <class T>
    Subscription listen(const Provider<T>& p, std::function<void(const T&)> l, bool fireImmediately = false) {
        return container_.listen(p, std::move(l), fireImmediately);
    }
    void onDispose(std::function<void()> callback);
    // Replaces this provider's own value after it was built (stream providers deliver this way).
    template <class T>
    void setSelf(T value) {
        container_.assignElement(element_, std::make_shared<T>(std::move(value)));
    }
    // Set while this element's value is alive; a callback that outlives it checks this first.
    std::shared_ptr<bool> aliveFlag() const;
    ProviderContainer& container() { return container_; }

private:
    friend class ProviderContainer;
    Ref(ProviderContainer& c, Element* e) : container_(c), element_(e) {}
    ProviderContainer& container_;
    Element* element_;
};

}  // namespace state
