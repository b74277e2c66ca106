#pragma once

// What the teacher typed into a field that saves when left, held until the stored value it replaces has
// arrived: a field made before its value loaded must never write its empty start back, and a text typed
// that early is saved once the value is there.

#include <QString>

#include <optional>
#include <utility>

class TypedDraft {
public:
    bool edited() const { return text_.has_value(); }
    // Keeps the text; true when the field was not edited before (its "edited" state changes).
    bool edit(const QString& text) {
        const bool first = !text_;
        text_ = text;
        return first;
    }
    // The typed text to save now, which ends the draft; none when nothing was typed or the stored value has
    // not arrived (then `waiting()` holds until the caller tries again with it loaded).
    std::optional<QString> take(bool loaded) {
        if (!text_) return std::nullopt;
        waiting_ = !loaded;
        if (waiting_) return std::nullopt;
        return std::exchange(text_, std::nullopt);
    }
    bool waiting() const { return waiting_; }

private:
    std::optional<QString> text_;
    bool waiting_ = false;
};
