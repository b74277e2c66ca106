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
    // Members of one object. The ordered objects check each new key against every earlier one, so an
    // object of a million members would take minutes; the widest object any format here writes has
    // some thirty.
    int maxMembers = kMaxMembers;
    static constexpr int kMaxMembers = 1000;
};

class ParseError : public std::runtime_error {
public:
    enum class Kind { tooLarge, tooDeep, tooManyMembers, malformed };
    ParseError(Kind kind, const std::string& what, int line = 0, int column = 0)
        : std::runtime_error(what), kind_(kind), line_(line), column_(column) {}
    Kind kind() const noexcept { return kind_; }
    // Where the text breaks a rule or the syntax, counted from 1 (columns in characters); 0 when the
    // whole text is at fault.
    int line() const noexcept { return line_; }
    int column() const noexcept { return column_; }

private:
    Kind kind_;
    int line_;
    int column_;
};

// Parses untrusted text; too large, too deep, too wide or malformed input throws ParseError, never crashes.
Json parseLimited(const QString& text, const ParseLimits& limits = {});
Json parseLimited(const std::string& utf8Text, const ParseLimits& limits = {});

}  // namespace json
