#include "platform/json/json.h"

#include <vector>

namespace json {

namespace {

struct Position {
    int line = 1;
    int column = 1;
};

// Line and column of the byte at `offset` (0-based); columns count characters, not UTF-8 bytes.
Position positionOf(const std::string& s, std::size_t offset) {
    Position p;
    offset = std::min(offset, s.size());
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\n') {
            ++p.line;
            p.column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++p.column;
        }
    }
    return p;
}

[[noreturn]] void refuse(ParseError::Kind kind, const char* what, const std::string& s, std::size_t offset) {
    const Position p = positionOf(s, offset);
    throw ParseError(kind, what, p.line, p.column);
}

// One linear pass outside strings before the parser runs: nesting depth and the members of each object.
// Malformed input may be counted loosely here; the parser refuses it afterwards.
void checkShape(const std::string& s, const ParseLimits& limits) {
    struct Open {
        bool object;
        int members;  // separators seen, plus the first member
    };
    std::vector<Open> open;
    bool inString = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            if (!open.empty() && open.back().object && open.back().members == 0) open.back().members = 1;
            break;
        case '{':
        case '[':
            if (int(open.size()) >= limits.maxDepth)
                refuse(ParseError::Kind::tooDeep, "input nested too deeply", s, i);
            open.push_back({c == '{', 0});
            break;
        case '}':
        case ']':
            if (!open.empty()) open.pop_back();
            break;
        case ',':
            if (!open.empty() && open.back().object && ++open.back().members > limits.maxMembers)
                refuse(ParseError::Kind::tooManyMembers, "object with too many members", s, i);
            break;
        default: break;
        }
    }
}

}  // namespace

Json parseLimited(const std::string& text, const ParseLimits& limits) {
    if (qsizetype(text.size()) > limits.maxBytes) throw ParseError(ParseError::Kind::tooLarge, "input too large");
    checkShape(text, limits);
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // `byte` is the 1-based index of the last character read, 0 before any.
        refuse(ParseError::Kind::malformed, e.what(), text, e.byte > 0 ? e.byte - 1 : 0);
    } catch (const nlohmann::json::exception& e) {
        throw ParseError(ParseError::Kind::malformed, e.what());
    }
}

Json parseLimited(const QString& text, const ParseLimits& limits) {
    // UTF-16 code units never shrink to fewer UTF-8 bytes than a third, so this rejects huge input early.
    if (text.size() > limits.maxBytes) throw ParseError(ParseError::Kind::tooLarge, "input too large");
    return parseLimited(text.toStdString(), limits);
}

}  // namespace json
