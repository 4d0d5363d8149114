// SPDX-License-Identifier: MIT
#include "platform/json.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/utf8.h"

namespace ftes::platform::json {

namespace {

// The cast matters where char is signed: a byte from 0x80 up would be negative there, and
// comparing it as a char would misplace it. 0x7F passes, since JSON lets it stand in a string
// unescaped.
bool plain(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
}

// The end of the run of characters from i on that stand for themselves in a JSON string. Eight
// at a time while none of the eight is a control character, a byte of a longer character, a
// quote or a backslash (each test tells exactly whether any byte of the eight is one), then one
// at a time.
std::size_t plain_run_end(std::string_view text, std::size_t i) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    // A byte below n borrows when n is taken from it, which sets its high bit: 0x0A - 0x20 gives
    // 0xEA, while 0x41 - 0x20 gives 0x21. The ~w drops bytes whose high bit was already set. A
    // borrow can also mark the byte above a real hit, so only zero or non-zero may be read from
    // the result, not which byte it was.
    const auto any_below = [](std::uint64_t w, std::uint64_t n) {
        return (w - ones * n) & ~w & highs;
    };
    // Needs i to be at most text.size(), as the subtraction is unsigned and would wrap round to a
    // huge count.
    for (; text.size() - i >= 8; i += 8) {
        std::uint64_t w = 0;
        // The copy reads eight bytes from any alignment. Their order in w differs between machines
        // but does not matter, because the tests ask only whether some byte matches.
        std::memcpy(&w, text.data() + i, 8);
        // The XOR turns a byte equal to the quote or the backslash into 0, the one value below 1,
        // so the same test finds it.
        if ((w & highs) != 0 || any_below(w, 0x20) != 0 || any_below(w ^ (ones * '"'), 1) != 0 ||
            any_below(w ^ (ones * '\\'), 1) != 0) {
            // i stays at the start of these eight bytes; the loop below finds the exact place
            // among them.
            break;
        }
    }
    while (i < text.size() && plain(text[i])) ++i;
    return i;
}

// quoted(), written at the end of s: a table in a journal is escaped into the journal's own text.
void append_quoted(std::string& s, std::string_view text) {
    s.reserve(s.size() + text.size() + 2);
    s += '"';
    // The loop head does not move i, because each branch steps over a different number of bytes.
    for (std::size_t i = 0; i < text.size();) {
        // A run of characters that stand for themselves, as most of a table's are, in one step.
        const std::size_t n = plain_run_end(text, i);
        // When n equals i the character at i is not plain, so the code below meets only quotes,
        // backslashes, control characters and bytes from 0x80 up.
        if (n > i) {
            s.append(text.substr(i, n - i));
            i = n;
            continue;
        }
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            (s += '\\') += c;
        } else if (u < 0x20) {
            // A control character as \u00XX, a table's line ends among them.
            constexpr char hex[] = "0123456789abcdef";
            const char code[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xF]};
            s.append(code, sizeof code);
        } else {
            // A character of several bytes as it is; a byte that begins none, as U+FFFD.
            const auto letter = decode_utf8(text.substr(i));
            if (!letter) {
                s += "\xEF\xBF\xBD";
                // One byte is passed over, not the rest of the broken sequence, so reading resumes
                // at the very next byte, which may begin a good character.
                ++i;
                continue;
            }
            s.append(text.substr(i, letter->length));
            i += letter->length;
            continue;
        }
        ++i;
    }
    s += '"';
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string s;
    append_quoted(s, text);
    return s;
}

void Writer::before_item() {
    // A value after its key takes no comma. It returns before line_ is looked at, so a line asked
    // for between a key and its value waits for the next item or closing bracket.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // Outside every bracket first_ is empty, and values written one after another get no
    // separator.
    if (!first_.empty()) {
        if (!first_.back()) text_ += ',';
        // The blank is left out when a line end follows, so no line ends in one: a second item
        // gives ", 2" normally, but a comma, a line end and two blanks after line(2).
        if (line_ < 0 && !first_.back()) text_ += ' ';
        first_.back() = false;
    }
    if (line_ >= 0) {
        text_ += '\n';
        text_.append(static_cast<std::size_t>(line_), ' ');
        line_ = -1;
    }
}

