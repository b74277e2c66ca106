#pragma once

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

// One member of a value's changes for `copyWith`: absent keeps the field, present replaces it. For a
// nullable field (T = std::optional<U>) a present std::nullopt clears it, as the rows' copyWith does.
//   placement.copyWith({.position = 3});   entry.copyWith({.lesson = std::nullopt});
template <class T>
class Change {
public:
    Change() = default;
    template <class U>
        requires(std::constructible_from<T, U &&> && !std::same_as<std::remove_cvref_t<U>, Change>)
    Change(U&& value) : value_(std::in_place, std::forward<U>(value)) {}  // NOLINT(google-explicit-constructor)

    bool present() const { return value_.has_value(); }
    void applyTo(T& field) const {
        if (value_) field = *value_;
    }

private:
    std::optional<T> value_;
};
