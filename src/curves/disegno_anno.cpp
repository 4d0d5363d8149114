// SPDX-License-Identifier: MIT
#include "curves/disegno_anno.h"

#include <algorithm>
#include <cstdio>

#include "chart/colori.h"
#include "chart/cornice.h"
#include "chart/geometria.h"
#include "curves/disegno_mese.h"

namespace ftes::curves {

namespace {

namespace colori = chart::colori;

// The maps, in chart units: 24 columns of an hour across the time axis's width, 12 rows of a
// month, the occurrence's above the median's.
constexpr float larghezza_ora = chart::unita_ora;
// Twelve rows take 84 units: the occurrence's map runs from 196 down to 112 and the median's from
// 104 down to 20. That leaves room between them for both frames, each one unit outside its map.
constexpr float altezza_mese = 7;
constexpr float cima_occorrenza = 196;
constexpr float cima_mediana = 104;
// The hours' labels under the lower map, and the two scales' lines below them.
constexpr float y_ore = 16;
// Each scale reaches down from its line, swatches for 8 units and then the words from 10 units
// below, so the two lines must stay far enough apart for both.
constexpr float y_scala_occorrenza = -1;
constexpr float y_scala_mediana = -25;

constexpr const char* nomi_mesi[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void riempi(canvas::Canvas& area, float x1, float y1, float x2, float y2, canvas::Rgb colore) {
    // A unit across is a pixel: the columns from x1 to x2, both drawn.
    area.fill_rect(x1, y1, x2, y2, colore);
}

void cornice(canvas::Canvas& area, float x1, float y1, float x2, float y2) {
    area.draw_line(x1, y1, x2, y1, colori::cornice);
    area.draw_line(x1, y2, x2, y2, colori::cornice);
    area.draw_line(x1, y1, x1, y2, colori::cornice);
    area.draw_line(x2, y1, x2, y2, colori::cornice);
}

// Draws one map, cell by cell, then its month names and its frame. A cell without a colour is
// painted as having no data, so no cell is left unpainted.
void mappa(canvas::Canvas& area, const Anno& anno, Mappa quale) {
    for (unsigned m = 1; m <= 12; ++m) {
        const MeseAnno& mese = anno.mesi[m - 1];
        for (std::size_t h = 0; h < 24; ++h) {
            const Cella c = cella(quale, m, h);
            const auto colore =
                quale == Mappa::occorrenza ? colore_occorrenza(mese, h) : colore_mediana(mese, h);
            // fill_rect includes both ends, so one unit is taken off the right: hour 5 fills 50 to
            // 59 and hour 6 starts at 60. Vertically neighbours share an edge, which the later
            // month, lying below, paints over; so no gap shows between rows.
            riempi(area, c.x1, c.y1, c.x2 - 1, c.y2, colore.value_or(colore_senza_dati));
        }
        // Every other month named, the text being taller than a row: January, March, ...
        if (m % 2 == 1) {
            const Cella c = cella(quale, m, 0);
            area.print_text(-22, c.y2 + 1, nomi_mesi[m - 1], colori::testo);
        }
    }
    const float cima = quale == Mappa::occorrenza ? cima_occorrenza : cima_mediana;
    cornice(area, -1, cima - 12 * altezza_mese - 1, chart::larghezza_piano + 1, cima + 1);
}

// A scale: its name, a swatch of each class with the words under its first, and the colour of
// what has no figure.
void scala(canvas::Canvas& area, float y, std::string_view nome, const canvas::Rgb* colori_classi,
           std::size_t classi, const char* const* parole, std::string_view nessuno,
           canvas::Rgb colore_nessuno) {
    // colori_classi and parole must both have at least classi entries, as they are read by the
    // same index.
    area.print_text(-33, y, nome, colori::testo);
    constexpr float da = 30, larga = 18;
    for (std::size_t i = 0; i < classi; ++i) {
        const float x = da + larga * static_cast<float>(i);
        riempi(area, x, y - 8, x + larga - 2, y, colori_classi[i]);
        area.print_text(x, y - 10, parole[i], colori::testo);
    }
    // The swatch for no figure stands 6 units further off than a next class would: at 144 after
    // six classes, at 180 after eight.
    const float x = da + larga * static_cast<float>(classi) + 6;
    riempi(area, x, y - 8, x + 8, y, colore_nessuno);
    area.print_text(x + 11, y, nessuno, colori::testo);
}

}  // namespace

// Zero has a class of its own, so even a rare occurrence shows. Above it each class spans 200
// thousandths, rounded up: 1 to 200 give 1, 201 gives 2, 1000 gives 5. The clamp keeps larger
// figures within the palette.
int classe_occorrenza(int millesimi) {
    if (millesimi <= 0) return 0;
    return std::clamp((millesimi + 199) / 200, 1, 5);
}

// One class below 2 MHz, one for each MHz from 2 to 7, one from 7 to 9 and one from 9 up. A lower
// limit belongs to its class: 200 and 299 give 1, 699 gives 5, 700 gives 6, 900 gives 7.
int classe_mediana(int centesimi) {
    if (centesimi < 200) return 0;
    if (centesimi < 700) return centesimi / 100 - 1;
    return centesimi < 900 ? 6 : 7;
}

std::optional<canvas::Rgb> colore_occorrenza(const MeseAnno& mese, std::size_t ora) {
    if (!mese.tabella || !mese.tabella->ore[ora].occorrenza) return std::nullopt;
    return colori_occorrenza[static_cast<std::size_t>(
        classe_occorrenza(*mese.tabella->ore[ora].occorrenza))];
}

std::optional<canvas::Rgb> colore_mediana(const MeseAnno& mese, std::size_t ora) {
    // The occurrence, not the median, decides whether the hour has data. An hour with an
    // occurrence but no median gets a colour of its own, distinct from an hour without data.
    if (!mese.tabella || !mese.tabella->ore[ora].occorrenza) return std::nullopt;
    const auto& mediana = mese.tabella->ore[ora].mediana;
    if (!mediana) return colore_senza_mediana;
    return colori_mediana[static_cast<std::size_t>(classe_mediana(*mediana))];
}

// Months count from 1 and go downwards, hours from 0 to the right. January of the occurrence's map
// spans 189 to 196; December at 23 h in the median's spans x 230 to 240 and y 20 to 27.
Cella cella(Mappa mappa, unsigned mese, std::size_t ora) {
    const float cima = mappa == Mappa::occorrenza ? cima_occorrenza : cima_mediana;
    const float x = larghezza_ora * static_cast<float>(ora);
    const float y = cima - altezza_mese * static_cast<float>(mese);
    return {x, y, x + larghezza_ora, y + altezza_mese};
}

// Everything is placed in chart units, so the canvas must already have the chart's size and scale
// from imposta_dimensioni_e_scala. Nothing is cleared here.
void disegna_anno(canvas::Canvas& area, const Anno& anno, std::string_view stazione) {
    mappa(area, anno, Mappa::occorrenza);
    mappa(area, anno, Mappa::mediana);
    // The hours under the lower map, where the day charts have them.
    for (const auto& [x, testo] : {std::pair{-3.0F, "0"},
                                   {47.0F, "5"},
                                   {93.0F, "10"},
                                   {143.0F, "15"},
                                   {193.0F, "20"},
                                   {226.0F, "UT"}}) {
        area.print_text(x, y_ore, testo, colori::testo);
    }
    static constexpr const char* parole_occorrenza[] = {"0", "", "", "", "", "100%"};
    scala(area, y_scala_occorrenza, "Es", colori_occorrenza.data(), colori_occorrenza.size(),
          parole_occorrenza, "no data", colore_senza_dati);
    // Each word is the upper limit of its class in MHz, except the last, which is open upwards.
    // The words follow the limits in classe_mediana and must change with them.
    static constexpr const char* parole_mediana[] = {"<2", "3", "4", "5", "6", "7", "9", ">9"};
    scala(area, y_scala_mediana, "MHz", colori_mediana.data(), colori_mediana.size(),
          parole_mediana, "none", colore_senza_mediana);
    int mesi = 0;
    // Counts the months whose table was read, even if none of their hours has a median.
    for (const MeseAnno& m : anno.mesi) mesi += m.tabella.has_value();
    chart::disegna_didascalia(area, didascalia_anno(anno.anno, stazione, mesi),
                              chart::x_didascalia_mese);
}

std::string didascalia_anno(int anno, std::string_view stazione, int mesi) {
    char testa[32];
    std::snprintf(testa, sizeof testa, "Year: %04d", anno);
    return didascalia_conta(testa, stazione, mesi, "month", "months");
}

}  // namespace ftes::curves
