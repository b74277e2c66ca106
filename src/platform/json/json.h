#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

using Json = nlohmann::ordered_json;

namespace json {

inline std::string utf8(const QString& s) { return s.toStdString(); }
inline QString qstr(const std::string& s) { return QString::fromStdString(s); }
inline QString qstr(const Json& j) { return QString::fromStdString(j.get<std::string>()); }

// Two blanks per level, UTF-8 kept as it is.
inline QString write(const Json& j, int indent = 2) {
    return QString::fromStdString(j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace));
}

struct ParseLimits {
    qsizetype maxBytes = 8 * 1024 * 1024;
    int maxDepth = 64;
};

class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses untrusted text; too large, too deep or malformed input throws ParseError, never crashes.
Json parseLimited(const QString& text, const ParseLimits& limits = {});
Json parseLimited(const std::string& utf8Text, const ParseLimits& limits = {});

}  // namespace json
