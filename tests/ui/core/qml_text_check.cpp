/*
 * Finds places in QML sources where a text that comes from data can reach a Qt element that reads
 * it as markup. Each source is cut into tokens, a tolerant parser turns them into a flat list of
 * objects with their bindings, and a checker walks these lists and collects the problems. Parsing
 * of all files comes before the first check, because an element's type can be the root object or
 * an inline component of another file, and whether it keeps texts plain follows from there.
 * Expressions are kept as tokens and judged by their form; nothing is evaluated.
 */
#include "qml_text_check.h"

#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// ---- Tokens

struct Token {
    // A string, template or regular expression is one token whose text keeps its delimiters, so
    // the string "+" is not taken for the operator.
    enum Kind { Ident, String, Template, Number, Punct, Regex } kind = Punct;
    QString text;
    int line = 0;
    bool newlineBefore = false;
    // Half-open: `textOf` cuts an expression as written, spaces included, from its first token's
    // begin to its last token's end.
    qsizetype begin = 0, end = 0;  // in the source
};

bool is(const Token& t, QStringView punct) { return t.kind == Token::Punct && t.text == punct; }

// Splits QML and JavaScript into tokens in one pass. Blanks and comments give no token of their
// own. A quoted text or comment that is not closed runs to the end of the source instead of
// failing.
QList<Token> tokenize(const QString& s) {
    QList<Token> out;
    int line = 1;
    bool newline = true;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // A "/" divides after something that yields a value and opens a regular expression elsewhere,
    // so the previous token decides: in `a / b` it divides, in `return /b/` it opens one.
    // Misjudged, it would swallow the code up to the next "/".
    const auto regexMayStart = [&] {
        if (out.isEmpty()) return true;
        const Token& p = out.last();
        if (p.kind == Token::Ident)
            return p.text == u"return" || p.text == u"typeof" || p.text == u"case" || p.text == u"in" || p.text == u"of";
        if (p.kind != Token::Punct) return false;
        return !(p.text == u")" || p.text == u"]" || p.text == u"}");
    };
    // Skips a quoted text or a regular expression up to its unescaped `close`; counts the lines inside.
    const auto skipQuoted = [&](QChar close) {
        ++i;
        bool inClass = false;
        while (i < n) {
            const QChar c = s[i];
            if (c == u'\\') {
                // The escaped character is jumped over, so `\"` does not close the text. A
                // backslash at the very end leaves i one past n; the `i < n` tests and mid() both
                // cope with that.
                i += 2;
                continue;
            }
            if (c == u'\n') ++line;
            // Within a character class a slash is an ordinary character: `/[/]/` ends at its last
            // slash, not at the second.
            if (close == u'/' && c == u'[') inClass = true;
            if (close == u'/' && c == u']') inClass = false;
            ++i;
            if (c == close && !inClass) return;
        }
    };
    // The first match wins, so a longer mark has to stand before its own beginning: with "=="
    // ahead of "===", `a === b` would fall apart into "==" and "=".
    static const QStringList longPuncts = {u"==="_s, u"!=="_s, u"..."_s, u"&&"_s, u"||"_s, u"??"_s, u"=="_s, u"!="_s,
                                           u"<="_s,  u">="_s,  u"=>"_s,  u"++"_s, u"--"_s, u"+="_s, u"-="_s};
    while (i < n) {
        const QChar c = s[i];
        if (c == u'\n') {
            ++line;
            newline = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'/') {
            while (i < n && s[i] != u'\n') ++i;
            // Stops in front of the line break, which the branch above then counts and notes for
            // the next token.
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            i += 2;
            while (i + 1 < n && !(s[i] == u'*' && s[i + 1] == u'/')) {
                if (s[i] == u'\n') ++line;
                ++i;
            }
            i += 2;
            continue;
        }
        Token t;
        t.line = line;
        t.newlineBefore = newline;
        t.begin = i;
        newline = false;
        if (c == u'"' || c == u'\'') {
            t.kind = Token::String;
            skipQuoted(c);
        } else if (c == u'`') {
            t.kind = Token::Template;
            skipQuoted(c);
        } else if (c == u'/' && regexMayStart()) {
            t.kind = Token::Regex;
            skipQuoted(u'/');
            while (i < n && s[i].isLetter()) ++i;
        } else if (c.isLetter() || c == u'_' || c == u'$') {
            t.kind = Token::Ident;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'$')) ++i;
        } else if (c.isDigit()) {
            // Letters and dots belong to the number, so `0xff`, `1.5` and `1e3` are one token
            // each; `written` accepts a number only as a single token.
            t.kind = Token::Number;
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'.')) ++i;
        } else {
            t.kind = Token::Punct;
            // A mark that is not in the list is one character long, so the loop moves on whatever
            // character it meets.
            qsizetype len = 1;
            for (const QString& p : longPuncts)
                if (QStringView(s).sliced(i).startsWith(p)) {
                    len = p.size();
                    break;
                }
            // "?." is optional chaining unless a number follows (a ternary: `a ?.5 : 1`).
            if (c == u'?' && i + 2 < n && s[i + 1] == u'.' && !s[i + 2].isDigit()) len = 2;
            i += len;
        }
        t.end = i;
        t.text = s.mid(t.begin, t.end - t.begin);
        out << t;
    }
    return out;
}

