#include "Foundation/ReplyParser.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "Foundation/StringExtra.h"

namespace briarton::ReplyParser {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the well-formed UTF-8 sequence that starts with a byte of 0x80 or more (RFC 3629:
// no overlong forms, no surrogates, nothing past U+10FFFF), or 0.
std::size_t sequenceLength(const unsigned char* p, const unsigned char* end) {
    const unsigned char lead = p[0];
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF) {
            return 0;
        }
    }
    return length;
}

void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// A strict JSON reader (RFC 8259, as the JSON library reads it: a leading byte order mark skipped,
// text valid UTF-8, a repeated key keeping its last value, integers as signed or unsigned 64 bits
// where they fit and as doubles otherwise) that builds the dictionary in one pass and refuses
// nesting past the limit as it meets it. It recurses once per level, at most kMaxDepth deep.
class Reader {
public:
    explicit Reader(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

    bool document(Dict& out) {
        if (end_ - p_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) {
            p_ += 3;
        }
        skipSpace();
        if (!value(out, 0)) {
            return false;
        }
        skipSpace();
        // As the library reads it, a NUL byte where the next token would start ends the text; what
        // follows is still held to the depth limit, as the whole text always was.
        return p_ == end_ ||
               (*p_ == '\0' && withinDepth(std::string_view(reinterpret_cast<const char*>(p_), end_ - p_)));
    }

private:
    void skipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
            ++p_;
        }
    }

    bool at(char c) const { return p_ != end_ && *p_ == static_cast<unsigned char>(c); }

    bool take(char c) {
        if (!at(c)) {
            return false;
        }
        ++p_;
        return true;
    }

    // Every branch assigns the whole value, so that a repeated key replaces what it held.
    bool value(Dict& out, int depth) {
        if (p_ == end_) {
            return false;
        }
        switch (*p_) {
        case '{':
            return depth < kMaxDepth && object(out, depth + 1);
        case '[':
            return depth < kMaxDepth && array(out, depth + 1);
        case '"':
            out = Dict::string_t();
            return string(out.get_ref<Dict::string_t&>());
        case 't':
            out = true;
            return literal("true");
        case 'f':
            out = false;
            return literal("false");
        case 'n':
            out = nullptr;
            return literal("null");
        default:
            return number(out);
        }
    }

    // Past the opening bracket: whether an element follows; if none does, past the closing one.
    bool opens(char close) {
        ++p_;
        skipSpace();
        return !take(close);
    }

    // After an element: past a comma to the next element, or past the closing bracket.
    bool follows(char close, bool& more) {
        skipSpace();
        more = take(',');
        skipSpace();
        return more || take(close);
    }

    bool object(Dict& out, int depth) {
        out = Dict::object();
        auto& members = out.get_ref<Dict::object_t&>();
        for (bool more = opens('}'); more;) {
            std::string key;
            if (!at('"') || !string(key)) {
                return false;
            }
            skipSpace();
            if (!take(':')) {
                return false;
            }
            skipSpace();
            if (!value(members[std::move(key)], depth) || !follows('}', more)) {
                return false;
            }
        }
        return true;
    }

    bool array(Dict& out, int depth) {
        out = Dict::array();
        auto& items = out.get_ref<Dict::array_t&>();
        for (bool more = opens(']'); more;) {
            if (!value(items.emplace_back(), depth) || !follows(']', more)) {
                return false;
            }
        }
        return true;
    }

    // From the opening quote to past the closing one.
    bool string(std::string& out) {
        ++p_;
        const unsigned char* run = p_;
        while (p_ != end_) {
            const unsigned char c = *p_;
            if (c == '"') {
                out.append(reinterpret_cast<const char*>(run), p_ - run);
                ++p_;
                return true;
            }
            if (c == '\\') {
                out.append(reinterpret_cast<const char*>(run), p_ - run);
                if (!escape(out)) {
                    return false;
                }
                run = p_;
            } else if (c < 0x20) {
                return false;
            } else if (c < 0x80) {
                ++p_;
            } else {
                const std::size_t length = sequenceLength(p_, end_);
                if (length == 0) {
                    return false;
                }
                p_ += length;
            }
        }
        return false;
    }

    // From the backslash to past the escape; a surrogate pair is one escape.
    bool escape(std::string& out) {
        if (end_ - p_ < 2) {
            return false;
        }
        const unsigned char kind = p_[1];
        p_ += 2;
        switch (kind) {
        case '"':
        case '\\':
        case '/':
            out += static_cast<char>(kind);
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        int codePoint = hex4();
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
                return false;
            }
            p_ += 2;
            const int low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        } else if (codePoint < 0 || (codePoint >= 0xDC00 && codePoint <= 0xDFFF)) {
            return false;
        }
        appendUtf8(out, static_cast<std::uint32_t>(codePoint));
        return true;
    }

    // The four hexadecimal digits of a \u escape, or -1.
    int hex4() {
        if (end_ - p_ < 4) {
            return -1;
        }
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::optional<int> digit = StringExtra::hexDigitValue(static_cast<char>(p_[i]));
            if (!digit) {
                return -1;
            }
            value = value * 16 + *digit;
        }
        p_ += 4;
        return value;
    }

    bool literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) {
            return false;
        }
        p_ += word.size();
        return true;
    }

    bool digits() {
        if (p_ == end_ || !isDigit(static_cast<char>(*p_))) {
            return false;
        }
        while (p_ != end_ && isDigit(static_cast<char>(*p_))) {
            ++p_;
        }
        return true;
    }

    // An integer converts as the JSON library converts it (strtoll or strtoull, a double past their
    // range); a fraction or an exponent makes a double, read with the C library in the current
    // locale's decimal point, and one past a double's range refuses the text.
    bool number(Dict& out) {
        const unsigned char* start = p_;
        const bool negative = take('-');
        if (!take('0') && !digits()) {
            return false;
        }
        bool integral = true;
        if (take('.')) {
            integral = false;
            if (!digits()) {
                return false;
            }
        }
        if (take('e') || take('E')) {
            integral = false;
            if (!take('+')) {
                take('-');
            }
            if (!digits()) {
                return false;
            }
        }
        std::string token(reinterpret_cast<const char*>(start), p_ - start);
        char* tokenEnd = nullptr;
        errno = 0;
        if (integral && negative) {
            const long long x = std::strtoll(token.c_str(), &tokenEnd, 10);
            if (errno == 0) {
                out = static_cast<Dict::number_integer_t>(x);
                return true;
            }
        } else if (integral) {
            const unsigned long long x = std::strtoull(token.c_str(), &tokenEnd, 10);
            if (errno == 0) {
                out = static_cast<Dict::number_unsigned_t>(x);
                return true;
            }
        }
        const std::lconv* locale = std::localeconv();
        const char point = locale->decimal_point == nullptr ? '.' : *locale->decimal_point;
        for (char& c : token) {
            c = c == '.' ? point : c;
        }
        const double x = std::strtod(token.c_str(), &tokenEnd);
        if (!std::isfinite(x)) {
            return false;
        }
        out = x;
        return true;
    }

    const unsigned char* p_;
    const unsigned char* const end_;
};

}  // namespace

bool withinDepth(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool withinDepth(const Dict& value, int limit) {
    std::vector<std::pair<const Dict*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) {
            continue;
        }
        if (depth + 1 > limit) {
            return false;
        }
        for (const Dict& member : *node) {
            pending.emplace_back(&member, depth + 1);
        }
    }
    return true;
}

Dict parse(std::string_view text) {
    Dict result;
    if (!Reader(text).document(result)) {
        return Dict(Dict::value_t::discarded);
    }
    return result;
}

std::string forLog(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    std::size_t cut = limit;
    // Back up over continuation bytes so that the cut keeps whole characters.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace briarton::ReplyParser
