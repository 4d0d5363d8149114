// SPDX-License-Identifier: MIT
#include "curves/previsione.h"

#include <cstdio>

#include "chart/colori.h"
#include "chart/geometria.h"
#include "curves/lettura_numeri.h"

namespace ftes::curves {

namespace {
bool cifra(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

ValoriPrevisione valori_previsione_da_riga(std::string_view riga) {
    ValoriPrevisione valori{};
    // k counts from 1 to match the character positions: hour 0 is read from characters 2 to 5,
    // hour 23 from 117 to 120.
    for (std::size_t k = 1; k <= 24; ++k) {
        // The field of hour k - 1: whole MHz in characters 5k-3 and 5k-2, tenths in 5k.
        if (const auto v = intero16(leggi_decimi(caratteri(riga, 5 * k - 3, 4)))) {
            valori[k - 1] = *v;
        }
    }
    return valori;
}

bool formato_previsione(std::string_view riga) {
    // This check must come first: the last field starts at offset 115 and its tenths digit is at
    // offset 119. Characters beyond the 120th are not looked at.
    if (riga.size() < 120) return false;
    for (std::size_t k = 0; k < 24; ++k) {
        const char* f = riga.data() + 5 * k;
        if (f[0] != ' ' || !(f[1] == ' ' || cifra(f[1])) || !cifra(f[2]) || f[3] != '.' ||
            !cifra(f[4])) {
            return false;
        }
    }
    return true;
}

platform::Result<Previsione> leggi_previsione(platform::LineReader& file) {
    // A line that is not there leaves the text as it was: a file of one line is read as its
    // line 1, an empty one as an empty line.
    std::string riga, letta_ora;
    for (int n = 0; n < 2; ++n) {
        const auto letta = file.read_line(letta_ora);
        if (!letta) return letta.error();
        if (*letta == platform::LineRead::end) break;
        // Reading into a second string and swapping keeps the last line obtained in riga, whatever
        // the next read does to its own buffer.
        riga.swap(letta_ora);
    }
    return Previsione{valori_previsione_da_riga(riga), formato_previsione(riga)};
}

std::vector<SegnoPrevisione> segni_previsione(const ValoriPrevisione& valori) {
    std::vector<SegnoPrevisione> segni;
    float x_precedente = 0, y_precedente = 0;
    for (std::size_t k = 0; k < valori.size(); ++k) {
        const auto x = static_cast<float>(k * chart::unita_ora);
        const auto y = static_cast<float>(valori[k]);
        segni.push_back({SegnoPrevisione::Tipo::punto, x, y, 0, 0});
        // Hour 0 has no dot before it, so 24 values give 24 dots and 23 lines. A value of 0 is
        // drawn like the others.
        if (k > 0)
            segni.push_back({SegnoPrevisione::Tipo::linea, x_precedente, y_precedente, x, y});
        x_precedente = x;
        y_precedente = y;
    }
    return segni;
}

void disegna_previsione(canvas::Canvas& area, const ValoriPrevisione& valori) {
    for (const SegnoPrevisione& s : segni_previsione(valori)) {
        if (s.tipo == SegnoPrevisione::Tipo::linea) {
            area.draw_line(s.x1, s.y1, s.x2, s.y2, chart::colori::previsione);
            continue;
        }
        area.draw_circle(s.x1, s.y1, chart::colori::raggio_punto, chart::colori::previsione,
                         chart::colori::previsione);
    }
}

std::string nome_file_previsione(const std::string& percorso_base, std::chrono::year_month mese) {
    char chiave[16];
    // March 2024 gives "032024.txt". No separator is added, so percorso_base must already end with
    // one where it names a folder.
    std::snprintf(chiave, sizeof chiave, "%02u%04d.txt", static_cast<unsigned>(mese.month()),
                  static_cast<int>(mese.year()));
    return percorso_base + chiave;
}

}  // namespace ftes::curves
