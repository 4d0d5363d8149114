// SPDX-License-Identifier: MIT
// A day's table as the month chart reads it back from the archive, on arbitrary bytes: a table
// that reads is a month's record whatever it holds, and its statistics and table are made
// without a fault; one that does not read says why.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "curves/statistiche_mese.h"
#include "platform/json.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view testo(reinterpret_cast<const char*>(data), size);
    const auto righe = ftes::curves::leggi_tabella_giorno(testo);
    if (!righe) {
        if (righe.error().text.empty()) std::abort();
        return 0;
    }
    for (const auto& r : *righe) {
        if (r.minuto < 0 || r.minuto >= 24 * 60) std::abort();
    }
    // As the day before a month, its first days and its last.
    ftes::curves::RaccoltaMese raccolta;
    for (const int giorno : {0, 1, 2, 3, 4, 5, 6, 31}) raccolta.aggiungi(giorno, 31, *righe);
    ftes::curves::PrevisioneMese previsione{
        ftes::curves::PrevisioneMese::Stato::valida, {}, "012025.txt"};
    previsione.valori.fill(45);
    const auto mese = ftes::curves::calcola_mese(raccolta, previsione);
    for (const auto& ora : mese.ore) {
        // A median lies between the quartiles, which lie among the values; the shares are
        // shares; the p-value a probability.
        if (ora.mediana &&
            !(*ora.quartile_inferiore <= *ora.mediana && *ora.mediana <= *ora.quartile_superiore)) {
            std::abort();
        }
        if (ora.mediana_incondizionata && *ora.mediana_incondizionata > *ora.mediana) std::abort();
        if (ora.p_sopra && !(*ora.p_sopra >= 0 && *ora.p_sopra <= 1)) std::abort();
        if (ora.occorrenza && !(*ora.occorrenza >= 0 && *ora.occorrenza <= 1)) std::abort();
    }
    // The month's table is 25 lines of 21 fields, whatever the day held.
    const std::string tabella = ftes::curves::tabella_mese_csv(mese);
    const auto linee = ftes::platform::lines_of(tabella);
    if (linee.size() != 25) std::abort();
    for (const auto linea : linee) {
        if (std::count(linea.begin(), linea.end(), ',') != 20) std::abort();
    }
    ftes::platform::json::Writer w;
    ftes::curves::scrivi_statistiche(w, mese);
    if (!ftes::platform::json::parse(w.text())) std::abort();
    return 0;
}
