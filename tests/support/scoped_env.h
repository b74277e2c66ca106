#pragma once

#include <QByteArray>

// Sets (or, given no value, unsets) an environment variable for a block, and puts back what was there
// when it ends. Only for what the code reads afresh each time (HOME, XDG_* for the standard folders).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray* value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
        if (had_) saved_ = qgetenv(name);
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ScopedEnv(const char* name, const QByteArray& value) : ScopedEnv(name, &value) {}
    ~ScopedEnv() {
        if (had_) qputenv(name_, saved_);
        else qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};
