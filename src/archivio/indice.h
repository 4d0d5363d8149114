// SPDX-License-Identifier: MIT
// The archive's own index: for each day whose copy this program wrote, what the copy shows and
// when it was drawn, so that a copy is never replaced by a chart less full than it. One file a
// month beside the copies ("2025-01.json"), in this layout, with the month's figures against its
// forecast as its chart was last drawn:
//   {"month": "2025-01", "days": [
//       {"day": "2025-01-05", "file": "2025005.gif", "drawn": "...", "values": 60, ...},
//   ], "statistics": {"definitions": 2, "days": 31, ...}}
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/json.h"

namespace ftes::archivio {

// What the index keeps of one archive copy.
struct VoceArchivio {
    std::chrono::year_month_day giorno{};
    std::string file;       // its name in the archive folder: "2025005.gif"
    std::string disegnata;  // when it was drawn: ISO 8601 with the offset from UTC
    int valori = 0;         // observed values it shows
    int assenze = 0;        // "NO" ticks it shows
    int illeggibili = 0;    // inputs that could not be read when it was drawn
    bool previsione = false;
    std::string tabella;  // the table of its values beside it, "2025005.csv"; empty: none
    bool operator==(const VoceArchivio&) const = default;
};

// One entry as a JSON object, written, and read back from one.
void scrivi_voce(platform::json::Writer& w, const VoceArchivio& voce);
platform::Result<VoceArchivio> voce_da_json(const platform::json::Value& valore);

// A month's index: its entries, and the month's figures as JSON, written as they were read.
struct IndiceMese {
    std::vector<VoceArchivio> voci;
    std::string statistiche;  // empty: none
};

// A month's index from its text in any JSON layout. An Error says why the text is no index of
// that month: not JSON, not an index, another month's, an entry that is damaged or of another
// month.
platform::Result<IndiceMese> leggi_indice_mese(std::string_view testo,
                                               std::chrono::year_month mese);
// Its entries only.
platform::Result<std::vector<VoceArchivio>> leggi_indice(std::string_view testo,
                                                         std::chrono::year_month mese);
// The index file of a month, its entries in day order.
std::string testo_indice(std::chrono::year_month mese, const IndiceMese& indice);
inline std::string testo_indice(std::chrono::year_month mese,
                                const std::vector<VoceArchivio>& voci) {
    return testo_indice(mese, IndiceMese{voci, {}});
}

}  // namespace ftes::archivio
