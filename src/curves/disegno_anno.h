// SPDX-License-Identifier: MIT
// The station's year as two maps of months (rows, January at the top) by UT hours (columns, as
// the day charts' time axis): above, the occurrence of the layer; below, the month's median of
// ftEs. Each cell takes the colour of its figure's class; a month or an hour without data is
// grey, an hour with data but no median dark grey, so that neither is taken for 0. Below the
// maps their colour scales; above, the caption "Year: 2025 · ROME · 12 months". The picture has
// the day charts' size, and their colours for the text and the frames.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "canvas/canvas.h"
#include "canvas/rgb.h"
#include "curves/anno.h"

namespace ftes::curves {

// The classes of the occurrence (thousandths): 0, then up to 200, 400, 600, 800 and 1000.
int classe_occorrenza(int millesimi);
// The classes of the median (hundredths of a MHz): below 2 MHz, 2 to 3, 3 to 4, 4 to 5, 5 to 6,
// 6 to 7, 7 to 9, 9 and above.
int classe_mediana(int centesimi);
inline constexpr std::array<canvas::Rgb, 6> colori_occorrenza{
    {{10, 20, 45}, {25, 50, 100}, {40, 80, 150}, {60, 120, 200}, {100, 170, 235}, {170, 220, 255}}};
inline constexpr std::array<canvas::Rgb, 8> colori_mediana{{{80, 0, 0},
                                                            {140, 20, 0},
                                                            {190, 50, 0},
                                                            {230, 90, 0},
                                                            {250, 140, 0},
                                                            {255, 190, 40},
                                                            {255, 230, 120},
                                                            {255, 255, 220}}};
inline constexpr canvas::Rgb colore_senza_dati{90, 90, 90};
inline constexpr canvas::Rgb colore_senza_mediana{45, 45, 45};

// The colour of a month's hour on each map: nothing for no data.
std::optional<canvas::Rgb> colore_occorrenza(const MeseAnno& mese, std::size_t ora);
std::optional<canvas::Rgb> colore_mediana(const MeseAnno& mese, std::size_t ora);

// A cell of a map in chart units: from (x1, y1) at its lower left to (x2, y2) at its upper right.
struct Cella {
    float x1, y1, x2, y2;
};
enum class Mappa { occorrenza, mediana };
Cella cella(Mappa mappa, unsigned mese, std::size_t ora);

void disegna_anno(canvas::Canvas& area, const Anno& anno, std::string_view stazione);

// The caption: "Year: 2025 · STATION · N months", the station's name cut to fit.
std::string didascalia_anno(int anno, std::string_view stazione, int mesi);

}  // namespace ftes::curves
