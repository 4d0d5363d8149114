// SPDX-License-Identifier: MIT
// The turn, the same on every system, over the primitives of turn_system.h.
#include "platform/turn.h"

#include <algorithm>

#include "platform/turn_system.h"

namespace ftes::platform {

struct Turn::Place {
    turn_system::TurnFile file;
    std::optional<Error> closed;   // why the folder's turn file could not be opened
    std::optional<Error> no_lock;  // why its file system gives no lock, once it has said so
};

Turn::Turn() = default;
Turn::Turn(Turn&& other) noexcept = default;
Turn::~Turn() = default;  // closing the files lets their locks go

Turn Turn::open(const std::vector<std::string>& folders) {
    Turn turn;
    for (const std::string& folder : folders) {
        auto file = turn_system::open(folder);
        if (!file) {
            Place place;
            place.file.path = folder + std::string(turn_file_name);
            place.closed = file.error();
            turn.places_.push_back(std::move(place));
            continue;
        }
        const bool known = std::any_of(
            turn.places_.begin(), turn.places_.end(),
            [&](const Place& p) { return p.file.handles && p.file.identity == file->identity; });
        if (known) continue;
        if (file->replaced) turn.replaced_.push_back(*file->replaced);
        turn.places_.push_back({std::move(*file), std::nullopt, std::nullopt});
    }
    // Always in the same order, whatever order a run names its folders in: no two runs can each
    // hold a folder the other waits for. The folders without a turn file come last.
    std::stable_sort(turn.places_.begin(), turn.places_.end(), [](const Place& a, const Place& b) {
        if (!a.file.handles || !b.file.handles) return a.file.handles && !b.file.handles;
        return a.file.identity < b.file.identity;
    });
    for (const Place& p : turn.places_) turn.paths_.push_back(p.file.path);
    return turn;
}

Turn::Outcome Turn::acquire(std::chrono::milliseconds wait) {
    Outcome outcome;
    const auto until = std::chrono::steady_clock::now() + wait;
    std::vector<Place*> rung, taken;
    const auto let_go = [&] {
        for (Place* p : taken) turn_system::unlock(*p->file.handles, turn_system::Lock::turn);
        for (Place* p : rung) turn_system::unlock(*p->file.handles, turn_system::Lock::bell);
    };
    if (!held_) {
        for (Place& p : places_) p.no_lock.reset();
        // The bells first: while this run waits, a run that holds the turn and gives it back
        // cannot take it again before this one has had it.
        for (Place& p : places_) {
            if (!p.file.handles) continue;
            const auto r = turn_system::lock(*p.file.handles, turn_system::Lock::bell, until);
            if (r.locked == turn_system::Locked::kept) {
                let_go();
                return {State::kept, p.file.bell_path, {}};
            }
            // A file system that gives no lock has no bell; its turn tells whether it gives any.
            if (r.locked == turn_system::Locked::taken) rung.push_back(&p);
        }
        for (Place& p : places_) {
            if (!p.file.handles) continue;
            const auto r = turn_system::lock(*p.file.handles, turn_system::Lock::turn, until);
            if (r.locked == turn_system::Locked::taken) {
                taken.push_back(&p);
            } else if (r.locked == turn_system::Locked::kept) {
                let_go();
                return {State::kept, p.file.path, {}};
            } else {
                // That folder has no turn; the others' are still taken and held.
                p.no_lock = r.why;
                p.no_lock->path = p.file.path;
            }
        }
        for (Place* p : rung) turn_system::unlock(*p->file.handles, turn_system::Lock::bell);
        held_ = true;
    }
    for (const Place& p : places_) {
        if (p.closed) outcome.without.push_back(*p.closed);
        if (p.no_lock) outcome.without.push_back(*p.no_lock);
    }
    return outcome;
}

bool Turn::awaited() {
    if (!held_) return false;
    const auto now = std::chrono::steady_clock::now();
    for (Place& p : places_) {
        if (!p.file.handles || p.no_lock) continue;
        const auto r = turn_system::lock(*p.file.handles, turn_system::Lock::bell, now);
        if (r.locked == turn_system::Locked::kept) return true;
        if (r.locked == turn_system::Locked::taken) {
            turn_system::unlock(*p.file.handles, turn_system::Lock::bell);
        }
    }
    return false;
}

void Turn::release() {
    if (!held_) return;
    for (Place& p : places_) {
        if (p.file.handles && !p.no_lock) {
            turn_system::unlock(*p.file.handles, turn_system::Lock::turn);
        }
        p.no_lock.reset();
    }
    held_ = false;
}

Result<std::optional<Note>> look_at_turn_file(const std::string& folder) {
    return turn_system::look(folder);
}

}  // namespace ftes::platform
