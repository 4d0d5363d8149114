// SPDX-License-Identifier: MIT
// The JSON the program reads back on arbitrary bytes: the archive's index of a month, the
// journal of a day's copy and the page's manifest. Nothing read is believed unless it is whole.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "archivio/archivio.h"
#include "archivio/giornale.h"
#include "reports/manifesto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace std::chrono;
    const std::string_view testo(reinterpret_cast<const char*>(data), size);
    // Whatever index is read is of its month, and writes back as one that reads the same.
    const year_month mese = 2025y / January;
    if (const auto voci = ftes::archivio::leggi_indice(testo, mese)) {
        for (const auto& v : *voci) {
            if (v.giorno.year() / v.giorno.month() != mese || !v.giorno.ok()) std::abort();
        }
        const auto di_nuovo =
            ftes::archivio::leggi_indice(ftes::archivio::testo_indice(mese, *voci), mese);
        if (!di_nuovo || di_nuovo->size() != voci->size()) std::abort();
    }
    if (const auto g = ftes::archivio::leggi_giornale(testo)) {
        const auto di_nuovo = ftes::archivio::leggi_giornale(ftes::archivio::testo_giornale(*g));
        if (!di_nuovo || di_nuovo->tabella != g->tabella || !(di_nuovo->nuova == g->nuova)) {
            std::abort();
        }
    }
    for (const auto& giorno : ftes::reports::giorni_mostrati(testo)) {
        if (giorno && !giorno->ok()) std::abort();
    }
    return 0;
}
