// SPDX-License-Identifier: MIT
// A day's table as the month chart reads it back from the archive, on arbitrary bytes: a table
// that reads is a month's record whatever it holds, and its statistics and table are made
// without a fault; one that does not read says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "curves/statistiche_mese.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view testo(reinterpret_cast<const char*>(data), size);
    const auto righe = ftes::curves::leggi_tabella_giorno(testo);
    if (!righe) {
        if (righe.error().text.empty()) std::abort();
        return 0;
    }
    ftes::curves::RaccoltaMese raccolta;
    for (int giorno = 0; giorno < 3; ++giorno) raccolta.aggiungi(*righe);
    for (const auto& r : *righe) {
        if (r.minuto < 0 || r.minuto >= 24 * 60) std::abort();
    }
    ftes::curves::ValoriPrevisione previsione{};
    previsione.fill(45);
    const auto mese = ftes::curves::calcola_mese(raccolta, previsione);
    for (const auto& ora : mese.ore) {
        // A median lies between the quartiles, which lie among the values.
        if (ora.mediana &&
            !(*ora.quartile_inferiore <= *ora.mediana && *ora.mediana <= *ora.quartile_superiore)) {
            std::abort();
        }
    }
    if (ftes::curves::tabella_mese_csv(mese, "012025.txt").empty()) std::abort();
    return 0;
}
