// SPDX-License-Identifier: MIT
// The turn of one run on the folders it writes (its base folder, which holds the temporary BMPs
// and the archive, and its web folder), so that two runs that write the same folders (the daily
// one, the live one and an operator's backfill, started from any folder or account) never write
// at the same time. It is an advisory lock on a file of each folder, turn_file_name, made when
// missing. A run that wants its turn rings a bell first (a second lock of each folder, held while
// it waits), so that a backfill that holds its turn day after day lets a waiting run in after the
// day it is drawing. On POSIX a waiting run sleeps in the system's lock (flock, with an alarm at
// the end of its wait) and is woken when the turn is let go. On Windows it tries the lock again
// every 5 ms: LockFileEx waits without a time limit on a file opened for synchronous use, and
// its overlapped form, which could wait on an event with one, Wine does not carry out (the
// Windows build is tested under Wine), so a run would wait there for ever; a try costs a few
// microseconds, and a run let in waits at most 5 ms longer than it would asleep. Nothing is ever
// locked but files of the program's own: a tool that locks a folder itself stops no run.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace ftes::platform {

// The name of the file a run keeps in each folder it writes, to take its turn there.
inline constexpr std::string_view turn_file_name = ".ftes-charts.lock";

class Turn {
  public:
    // Opens the turn's file in each folder; the same folder named twice, by whatever path,
    // counts once. Something planted at the turn's name that is not a file (a link, a folder, a
    // pipe, a socket) is replaced by one, and said in replaced(). A folder whose turn file
    // cannot be opened has no turn, which acquire() says.
    static Turn open(const std::vector<std::string>& folders);
    Turn(Turn&& other) noexcept;
    Turn& operator=(Turn&&) = delete;
    ~Turn();

    enum class State {
        taken,  // held by this run, in every folder but those of without
        kept,   // another run kept it all the wait: nothing is held
    };
    struct Outcome {
        State state = State::taken;
        // When kept: the lock file another run kept, and what may hold it.
        std::string kept_at;
        // When taken: each folder where no turn could be taken (its file cannot be opened, or its
        // file system gives no lock), and why; absent when the folder itself is not there, so
        // that nothing can be written there either. The turns of the other folders are held.
        std::vector<Error> without;
    };
    // Waits up to wait for the turn on every folder.
    Outcome acquire(std::chrono::milliseconds wait);
    // Whether another run waits for the turn this run holds (it rings a bell): a backfill gives
    // its turn back between two days only then, so that a run that would not wait finds the turn
    // held all through the backfill.
    bool awaited();
    // Gives the turn back; nothing when it is not held.
    void release();

    // The turn files, in the order they are taken.
    const std::vector<std::string>& paths() const { return paths_; }
    // What stood at a turn file's name and was replaced by a file.
    const std::vector<Note>& replaced() const { return replaced_; }

  private:
    struct Place;
    Turn();
    std::vector<Place> places_;
    std::vector<std::string> paths_;
    std::vector<Note> replaced_;
    bool held_ = false;
};

// Whether this account could take its turn in the folder as a run does: an Error when the turn
// file there cannot be opened; a Note when what stands at its name is no file, and a run would
// replace it; nothing when all is well. Nothing is created or replaced.
Result<std::optional<Note>> look_at_turn_file(const std::string& folder);

}  // namespace ftes::platform