Writer& Writer::open(char bracket) {
    // Must come before the push: the bracket is itself an item of the enclosing container, so its
    // comma depends on that container's entry in first_, not on the new one.
    before_item();
    text_ += bracket;
    first_.push_back(true);
    return *this;
}

Writer& Writer::close(char bracket) {
    // The line is written here and not through before_item(), which would put a comma in front of
    // the closing bracket.
    if (line_ >= 0) {
        text_ += '\n';
        text_.append(static_cast<std::size_t>(line_), ' ');
        line_ = -1;
    }
    if (!first_.empty()) first_.pop_back();
    text_ += bracket;
    return *this;
}

Writer& Writer::key(std::string_view name) {
    before_item();
    append_quoted(text_, name);
    text_ += ": ";
    // Set only after before_item() has dealt with the name's own separator; the value that follows
    // then clears it.
    after_key_ = true;
    return *this;
}

Writer& Writer::string(std::string_view text) {
    before_item();
    append_quoted(text_, text);
    return *this;
}

Writer& Writer::integer(long long n) {
    before_item();
    text_ += std::to_string(n);
    return *this;
}

Writer& Writer::boolean(bool b) {
    before_item();
    text_ += b ? "true" : "false";
    return *this;
}

Writer& Writer::null() {
    before_item();
    text_ += "null";
    return *this;
}

Writer& Writer::number(std::string_view digits) {
    // The digits go out unchecked, so the caller answers for their being a JSON number.
    before_item();
    text_ += digits;
    return *this;
}

Writer& Writer::value(const Value& v) {
    // Each accessor is dereferenced only under its own kind, where it holds a value. Numbers go
    // out from the stored digits, so 7.250 stays 7.250. Arrays and objects recurse once per level
    // of nesting.
    switch (v.kind()) {
        case Value::Kind::null:
            return null();
        case Value::Kind::boolean:
            return boolean(*v.boolean());
        case Value::Kind::number:
            return number(v.text_);
        case Value::Kind::string:
            return string(*v.string());
        case Value::Kind::array:
            begin_array();
            for (const Value& item : v.items()) value(item);
            return end_array();
        case Value::Kind::object:
            begin_object();
            for (const auto& [nome, membro] : v.members()) key(nome).value(membro);
            return end_object();
    }
    // Every kind returns inside the switch; this return covers the path after it.
    return *this;
}

Writer& Writer::raw(std::string_view json) {
    // Only the separator in front is added. The text goes in as it stands, line ends included, and
    // is not indented again.
    before_item();
    text_ += json;
    return *this;
}

Writer& Writer::line(int indent) {
    // Nothing is written yet, and a second call before the next item replaces the first. A
    // negative indent becomes 0 because -1 in line_ means that no line is wanted.
    line_ = indent < 0 ? 0 : indent;
    return *this;
}

const Value* Value::member(std::string_view name) const {
    for (const auto& [n, v] : members_) {
        // The pointer leads into this value's own members_, so it holds only while the value lives
        // and is not changed. Other kinds have no members and fall through to nullptr.
        if (n == name) return &v;
    }
    return nullptr;
}

std::optional<std::string_view> Value::string() const {
    // The kind has to be checked because a number keeps its digits in the same text_. The view
    // returned points into this value.
    if (kind_ != Kind::string) return std::nullopt;
    return std::string_view(text_);
}

std::optional<bool> Value::boolean() const {
    if (kind_ != Kind::boolean) return std::nullopt;
    return boolean_;
}

