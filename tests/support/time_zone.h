#pragma once

#include <QByteArray>

#include <cstdlib>
#include <ctime>

// Runs a block in another time zone (TZ), and back to the one before when it ends. Switch only while no
// other thread reads local time (a database worker between jobs is fine).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        if (old) saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (saved_.isNull())
            unsetenv("TZ");
        else
            setenv("TZ", saved_.constData(), 1);
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    QByteArray saved_;
};