// ---- Objects

struct Binding {
    // Inside a group the name carries the path, such as "font.pixelSize".
    QString name;
    QList<Token> value;  // empty when an object is bound
    int line = 0;
    QString text;  // the expression as written
};

// One element of a file with what is set directly on it. Child elements are not linked from here;
// they stand as objects of their own in `File::objects`.
struct Object {
    QString type;
    QString id;
    int line = 0;
    QList<Binding> bindings;  // also the values of property declarations
    QSet<QString> objectBindings;  // names bound to an object (contentItem, delegate, header …)
    QList<Binding> aliases;  // property alias name → target
    // Null when nothing, or only an object, is bound to the name; the first of several equal names
    // wins. The pointer goes into `bindings` and holds only while that list is unchanged.
    const Binding* find(QStringView name) const {
        for (const Binding& b : bindings)
            if (b.name == name) return &b;
        return nullptr;
    }
    // True for both forms, `delegate: Item { … }` and `delegate: someId`.
    bool has(QStringView name) const { return objectBindings.contains(name.toString()) || find(name); }
};

// The objects live on the heap, so `root`, `components` and the checker's table stay valid while
// `objects` grows and while the File itself moves inside its vector.
struct File {
    QString name;
    QString source;
    std::vector<std::unique_ptr<Object>> objects;  // every object, in order
    Object* root = nullptr;
    QMap<QString, Object*> components;  // inline components by name
};

// Recursive descent with a single cursor, `i_`, shared by the reading methods. They leave it
// behind what they have read, except that `body` stops at the closing "}" and `expression` at the
// token that ended it. What the parser does not know it steps over, so odd input gives fewer
// objects rather than an error.
class Parser {
public:
    // Reads `source` at once, so it must be filled in before; the File must outlive the parser.
    Parser(File& file) : f_(file), t_(tokenize(file.source)) {}

    void run() {
        // Imports and pragmas take their line.
        while (i_ < t_.size() && t_[i_].kind == Token::Ident && (t_[i_].text == u"import" || t_[i_].text == u"pragma")) {
            ++i_;
            while (i_ < t_.size() && !t_[i_].newlineBefore) ++i_;
        }
        // The root has to be a type name followed by "{". Otherwise `root` stays null, which
        // `checkQmlTexts` turns into a problem.
        const qsizetype start = i_;
        const QString type = chain();
        if (type.isEmpty() || !at(u"{")) {
            i_ = start;
            return;
        }
        f_.root = object(type, t_[start].line);
    }

private:
    File& f_;
    QList<Token> t_;
    qsizetype i_ = 0;

