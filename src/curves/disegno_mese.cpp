// SPDX-License-Identifier: MIT
#include "curves/disegno_mese.h"

#include <algorithm>
#include <cmath>

#include "chart/colori.h"
#include "chart/geometria.h"

namespace ftes::curves {

namespace {

// The middle of hour h on the time axis: its soundings lie from h:00 up to h+1:00.
float mezzo_ora(std::size_t h) {
    return static_cast<float>(h * chart::unita_ora) + chart::unita_ora / 2.0F;
}

// The half width of a bar's caps, in chart units.
constexpr float mezzo_cappello = 2;

}  // namespace

std::vector<SegnoMese> segni_mese(const StatisticheMese& mese) {
    std::vector<SegnoMese> bande, barre, collegamenti, mediane;
    // The median of the hour before, when it has one.
    bool con_precedente = false;
    float precedente = 0;
    for (std::size_t h = 0; h < mese.ore.size(); ++h) {
        const StatisticaOra& s = mese.ore[h];
        const float x = mezzo_ora(h);
        if (s.occorrenza && *s.occorrenza > 0) {
            const auto alto = static_cast<float>(*s.occorrenza) * altezza_occorrenza;
            bande.push_back({SegnoMese::Tipo::occorrenza, x - chart::unita_ora / 2.0F + 1, 0,
                             x + chart::unita_ora / 2.0F - 1, alto});
        }
        if (!s.mediana) {
            con_precedente = false;
            continue;
        }
        const auto basso = static_cast<float>(*s.quartile_inferiore);
        const auto alto = static_cast<float>(*s.quartile_superiore);
        const auto mediana = static_cast<float>(*s.mediana);
        barre.push_back({SegnoMese::Tipo::barra, x, basso, x, alto});
        barre.push_back(
            {SegnoMese::Tipo::barra, x - mezzo_cappello, basso, x + mezzo_cappello, basso});
        barre.push_back(
            {SegnoMese::Tipo::barra, x - mezzo_cappello, alto, x + mezzo_cappello, alto});
        if (con_precedente) {
            collegamenti.push_back(
                {SegnoMese::Tipo::collegamento, x - chart::unita_ora, precedente, x, mediana});
        }
        mediane.push_back({SegnoMese::Tipo::mediana, x, mediana, 0, 0});
        precedente = mediana;
        con_precedente = true;
    }
    std::vector<SegnoMese> segni = std::move(bande);
    for (auto* gruppo : {&barre, &collegamenti, &mediane}) {
        segni.insert(segni.end(), gruppo->begin(), gruppo->end());
    }
    return segni;
}

void disegna_mese(canvas::Canvas& area, const StatisticheMese& mese) {
    for (const SegnoMese& s : segni_mese(mese)) {
        switch (s.tipo) {
            case SegnoMese::Tipo::occorrenza: {
                // Filled with a vertical line at each unit across: a unit is about a pixel.
                const int linee = static_cast<int>(s.x2 - s.x1);
                for (int i = 0; i <= linee; ++i) {
                    const float x = s.x1 + static_cast<float>(i);
                    area.draw_line(x, s.y1, x, s.y2, chart::colori::occorrenza);
                }
            } break;
            case SegnoMese::Tipo::barra:
            case SegnoMese::Tipo::collegamento:
                area.draw_line(s.x1, s.y1, s.x2, s.y2, chart::colori::osservato);
                break;
            case SegnoMese::Tipo::mediana:
                area.draw_circle(s.x1, s.y1, chart::colori::raggio_punto, chart::colori::osservato,
                                 chart::colori::osservato);
                break;
        }
    }
}

}  // namespace ftes::curves
