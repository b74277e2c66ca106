#include "data/services/import/rtf_text.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Windows-1252 for the bytes 0x80 to 0x9F, the only range where it differs from Latin-1; 0 where the
// code page leaves the byte undefined.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The old app wrote its notes in code page 1252; 0 stands for "nothing to write".
char16_t charOfByte(int byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[std::size_t(byte - 0x80)];
    return char16_t(byte);
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isAsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Destinations whose text is no part of the note: tables, metadata, list numbering, headers, and
// embedded pictures and objects (thousands of hex digits otherwise).
bool startsSkippedGroup(QStringView word) {
    static constexpr std::array<QStringView, 14> kWords = {
        u"fonttbl", u"colortbl", u"stylesheet", u"listtable", u"listoverridetable", u"info", u"generator",
        u"pntext",  u"pntxta",   u"pntxtb",     u"header",    u"footer",            u"pict", u"object"};
    return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

std::optional<char16_t> namedCharacter(QStringView word) {
    if (word == u"emdash") return u'\u2014';
    if (word == u"endash") return u'\u2013';
    if (word == u"lquote") return u'\u2018';
    if (word == u"rquote") return u'\u2019';
    if (word == u"ldblquote") return u'\u201E';
    if (word == u"rdblquote") return u'\u201C';
    if (word == u"bullet") return u'\u2022';
    return std::nullopt;
}

// Parameters are clamped here, so a run of digits never overflows.
constexpr qint64 kParameterLimit = 1'000'000'000'000LL;

// One pass over the text with a group counter and no recursion. The fallback count of \ucN is kept per
// group level up to kStateLevels; deeper groups share the innermost slot.
class Scanner {
public:
    explicit Scanner(QStringView in) : in_(in) { ucOfLevel_.fill(1); }

    QString run() {
        while (n_ < in_.size()) step();
        return out_;
    }

private:
    static constexpr qint64 kStateLevels = 256;

    static std::size_t slot(qint64 depth) { return std::size_t(std::clamp<qint64>(depth, 0, kStateLevels)); }
    bool skipping() const { return skipDepth_.has_value(); }
    void write(char16_t c) {
        if (!skipping() && c != 0) out_.append(QChar(c));
    }

    void step() {
        const QChar c = in_[n_];
        if (c == u'{') {
            const std::size_t outer = slot(depth_);
            ++depth_;
            if (slot(depth_) != outer) ucOfLevel_[slot(depth_)] = ucOfLevel_[outer];
            ++n_;
        } else if (c == u'}') {
            if (skipDepth_ && *skipDepth_ >= depth_) skipDepth_.reset();
            --depth_;
            ++n_;
        } else if (c != u'\\') {
            if (c != u'\r' && c != u'\n') write(c.unicode());
            ++n_;
        } else if (n_ + 1 >= in_.size()) {
            n_ = in_.size();  // a trailing backslash ends the text
        } else {
            escape();
        }
    }

    void escape() {
        const QChar next = in_[n_ + 1];
        if (next == u'\\' || next == u'{' || next == u'}') {
            write(next.unicode());
            n_ += 2;
        } else if (next == u'\'') {
            if (const auto byte = hexByte()) write(charOfByte(*byte));
            n_ += 4;  // two characters are consumed whether they parse or not
        } else if (next == u'*') {
            if (!skipDepth_) skipDepth_ = depth_;
            n_ += 2;
        } else if (!isAsciiLetter(next)) {
            n_ += 2;
        } else {
            controlWord();
        }
    }

    // The byte of a hex escape at n_: exactly two hex digits.
    std::optional<int> hexByte() const {
        if (n_ + 3 >= in_.size()) return std::nullopt;
        const int high = hexValue(in_[n_ + 2]);
        const int low = hexValue(in_[n_ + 3]);
        if (high < 0 || low < 0) return std::nullopt;
        return high * 16 + low;
    }

    void controlWord() {
        qsizetype end = n_ + 1;
        while (end < in_.size() && isAsciiLetter(in_[end])) ++end;
        const QStringView word = in_.sliced(n_ + 1, end - n_ - 1);
        std::optional<qint64> parameter;
        if (end < in_.size() && (in_[end] == u'-' || isAsciiDigit(in_[end]))) {
            const bool negative = in_[end] == u'-';
            if (negative) ++end;
            qint64 value = 0;
            bool any = false;
            while (end < in_.size() && isAsciiDigit(in_[end])) {
                value = std::min(value * 10 + (in_[end].unicode() - '0'), kParameterLimit);
                any = true;
                ++end;
            }
            if (any) parameter = negative ? -value : value;
        }
        if (end < in_.size() && in_[end] == u' ') ++end;
        n_ = end;

        if (startsSkippedGroup(word)) {
            if (!skipDepth_) skipDepth_ = depth_;
            return;
        }
        if (skipping()) return;
        if (word == u"par" || word == u"line") {
            write(u'\n');
        } else if (word == u"tab") {
            write(u'\t');
        } else if (word == u"uc") {
            if (parameter && *parameter >= 0) ucOfLevel_[slot(depth_)] = *parameter;
        } else if (word == u"u") {
            if (!parameter) return;
            const qint64 code = *parameter < 0 ? *parameter + 65536 : *parameter;
            if (code >= 0 && code <= 0xFFFF) write(char16_t(code));
            skipFallback();
        } else if (const auto named = namedCharacter(word)) {
            write(*named);
        }
    }

    // Skips the characters that stand in for a \u character in readers without Unicode: as many as the
    // group's \uc says, each a plain character, a \'hh escape or an escaped symbol; line breaks of the
    // source do not count, and a group boundary or another control word ends the fallback early.
    void skipFallback() {
        qint64 left = ucOfLevel_[slot(depth_)];
        while (left > 0 && n_ < in_.size()) {
            const QChar c = in_[n_];
            if (c == u'\r' || c == u'\n') {
                ++n_;
                continue;
            }
            if (c == u'{' || c == u'}') return;
            if (c == u'\\') {
                if (n_ + 1 >= in_.size()) return;
                const QChar next = in_[n_ + 1];
                if (next == u'\'') n_ += 4;
                else if (next == u'\\' || next == u'{' || next == u'}') n_ += 2;
                else return;
            } else {
                ++n_;
            }
            --left;
        }
    }

    QStringView in_;
    qsizetype n_ = 0;
    QString out_;
    qint64 depth_ = 0;
    std::optional<qint64> skipDepth_;
    std::array<qint64, kStateLevels + 1> ucOfLevel_{};
};

// Blanks before a line feed go, runs of three or more line feeds become two, the ends are trimmed.
// Written by hand: the regular expressions backtrack quadratically over long runs of blanks.
QString tidy(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype blanks = 0;    // spaces and tabs held back until we know what follows them
    qsizetype blankFrom = 0;
    int lineFeeds = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t') {
            if (blanks == 0) blankFrom = i;
            ++blanks;
            continue;
        }
        if (c == u'\n') {
            blanks = 0;
            if (++lineFeeds <= 2) out.append(c);
            continue;
        }
        if (blanks > 0) out.append(QStringView(text).sliced(blankFrom, blanks));
        blanks = 0;
        lineFeeds = 0;
        out.append(c);
    }
    if (blanks > 0) out.append(QStringView(text).sliced(blankFrom, blanks));
    return out.trimmed();
}

}  // namespace

QString rtfToPlainText(const QString& rtf) { return tidy(Scanner(rtf).run()); }

QString normalizeLineBreaks(const QString& text) {
    QString out = text;
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    return out;
}