    // Without k the current token is meant. A position past the end answers false, so callers can
    // look ahead without testing the size.
    bool at(QStringView punct, qsizetype k = -1) const {
        k = k < 0 ? i_ : k;
        return k < t_.size() && is(t_[k], punct);
    }
    bool ident(qsizetype k = -1) const {
        k = k < 0 ? i_ : k;
        return k < t_.size() && t_[k].kind == Token::Ident;
    }
    // `a.b.c` from the current token on; empty when none starts here.
    QString chain() {
        QString name;
        if (!ident()) return name;
        name = t_[i_++].text;
        while (at(u".") && ident(i_ + 1)) {
            name += u'.' + t_[i_ + 1].text;
            i_ += 2;
        }
        return name;
    }
    // The capital letter of the last part tells an object from a group: `Controls.Label {` is an
    // object, `font {` a group.
    static bool typeName(const QString& chain) {
        const QString last = chain.section(u'.', -1);
        return !last.isEmpty() && last[0].isUpper();
    }
    // After the type name, at its "{": reads the body up to the matching "}".
    Object* object(const QString& type, int line) {
        // Entered before its body is read, so a parent stands ahead of its children and the
        // problems follow the source.
        f_.objects.push_back(std::make_unique<Object>());
        Object* o = f_.objects.back().get();
        o->type = type;
        o->line = line;
        ++i_;  // "{"
        body(o, QString());
        if (at(u"}")) ++i_;
        return o;
    }
    void skipBalanced() {  // at an opening bracket
        // One depth serves all three kinds of brackets. The cursor ends behind the matching one,
        // or at the end of the tokens when nothing closes it.
        int depth = 0;
        for (; i_ < t_.size(); ++i_) {
            const Token& k = t_[i_];
            if (is(k, u"{") || is(k, u"(") || is(k, u"[")) ++depth;
            if (is(k, u"}") || is(k, u")") || is(k, u"]")) {
                if (--depth == 0) {
                    ++i_;
                    return;
                }
            }
        }
    }
    // Tells whether a line break between two tokens leaves the expression open, by an operator at
    // the end of the first line or at the start of the next: `a +` before `b`, or `a` before `? b
    // : c`.
    static bool continues(const Token& prev, const Token& next) {
        static const QSet<QString> after = {u"?"_s,  u":"_s,  u"+"_s,  u"-"_s,  u"*"_s,   u"/"_s,   u"%"_s,  u"&&"_s,
                                            u"||"_s, u"??"_s, u"="_s,  u"=="_s, u"==="_s, u"!="_s,  u"!=="_s, u"<"_s,
                                            u">"_s,  u"<="_s, u">="_s, u"!"_s,  u","_s,   u"("_s,   u"["_s,  u"{"_s,
                                            u"."_s,  u"?."_s, u"=>"_s, u"&"_s,  u"|"_s};
        static const QSet<QString> before = {u"?"_s,  u":"_s,  u"."_s,  u"?."_s, u"+"_s,  u"-"_s,   u"*"_s,  u"/"_s,
                                             u"%"_s,  u"&&"_s, u"||"_s, u"??"_s, u"=="_s, u"==="_s, u"!="_s, u"!=="_s,
                                             u"<"_s,  u">"_s,  u"<="_s, u">="_s, u")"_s,  u"]"_s,   u"&"_s,  u"|"_s};
        return (prev.kind == Token::Punct && after.contains(prev.text)) ||
               (next.kind == Token::Punct && before.contains(next.text));
    }
    // A JavaScript expression or block up to the end of its statement.
    QList<Token> expression() {
        const qsizetype start = i_;
        int depth = 0;
        for (; i_ < t_.size(); ++i_) {
            const Token& k = t_[i_];
            // The first token is exempt, since a value may start on the line below its "name:".
            // Inside brackets neither a line break nor a ";" ends the expression, so a handler's
            // `{ … }` block is taken whole.
            if (i_ > start && depth == 0) {
                if (is(k, u";") || is(k, u"}")) break;
                if (k.newlineBefore && !continues(t_[i_ - 1], k)) break;
            }
            if (is(k, u"{") || is(k, u"(") || is(k, u"[")) ++depth;
            if (is(k, u"}") || is(k, u")") || is(k, u"]")) {
                // A closing bracket not opened in this expression belongs to the surrounding
                // object or list and is left for the caller.
                if (depth == 0) break;
                --depth;
            }
        }
        return t_.mid(start, i_ - start);
    }
    QString textOf(const QList<Token>& value) const {
        return value.isEmpty() ? QString() : f_.source.mid(value.first().begin, value.last().end - value.first().begin);
    }
    // After "name:": an object, a list of objects or an expression.
    void value(Object* o, const QString& name, int line) {
        const qsizetype start = i_;
        const QString type = chain();
        if (!type.isEmpty() && typeName(type) && at(u"{")) {
            // Only the name is kept here. The object itself goes into the file's list and is
            // checked there like any other.
            o->objectBindings.insert(name);
            object(type, t_[start].line);
            return;
        }
        // The chain was only the start of an expression, as in `text: model.name`; go back so that
        // it is read whole.
        i_ = start;
        if (at(u"[")) {
            const qsizetype open = i_;
            ++i_;
            // Looks at the first entry only: a type name with "{" makes it a list of objects,
            // anything else an ordinary array.
            const QString first = chain();
            if (!first.isEmpty() && typeName(first) && at(u"{")) {
                i_ = open + 1;
                o->objectBindings.insert(name);
                while (i_ < t_.size() && !at(u"]")) {
                    const qsizetype s = i_;
                    const QString t = chain();
                    if (t.isEmpty() || !at(u"{")) {
                        // Steps on over whatever is no object, since otherwise the loop would stay
                        // on the same token.
                        ++i_;
                        continue;
                    }
                    object(t, t_[s].line);
                    if (at(u",")) ++i_;
                }
                if (at(u"]")) ++i_;
                return;
            }
            // An array such as `[1, 2]` is read again from its bracket as an expression.
            i_ = open;
        }
        Binding b{name, expression(), line, {}};
        b.text = textOf(b.value);
        o->bindings << b;
    }
    // Reads members up to the "}" and leaves that to the caller. `prefix` is the path of the
    // enclosing groups: in `font { pixelSize: 12 }` it is "font.", and the value is stored as
    // "font.pixelSize", just as the dotted form would be. Every branch has to move the cursor, or
    // the loop would not end.
    void body(Object* o, const QString& prefix) {
        while (i_ < t_.size() && !at(u"}")) {
            const Token& k = t_[i_];
            if (is(k, u";") || is(k, u",")) {
                ++i_;
                continue;
            }
            if (k.kind != Token::Ident) {
                ++i_;  // not QML: step over it
                continue;
            }
            // The look ahead keeps a property that is merely called `component` out of this
            // branch. The object is both checked as an element and, under its name, looked up as a
            // type.
            if (k.text == u"component" && ident(i_ + 1) && at(u":", i_ + 2)) {
                const QString name = t_[i_ + 1].text;
                i_ += 3;
                const qsizetype s = i_;
                const QString type = chain();
                if (!at(u"{")) continue;
                f_.components.insert(name, object(type, t_[s].line));
                continue;
            }
            if (k.text == u"readonly" || k.text == u"required" || k.text == u"default") {
                // Only the modifier is dropped; the next turn reads the declaration behind it.
                ++i_;
                continue;
            }
            if (k.text == u"property" && ident(i_ + 1)) {
                ++i_;
                const QString type = t_[i_++].text;
                if (at(u"<")) {  // list<Item>
                    while (i_ < t_.size() && !at(u">")) ++i_;
                    ++i_;
                }
                if (!ident()) continue;
                const QString name = t_[i_++].text;
                // A declaration without a value leaves no binding, so the checks treat the
                // property as not set.
                if (!at(u":")) continue;
                const int line = t_[i_].line;
                ++i_;
                // An alias names a target instead of holding a value, so it is kept apart from the
                // bindings and judged by that target.
                if (type == u"alias") {
                    Binding b{name, expression(), line, {}};
                    b.text = textOf(b.value);
                    o->aliases << b;
                } else {
                    value(o, prefix + name, line);
                }
                continue;
            }
            if (k.text == u"signal") {
                // Past `signal` and its name; the parameter list may be left out.
                i_ += 2;
                if (at(u"(")) skipBalanced();
                continue;
            }
            if (k.text == u"function" || k.text == u"enum") {
                while (i_ < t_.size() && !at(u"{")) ++i_;
                // Without this the statements of the function would be read as members of the
                // object.
                skipBalanced();
                continue;
            }
            const int line = k.line;
            const QString name = chain();
            if (at(u"{")) {
                if (typeName(name)) object(name, line);
                else {  // a group: `font { pixelSize: 12 }`
                    ++i_;
                    body(o, prefix + name + u'.');
                    if (at(u"}")) ++i_;
                }
                continue;
            }
            if (ident() && t_[i_].text == u"on" && ident(i_ + 1) && at(u"{", i_ + 2)) {  // Behavior on x { … }
                // Past `on` and the property's name, to the "{" that `object` expects.
                i_ += 2;
                object(name, line);
                continue;
            }
            if (at(u":")) {
                ++i_;
                // Only the object's own id counts, not a name inside a group. Aliases and the list
                // of allowed elements refer to it.
                if (name == u"id" && prefix.isEmpty() && ident()) {
                    o->id = t_[i_++].text;
                    continue;
                }
                value(o, prefix + name, line);
                continue;
            }
            expression();  // unknown: skip its statement
            if (i_ < t_.size() && !at(u"}")) ++i_;
        }
    }
};

