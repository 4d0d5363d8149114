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
// other character as it is.
std::string quoted(std::string_view text);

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
