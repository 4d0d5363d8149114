// SPDX-License-Identifier: MIT
// The one way the program tells a failure: an Error names the file it concerns and keeps the
// system's own words for what went wrong (the program's own words where the system has none),
// and an operation that can fail returns a Result, its value or its Error. A Result cannot be
// dropped unread, and reading the side it does not hold stops the program with a message rather
// than read what is not there. What is worth telling but is no failure (a file passed over, a
// leftover removed) is a Note.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace ftes::platform {

// What kind of failure an Error is: the code compares this, never the words, which are only
// shown.
enum class ErrorCode {
    other,        // the words say what it is
    absent,       // nothing of that name is there, which is not the same as there but unreadable
    held,         // another program holds the file open and shares it with no one (Windows):
                  // closing that program, or waiting, is the fix
    link,         // a link where links are refused
    not_regular,  // a folder, device, pipe or socket where a file was expected
    too_long,     // longer than any file of its kind (a varnel.ini saved as UTF-16 past 64 KiB)
    exists,       // something is there already, where a new file was to be made
};

struct Error {
    std::string path;
    std::string text;
    ErrorCode code = ErrorCode::other;

    bool absent() const { return code == ErrorCode::absent; }
    bool held() const { return code == ErrorCode::held; }
};

// Something the operator may want to know, about a file, that stopped nothing.
struct Note {
    std::string path;
    std::string text;
};

// A Result read on the side it does not hold: a fault of the program, never of its input.
[[noreturn]] void wrong_side_of_result(const char* side);

template <class T = void>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    // Only when the operation failed.
    const Error& error() const {
        if (!error_) wrong_side_of_result("error");
        return *error_;
    }

  private:
    T& value() {
        if (!value_) wrong_side_of_result("value");
        return *value_;
    }
    const T& value() const {
        if (!value_) wrong_side_of_result("value");
        return *value_;
    }
    std::optional<T> value_;
    std::optional<Error> error_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    explicit operator bool() const { return !error_.has_value(); }
    // Only when the operation failed.
    const Error& error() const {
        if (!error_) wrong_side_of_result("error");
        return *error_;
    }

  private:
    std::optional<Error> error_;
};

}  // namespace ftes::platform