// ---- Texts written in the file

QList<Token> unwrap(QList<Token> e) {
    // Takes off parentheses only when one pair spans everything: `(("a"))` becomes `"a"`, while
    // `(a) + (b)` stays, because the depth is back at 0 before the last token.
    while (e.size() >= 2 && is(e.first(), u"(") && is(e.last(), u")")) {
        int depth = 0;
        bool whole = true;
        for (qsizetype k = 0; k < e.size(); ++k) {
            if (is(e[k], u"(") || is(e[k], u"[") || is(e[k], u"{")) ++depth;
            if (is(e[k], u")") || is(e[k], u"]") || is(e[k], u"}")) --depth;
            if (depth == 0 && k < e.size() - 1) whole = false;
        }
        if (!whole) break;
        e = e.mid(1, e.size() - 2);
    }
    return e;
}

// Positions of a punctuation mark outside brackets.
QList<qsizetype> topLevel(const QList<Token>& e, QStringView punct) {
    QList<qsizetype> at;
    int depth = 0;
    for (qsizetype k = 0; k < e.size(); ++k) {
        if (is(e[k], u"(") || is(e[k], u"[") || is(e[k], u"{")) ++depth;
        if (is(e[k], u")") || is(e[k], u"]") || is(e[k], u"}")) --depth;
        if (depth == 0 && is(e[k], punct)) at << k;
    }
    return at;
}