std::optional<long long> Value::integer() const {
    if (kind_ != Kind::number) return std::nullopt;
    long long v = 0;
    const auto [end, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), v);
    // from_chars stops at the first character that is no part of a whole number, so "7.25" and
    // "1e3" leave end short of the text and give nothing. A number too large for long long sets
    // ec.
    if (ec != std::errc{} || end != text_.data() + text_.size()) return std::nullopt;
    return v;
}

// A recursive-descent reader of RFC 8259 JSON.
class Reader {
  public:
    Reader(std::string_view text, int max_depth) : text_(text), max_depth_(max_depth) {}

    Result<Value> whole() {
        Value v;
        if (!value(v, 0)) return failure();
        space();
        // For "1 2" the value ends at byte 1, the blank is passed, and the error names byte 2.
        if (at_ < text_.size()) {
            why_ = "text after the value";
            return failure();
        }
        return v;
    }

  private:
    Error failure() const {
        // at_ stands where reading stopped, counted from 0 in the text the reader was given; a
        // byte-order mark taken off by parse() is not counted.
        return Error{{}, "not JSON: at byte " + std::to_string(at_) + ": " + why_};
    }
    // Returns false so that a caller can refuse and give the reason in one statement. Callers pass
    // a false on without calling fail() again, so the first reason is the one reported.
    bool fail(const char* why) {
        why_ = why;
        return false;
    }
    void space() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }
    bool word(std::string_view w) {
        // Only the word itself is compared; in "truex" the x is left for the caller, which finds
        // no comma, bracket or end there.
        if (text_.substr(at_, w.size()) != w) return fail("no value");
        at_ += w.size();
        return true;
    }
    // depth is the number of containers already open around the value. With max_depth 1, "[1]" is
    // read, but "[[1]]" is refused at byte 1. v must be a fresh Value: "false" relies on boolean_
    // starting as false, and strings and items are added to what is there.
    bool value(Value& v, int depth) {
        space();
        if (at_ >= text_.size()) return fail("the text ends where a value was expected");
        switch (text_[at_]) {
            case '{':
                if (depth >= max_depth_) return fail("nested too deep");
                v.kind_ = Value::Kind::object;
                return object(v, depth + 1);
            case '[':
                if (depth >= max_depth_) return fail("nested too deep");
                v.kind_ = Value::Kind::array;
                return array(v, depth + 1);
            case '"':
                v.kind_ = Value::Kind::string;
                return string(v.text_);
            case 't':
                v.kind_ = Value::Kind::boolean;
                v.boolean_ = true;
                return word("true");
            case 'f':
                v.kind_ = Value::Kind::boolean;
                return word("false");
            case 'n':
                v.kind_ = Value::Kind::null;
                return word("null");
            // Whatever begins no other value is tried as a number, so a stray character is refused
            // there with "no value".
            default:
                v.kind_ = Value::Kind::number;
                return number(v.text_);
        }
    }
    // Takes the character when it comes next.
    bool take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // An object or an array: its opening bracket, then items read by item() (each after a
    // comma) up to the closing bracket; what: the reason when neither comes after an item.
    template <class Item>
    bool container(char closing, const char* what, Item item) {
        ++at_;  // the opening bracket
        space();
        // An empty container is accepted only here, right after the opening bracket. After a comma
        // an item must follow, so "[1,]" fails when value() meets the bracket.
        if (take(closing)) return true;
        for (;;) {
            if (!item()) return false;
            space();
            if (take(',')) continue;
            if (take(closing)) return true;
            return fail(what);
        }
    }
    bool object(Value& v, int depth) {
        return container('}', "a comma or a closing brace expected", [&] {
            space();
            if (at_ >= text_.size() || text_[at_] != '"') return fail("a member's name expected");
            std::pair<std::string, Value> m;
            if (!string(m.first)) return false;
            space();
            if (!take(':')) return fail("a colon expected");
            if (!value(m.second, depth)) return false;
            // A repeated name is kept as a further member, in the order read.
            v.members_.push_back(std::move(m));
            return true;
        });
    }
    bool array(Value& v, int depth) {
        return container(']', "a comma or a closing bracket expected", [&] {
            Value item;
            if (!value(item, depth)) return false;
            v.items_.push_back(std::move(item));
            return true;
        });
    }
    bool hex4(unsigned& code) {
        if (at_ + 4 > text_.size()) return fail("a short \\u escape");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            // Each digit moves the earlier ones up four bits: "00e9" goes through 0, 0, 0xE to
            // 0xE9.
            code <<= 4;
            if (c >= '0' && c <= '9') {
                code |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                return fail("a bad \\u escape");
            }
        }
        return true;
    }
    // U+00E9 takes the two-byte form: 0xC0 | 3 is 0xC3 and 0x80 | 0x29 is 0xA9. string() has
    // already refused lone surrogates, and a joined pair reaches 0x10FFFF at most, so four bytes
    // are enough.
    static void put_utf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    bool string(std::string& out) {
        ++at_;  // "
        for (;;) {
            if (at_ >= text_.size()) return fail("a string without its closing quote");
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            // This also keeps the loop moving: with quotes and control characters dealt with, the
            // run below holds at least the character c.
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("a control character in a string");
            if (c != '\\') {
                // A run of plain characters, checked as UTF-8.
                std::size_t end = at_;
                while (end < text_.size() && text_[end] != '"' && text_[end] != '\\' &&
                       static_cast<unsigned char>(text_[end]) >= 0x20) {
                    ++end;
                }
                const std::string_view run = text_.substr(at_, end - at_);
                // A run ends only at an ASCII byte or the end of the text, so the cut never splits
                // a valid longer character, and one left incomplete before the quote is caught.
                if (!is_utf8(run)) return fail("a string that is not UTF-8");
                out += run;
                at_ = end;
                continue;
            }
            if (++at_ >= text_.size()) return fail("a string without its closing quote");
            const char e = text_[at_++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    unsigned code = 0;
                    if (!hex4(code)) return false;
                    if (code >= 0xD800 && code < 0xDC00) {
                        unsigned low = 0;
                        if (text_.substr(at_, 2) != "\\u") return fail("half a surrogate pair");
                        at_ += 2;
                        if (!hex4(low)) return false;
                        if (low < 0xDC00 || low >= 0xE000) return fail("half a surrogate pair");
                        // Each half carries ten bits. For D83D and DE00: 0x3D shifted by ten is
                        // 0xF400, plus 0x200 and 0x10000 gives 0x1F600.
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code < 0xE000) {
                        return fail("half a surrogate pair");
                    }
                    put_utf8(out, code);
                    break;
                }
                default:
                    return fail("an unknown escape in a string");
            }
        }
    }
    bool digits() {
        const std::size_t from = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        // False when not one digit was there, which each caller turns into its own reason.
        return at_ > from;
    }
    bool number(std::string& out) {
        const std::size_t from = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        // A leading zero stands alone, as JSON demands: from "012" only the 0 is taken, and the 1
        // left over is refused as text after the value.
        if (at_ < text_.size() && text_[at_] == '0') {
            ++at_;
        } else if (!digits()) {
            return fail("no value");
        }
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!digits()) return fail("a number without digits after its point");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            if (!digits()) return fail("a number without digits in its exponent");
        }
        // Kept as written, so no digits are lost to rounding and size is not judged until
        // integer() is asked.
        out.assign(text_.substr(from, at_ - from));
        return true;
    }

    std::string_view text_;
    int max_depth_;
    std::size_t at_ = 0;
    std::string why_;
};

Result<Value> parse(std::string_view text, int max_depth) {
    // A byte-order mark that an editor put in front is no part of the text.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The reader only views the text, but the Value owns copies of its strings and digits, so it
    // may outlive the text.
    return Reader(text, max_depth).whole();
}

}  // namespace ftes::platform::json
