/*
 * Carries one of three states, made through the static functions loading, data and error, since
 * the constructor is private. Readers test the kind first and then take the part that belongs to
 * it.
 */
#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <utility>

// The state of something delivered asynchronously: still loading, a value, or an error.
template <class T>
class AsyncValue {
public:
    enum class Kind { Loading, Data, Error };

    static AsyncValue loading() { return AsyncValue(Kind::Loading); }
    static AsyncValue data(T value) {
        AsyncValue v(Kind::Data);
        v.value_ = std::move(value);
        return v;
    }
    static AsyncValue error(QString message, std::exception_ptr cause = nullptr) {
        AsyncValue v(Kind::Error);
        v.message_ = std::move(message);
        v.cause_ = cause;
        return v;
    }

    Kind kind() const { return kind_; }
    bool isLoading() const { return kind_ == Kind::Loading; }
    bool hasValue() const { return kind_ == Kind::Data; }
    bool hasError() const { return kind_ == Kind::Error; }
    // Call only when hasValue() is true: the optional is dereferenced unchecked and is empty while
    // loading or after an error.
    const T& value() const { return *value_; }
    // Returns a copy, empty in the other two states, so it needs no test beforehand.
    std::optional<T> valueOrNull() const { return value_; }
    const QString& errorMessage() const { return message_; }
    // May be null even for an error, because the cause is optional.
    std::exception_ptr errorCause() const { return cause_; }

private:
    explicit AsyncValue(Kind k) : kind_(k) {}
    Kind kind_;
    std::optional<T> value_;
    QString message_;
    std::exception_ptr cause_;
};
