// SPDX-License-Identifier: MIT
// What each system gives the turn (turn.h), implemented in file_system_posix.cpp and
// file_system_win.cpp: a folder's turn file opened, its identity, and its two locks (the turn
// and the bell) tried, waited for up to a moment, and let go. Only turn.cpp uses it.
#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/error.h"

namespace ftes::platform::turn_system {

// The system's handles of one folder's turn.
struct Handles;
struct Close {
    void operator()(Handles* h) const;
};
using Opened = std::unique_ptr<Handles, Close>;

// Which file (device or volume, index) a turn file is: the same folder by two paths is one.
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    auto operator<=>(const Identity&) const = default;
};

struct TurnFile {
    Opened handles;
    Identity identity;
    std::string path;              // the turn file
    std::string bell_path;         // the file whose lock is the bell (the turn file on Windows)
    std::optional<Note> replaced;  // what stood at its name and was replaced by a file
};
// Opens the turn file of a folder, made when missing, and its bell.
Result<TurnFile> open(const std::string& folder);

enum class Lock { turn, bell };
enum class Locked { taken, kept, failed };
struct LockOutcome {
    Locked locked = Locked::taken;
    Error why;  // when failed: the system's words (a file system that gives no lock)
};
// Takes the lock, waiting until the moment given (a moment already past: one try), asleep in the
// system's lock where it can be.
LockOutcome lock(Handles& h, Lock which, std::chrono::steady_clock::time_point until);
void unlock(Handles& h, Lock which);

// What stands at a folder's turn file, for a look that creates and replaces nothing.
Result<std::optional<Note>> look(const std::string& folder);

}  // namespace ftes::platform::turn_system
