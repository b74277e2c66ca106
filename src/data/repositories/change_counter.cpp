/*
 * Counts bursts of changes to chosen tables. Each relevant tablesChanged signal restarts the
 * debounce timer, and only when it runs out does the count rise by one and reach onCount_.
 */
#include "data/repositories/change_counter.h"

#include <QTimer>

namespace {

class QtDebounceTimer final : public DebounceTimer {
public:
    explicit QtDebounceTimer(std::chrono::milliseconds delay) {
        timer_.setSingleShot(true);
        timer_.setInterval(delay);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (onTimeout_) onTimeout_();
        });
    }
    void start(std::function<void()> onTimeout) override {
        onTimeout_ = std::move(onTimeout);
        // Starting a running QTimer restarts it: with a 100 ms delay, changes at 0 and 60 ms give
        // one timeout at about 160 ms.
        timer_.start();
    }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
    std::function<void()> onTimeout_;
};

}  // namespace

std::unique_ptr<DebounceTimer> makeQtDebounceTimer(std::chrono::milliseconds delay) {
    return std::make_unique<QtDebounceTimer>(delay);
}

TableChangeCounter::TableChangeCounter(sql::Database& db, QSet<QString> tables, std::unique_ptr<DebounceTimer> timer,
                                       std::function<void(int)> onCount)
    : tables_(std::move(tables)), timer_(std::move(timer)), onCount_(std::move(onCount)) {
    QObject::connect(&db, &sql::Database::tablesChanged, &context_, [this](const QSet<QString>& changed) {
        if (!changed.intersects(tables_)) return;
        timer_->start([this] {
            ++count_;
            if (onCount_) onCount_(count_);
        });
    });
}

// The pending callback captures this, so it must not fire once the counter is going away.
TableChangeCounter::~TableChangeCounter() { timer_->stop(); }