// A string literal, a number, a sum of them, or a choice (`a ? b : c`) between them: whatever the
// condition, the text is the file's own.
bool written(QList<Token> e) {
    e = unwrap(e);
    // Reached by `()` and by a "+" with nothing on one side; neither counts as written.
    if (e.isEmpty()) return false;
    // The first top-level "?" starts the choice; its ":" is the one that closes the nested choices.
    int depth = 0;
    for (qsizetype k = 0; k < e.size(); ++k) {
        if (is(e[k], u"(") || is(e[k], u"[") || is(e[k], u"{")) ++depth;
        if (is(e[k], u")") || is(e[k], u"]") || is(e[k], u"}")) --depth;
        if (depth != 0 || !is(e[k], u"?")) continue;
        // For `a ? b ? "x" : "y" : "z"` the inner "?" raises `open` to 1, the first ":" brings it
        // back to 0, and the second one splits the choice: `b ? "x" : "y"` and `"z"` are then
        // judged on their own.
        int open = 0, inner = 0;
        for (qsizetype m = k + 1; m < e.size(); ++m) {
            if (is(e[m], u"(") || is(e[m], u"[") || is(e[m], u"{")) ++inner;
            if (is(e[m], u")") || is(e[m], u"]") || is(e[m], u"}")) --inner;
            if (inner != 0) continue;
            if (is(e[m], u"?")) ++open;
            if (is(e[m], u":") && open-- == 0) return written(e.mid(k + 1, m - k - 1)) && written(e.mid(m + 1));
        }
        return false;
    }
    const QList<qsizetype> plus = topLevel(e, u"+");
    // Every summand must be written: `"KW " + 44` passes, `"KW " + week` does not, as `week` is a
    // name.
    if (!plus.isEmpty()) {
        qsizetype from = 0;
        for (qsizetype p : plus) {
            if (!written(e.mid(from, p - from))) return false;
            from = p + 1;
        }
        return written(e.mid(from));
    }
    // Several tokens left over are a call, a member access or another operator. So `qsTr("Save")`
    // counts as data although its argument is a literal.
    if (e.size() != 1) return false;
    return e[0].kind == Token::String || e[0].kind == Token::Number ||
           (e[0].kind == Token::Template && !e[0].text.contains(u"${"));
}

