#pragma once

#include <QString>
#include <QTextLayout>

#include <functional>
#include <memory>

namespace text {

// Lays `shown` out as one unwrapped line in the caller's font and formats.
using LineLayout = std::function<std::unique_ptr<QTextLayout>(const QString& shown)>;

// The longest start of `text` that, cut after a whole character (never inside a surrogate pair), with
// trailing spaces dropped and "…" added, still fits `width`; "…" alone when none does. The whole text is
// never returned: a caller that may show it whole checks that first.
std::unique_ptr<QTextLayout> cutWithEllipsis(const QString& text, double width, const LineLayout& layOut);

}  // namespace text
