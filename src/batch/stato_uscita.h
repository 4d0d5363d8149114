// SPDX-License-Identifier: MIT
// The exit status of a run and what each means: the only place they are written down. When
// several apply, the first of bad usage, a refused turn, a chart not published and inputs
// unreadable is given.
#pragma once

#include <array>
#include <string_view>

namespace ftes::batch {

enum class StatoUscita : int {
    riuscita = 0,
    non_pubblicata = 1,
    uso_errato = 2,
    illeggibili = 3,
    turno_negato = 4,
};

// The number the process ends with.
constexpr int codice(StatoUscita stato) {
    return static_cast<int>(stato);
}

// What --check ends with.
enum EsitoControllo : int {
    controllo_senza_problemi = 0,
    controllo_con_problemi = 1,  // something would make a chart go missing, land elsewhere or
                                 // be drawn wrong
};

struct Significato {
    StatoUscita stato;
    std::string_view breve;        // a few words, for the log and the metrics
    std::string_view spiegazione;  // what an operator needs to know of it, for --help
};
inline constexpr std::array<Significato, 5> significati{{
    {StatoUscita::riuscita, "every chart published",
     "every chart published (its archive copy written or kept), every input read"},
    {StatoUscita::non_pubblicata, "a chart or its archive copy not written",
     "a chart or its archive copy not written, or varnel.ini missing or unreadable "
     "(then nothing was written)"},
    {StatoUscita::uso_errato, "bad usage", "bad usage; nothing written"},
    {StatoUscita::illeggibili, "every chart published, but an input file could not be read",
     "every chart published, but an input file that is there could not be read, or no "
     "station was recognised in the sounding folder: a chart may lack values"},
    {StatoUscita::turno_negato, "another run of the station kept its turn",
     "another run of the station kept its turn past the wait; nothing (more) written"},
}};

// What an exit status means, in a few words.
constexpr std::string_view significato_uscita(StatoUscita stato) {
    for (const Significato& s : significati) {
        if (s.stato == stato) return s.breve;
    }
    return "unknown";
}

// The worse of two statuses, in the order bad usage, refused turn, not published, unreadable.
constexpr StatoUscita peggiore(StatoUscita a, StatoUscita b) {
    constexpr StatoUscita ordine[] = {StatoUscita::uso_errato, StatoUscita::turno_negato,
                                      StatoUscita::non_pubblicata, StatoUscita::illeggibili};
    for (const StatoUscita s : ordine) {
        if (a == s || b == s) return s;
    }
    return a != StatoUscita::riuscita ? a : b;
}

}  // namespace ftes::batch