// ---- Kinds of elements

enum class Kind {
    Other,
    Text,  // Text, Label: `textFormat`
    TextEdit,  // TextEdit, TextArea: plain unless told otherwise
    Control,  // draws `text` through its default content item
    ComboBox,  // draws its items through `delegate`
    ToolTip,  // `text` through its content item
    Dialog,  // `title` through its header
    Menu,  // `title` through the parent menu's delegate
};

// Goes by the last part of the name, so `Label` and `Controls.Label` are the same. A type not
// named here is Other, and its own text is not checked.
Kind qtKind(const QString& type) {
    const QString t = type.section(u'.', -1);
    static const QSet<QString> controls = {u"Button"_s,       u"ToolButton"_s,     u"RoundButton"_s,    u"TabButton"_s,
                                           u"MenuItem"_s,     u"ItemDelegate"_s,   u"CheckDelegate"_s,  u"SwitchDelegate"_s,
                                           u"RadioDelegate"_s, u"SwipeDelegate"_s, u"DelayButton"_s,    u"MenuBarItem"_s,
                                           u"CheckBox"_s,     u"RadioButton"_s,    u"Switch"_s};
    if (t == u"Text" || t == u"Label") return Kind::Text;
    if (t == u"TextEdit" || t == u"TextArea") return Kind::TextEdit;
    if (controls.contains(t)) return Kind::Control;
    if (t == u"ComboBox" || t == u"Tumbler") return Kind::ComboBox;
    if (t == u"ToolTip") return Kind::ToolTip;
    if (t == u"Dialog") return Kind::Dialog;
    if (t == u"Menu") return Kind::Menu;
    return Kind::Other;
}

bool plainFormat(const Binding* format) {
    // The whole expression must be the constant. A choice such as `rich ? Text.RichText :
    // Text.PlainText` does not count as plain, nor does a format that is not set.
    static const QRegularExpression plain(u"^(Text|Label|TextEdit|TextArea)\\.PlainText$"_s);
    return format && plain.match(format->text).hasMatch();
}

