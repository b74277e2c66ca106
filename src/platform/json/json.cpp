#include "platform/json/json.h"

namespace json {

namespace {

// Nesting depth outside strings; the parser itself never sees input deeper than the limit.
bool withinDepth(const std::string& s, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > maxDepth) return false;
        } else if (c == '}' || c == ']') --depth;
    }
    return true;
}

}  // namespace

Json parseLimited(const std::string& text, const ParseLimits& limits) {
    if (qsizetype(text.size()) > limits.maxBytes) throw ParseError("input too large");
    if (!withinDepth(text, limits.maxDepth)) throw ParseError("input nested too deeply");
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw ParseError(e.what());
    }
}

Json parseLimited(const QString& text, const ParseLimits& limits) {
    // UTF-16 code units never shrink to fewer UTF-8 bytes than a third, so this rejects huge input early.
    if (text.size() > limits.maxBytes) throw ParseError("input too large");
    return parseLimited(text.toStdString(), limits);
}

}  // namespace json
