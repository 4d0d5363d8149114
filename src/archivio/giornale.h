// SPDX-License-Identifier: MIT
// The journal of a day's archive copy while the run writes it. A copy is three files (its GIF,
// its table of values, its entry in the month's index) that no file system can replace at once:
// before it touches any of them the run writes down, beside them, what each is to become, and it
// removes the journal once all three are in place. A run stopped or failing in between leaves
// the journal, and the next run that writes the archive, of whatever kind, ends the day's writing
// by it: when the new GIF is in place, the table and the entry are made to match it; when it is
// not, the entry is put back as it was. So the table beside a copy always describes that copy.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "archivio/indice.h"
#include "platform/error.h"

namespace ftes::archivio {

struct Giornale {
    std::chrono::year_month_day giorno{};
    std::uint64_t impronta_gif = 0;       // the new GIF's fingerprint (impronta())
    std::uint64_t byte_gif = 0;           // and its size
    std::string tabella;                  // the new table of values, whole
    VoceArchivio nuova;                   // the new entry of the index
    std::optional<VoceArchivio> vecchia;  // the entry before, if there was one
};

// The 64-bit FNV-1a fingerprint of a file's bytes: two GIFs of a day that differ differ in it.
std::uint64_t impronta(std::span<const unsigned char> byte);

std::string testo_giornale(const Giornale& g);
platform::Result<Giornale> leggi_giornale(std::string_view testo);

}  // namespace ftes::archivio