// What an element of this kind must have set so that a data text stays plain.
bool coversItself(const Object& o, Kind kind) {
    switch (kind) {
    // Text guesses its format from the content by default, so it needs the plain format spelled
    // out; TextEdit is plain by default and fails only through another format.
    case Kind::Text: return plainFormat(o.find(u"textFormat"));
    case Kind::TextEdit: return !o.find(u"textFormat") || plainFormat(o.find(u"textFormat"));
    case Kind::Control:
    // A content item written in place is an object of the file too, so the text inside it gets its
    // own check.
    case Kind::ToolTip: return o.has(u"contentItem");
    case Kind::ComboBox:
    case Kind::Menu: return o.has(u"delegate");
    case Kind::Dialog: return o.has(u"header");
    case Kind::Other: return true;
    }
    return true;
}

struct TypeInfo {
    Kind kind = Kind::Other;
    // Holds for every use of the type that does not set a format of its own.
    bool covered = false;  // the type itself keeps data texts plain
};

// Works on the parsed files by reference; they and the allowed names must outlive it. The results
// for project types are remembered, so the files must not change between the constructor and
// `run`.
class Checker {
public:
    Checker(std::vector<File>& files, const QMap<QString, QString>& allowed) : files_(files), allowed_(allowed) {
        for (File& f : files_) {
            // "AppToolTip.qml" is entered as "AppToolTip", the name by which other files use it.
            // Of equal names the one entered last stays.
            if (f.root) roots_.insert(f.name.section(u'.', 0, 0), f.root);
            for (auto it = f.components.begin(); it != f.components.end(); ++it) roots_.insert(it.key(), it.value());
        }
    }

    QList<QmlTextProblem> run() {
        for (File& f : files_)
            for (const auto& o : f.objects) check(f, *o);
        return problems_;
    }

private:
    std::vector<File>& files_;
    const QMap<QString, QString>& allowed_;
    QMap<QString, Object*> roots_;  // project types: files and inline components
    QMap<QString, TypeInfo> known_;
    // Types whose root is being followed right now; ends the recursion in `info`.
    QSet<QString> resolving_;
    QList<QmlTextProblem> problems_;

    TypeInfo info(const QString& type) {
        const QString name = type.section(u'.', -1);
        if (auto it = known_.find(name); it != known_.end()) return *it;
        const Object* root = roots_.value(name);
        // Not a project type, or one met again while it is being resolved: a Button.qml whose root
        // is `T.Button` asks for "Button" a second time, and then Qt's Button is meant. This
        // answer is not remembered, as the outer call stores the full one.
        if (!root || resolving_.contains(name)) return {qtKind(name), false};
        resolving_.insert(name);
        const TypeInfo base = info(root->type);
        resolving_.remove(name);
        // The kind comes from the Qt type at the bottom, and cover gained on the way up is kept.
        // With a root `Label { textFormat: Text.PlainText }`, `Label` gives Text and not covered,
        // and the project type becomes Text and covered.
        const TypeInfo mine{base.kind, base.covered || coversItself(*root, base.kind)};
        known_.insert(name, mine);
        return mine;
    }
    void add(const File& f, int line, const QString& what) { problems_ << QmlTextProblem{f.name, line, what}; }
    // "File.qml: name" by the element's object name, or else its id.
    bool allowed(const File& f, const Object& o) const {
        const Binding* name = o.find(u"objectName");
        // The object name counts only as a single string literal, whose quotes are cut off here;
        // any other expression falls back to the id.
        const QString key = name && name->value.size() == 1 && name->value[0].kind == Token::String
                                ? name->text.mid(1, name->text.size() - 2)
                                : o.id;
        return !key.isEmpty() && allowed_.contains(f.name + u": "_s + key);
    }
    // A property that is not bound is no data, so an element without a text passes.
    static bool data(const Binding* b) { return b && !written(b->value); }

