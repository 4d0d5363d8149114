// SPDX-License-Identifier: MIT
// JSON, as the archive's index and the page's manifest are written and read: one way to write a
// string, and one reader that takes any valid layout (pretty-printed or on one line) and refuses
// anything that is not JSON, with where and why. Texts are UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace ftes::platform::json {

// The text as a JSON string, in quotes: quotes, backslashes and control characters escaped, every
// other character as it is, and bytes that are not UTF-8 as U+FFFD, so that what is written is
// always JSON.
std::string quoted(std::string_view text);

class Value;

// The one way the program writes JSON: values in the order given, each string through quoted(),
// every object and array closed as it was opened. Between the items of an object or an array it
// writes ", "; after line(n), a comma (where one is due), a line end and n blanks, so that a file
// can be laid out as its readers expect it.
class Writer {
  public:
    explicit Writer(std::size_t room = 0) { text_.reserve(room); }

    Writer& begin_object() { return open('{'); }
    Writer& end_object() { return close('}'); }
    Writer& begin_array() { return open('['); }
    Writer& end_array() { return close(']'); }
    // A member's name; its value comes next.
    Writer& key(std::string_view name);
    Writer& string(std::string_view text);
    Writer& integer(long long n);
    Writer& boolean(bool b);
    Writer& null();
    // A number written by the caller as JSON writes it ("7.25", "-0.31").
    Writer& number(std::string_view digits);
    // A value read before, written as it was read (its members and items in their order).
    Writer& value(const Value& v);
    // A value already written as JSON by another Writer.
    Writer& raw(std::string_view json);
    // The next item, or the closing bracket, starts on a line of its own, after indent blanks.
    Writer& line(int indent);

    const std::string& text() const { return text_; }
    std::string take() { return std::move(text_); }

  private:
    Writer& open(char bracket);
    Writer& close(char bracket);
    // What comes before a value or a key: its separator, and the line asked for.
    void before_item();

    std::string text_;
    std::vector<bool> first_;  // per open bracket: no item in it yet
    bool after_key_ = false;
    int line_ = -1;  // the indent of the line asked for; -1: none
};

// A value read from a JSON text.
class Value {
  public:
    enum class Kind { null, boolean, number, string, array, object };

    Kind kind() const { return kind_; }
    // The member of an object of that name (the first, where a name is repeated); nothing when
    // the value is no object or has no such member.
    const Value* member(std::string_view name) const;
    const std::vector<Value>& items() const { return items_; }
    const std::vector<std::pair<std::string, Value>>& members() const { return members_; }

    std::optional<std::string_view> string() const;
    std::optional<bool> boolean() const;
    // A number written as a whole number that fits in a long long (no other number is read
    // back by the program).
    std::optional<long long> integer() const;

  private:
    friend class Reader;
    friend class Writer;
    Kind kind_ = Kind::null;
    bool boolean_ = false;
    std::string text_;  // a string's text, a number's digits as written
    std::vector<Value> items_;
    std::vector<std::pair<std::string, Value>> members_;
};

// The value of a whole JSON text, or where and why it is none ("at byte 12: a comma or a closing
// brace expected"). Values nested deeper than max_depth are refused, so that no text can exhaust
// the stack.
Result<Value> parse(std::string_view text, int max_depth = 32);

}  // namespace ftes::platform::json