    void check(const File& f, const Object& o) {
        const TypeInfo ti = info(o.type);
        const Binding* text = o.find(u"text");
        const Binding* title = o.find(u"title");
        const Binding* format = o.find(u"textFormat");
        switch (ti.kind) {
        case Kind::Text:
            if (!data(text)) break;
            // A format set on the element itself overrules its type, so the type's cover counts
            // only without one.
            if (format ? plainFormat(format) : ti.covered) break;
            // Being allowed excuses only a format that is spelled out; leaving textFormat away is
            // reported even for an allowed element.
            if (format && allowed(f, o)) break;
            add(f, text->line,
                u"%1 shows `%2` %3"_s.arg(o.type, text->text,
                                          format ? u"as "_s + format->text : u"without textFormat: Text.PlainText"_s));
            break;
        case Kind::TextEdit:
            if (data(text) && format && !plainFormat(format) && !allowed(f, o))
                add(f, text->line, u"%1 shows `%2` as %3"_s.arg(o.type, text->text, format->text));
            break;
        case Kind::Control:
            if (data(text) && !o.has(u"contentItem") && !ti.covered)
                add(f, text->line, u"%1 draws `%2` through Qt's default content item; give it a contentItem with a plain text"_s
                                       .arg(o.type, text->text));
            break;
        case Kind::ComboBox:
            // The items are not looked at, so a missing delegate is reported even when they are
            // all literals, at the element's own line.
            if (!o.has(u"delegate") && !ti.covered)
                add(f, o.line, u"%1 with Qt's default delegate, which reads its items as markup"_s.arg(o.type));
            break;
        case Kind::ToolTip:
            if (data(text) && !o.has(u"contentItem") && !ti.covered)
                add(f, text->line, u"%1 shows `%2` through Qt's default content item; use AppToolTip"_s.arg(o.type, text->text));
            break;
        case Kind::Dialog:
            if (data(title) && !o.has(u"header") && !ti.covered)
                add(f, title->line, u"%1's title `%2` goes to Qt's default header; use AppDialog"_s.arg(o.type, title->text));
            break;
        case Kind::Menu:
            if (data(title) && !o.has(u"delegate") && !ti.covered)
                add(f, title->line, u"%1's title `%2` goes to Qt's default delegate"_s.arg(o.type, title->text));
            break;
        case Kind::Other: break;
        }
        // Looked at for every kind, so one element can give a problem for its text and another for
        // its tooltip.
        if (const Binding* tip = o.find(u"ToolTip.text"); data(tip))
            add(f, tip->line, u"Qt's attached tooltip shows `%1` as markup; use AppToolTip"_s.arg(tip->text));
        // An alias hands the caller's text to an inner element: that one must keep any text plain.
        for (const Binding& alias : o.aliases) {
            // `label.text` gives the target "label" and the property "text". `label.font.bold`
            // gives "font.bold" and is passed over, as is an alias to a whole element.
            const QString target = alias.text.section(u'.', 0, 0), property = alias.text.section(u'.', 1);
            if (property != u"text" && property != u"title") continue;
            for (const auto& inner : f.objects) {
                if (inner->id != target) continue;
                const TypeInfo innerInfo = info(inner->type);
                // What the inner element shows now does not matter, since a caller can replace it:
                // even a literal text needs cover here. The allowed names are not asked.
                if (innerInfo.kind != Kind::Other && !innerInfo.covered && !coversItself(*inner, innerInfo.kind))
                    add(f, alias.line, u"the alias %1 hands the caller's text to %2, which can read it as markup"_s.arg(
                                           alias.name, inner->type));
            }
        }
    }
};

}  // namespace

// `sources` maps file names to their QML. Of `allowedMarkup` only the keys are used, in the form
// "File.qml: name".
QList<QmlTextProblem> checkQmlTexts(const QMap<QString, QString>& sources, const QMap<QString, QString>& allowedMarkup) {
    std::vector<File> files;
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        // Stored first and parsed in place, because the parser writes into the File it is given.
        files.push_back(File{it.key(), it.value(), {}, nullptr, {}});
        Parser(files.back()).run();
    }
    // A file without a root has no objects to check and would otherwise pass unnoticed.
    QList<QmlTextProblem> problems;
    for (const File& f : files)
        if (!f.root) problems << QmlTextProblem{f.name, 1, u"not read: no root object"_s};
    return problems + Checker(files, allowedMarkup).run();
}
