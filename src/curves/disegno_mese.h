// SPDX-License-Identifier: MIT
// The marks of a month chart, drawn over the daily charts' frame and the month's forecast: each
// hour's median of the values as a light-red dot in the middle of its hour, joined to the next
// hour's, its quartile range as a light-red bar with short caps, and the occurrence of the
// layer as an orange band at the foot, as high as altezza_occorrenza where the layer was there at
// every sounding that told.
#pragma once

#include <vector>

#include "canvas/canvas.h"
#include "curves/statistiche_mese.h"

namespace ftes::curves {

// The chart units (tenths of a MHz) an occurrence of 1 rises to: a low band, 1.5 MHz high.
inline constexpr float altezza_occorrenza = 15;

// One mark, in chart units: a dot's centre (x1, y1); a line from (x1, y1) to (x2, y2); a band
// filling x1 to x2 from y1 up to y2.
struct SegnoMese {
    enum class Tipo { occorrenza, barra, collegamento, mediana } tipo;
    float x1, y1, x2, y2;
    bool operator==(const SegnoMese&) const = default;
};
// The marks in the order they are drawn: the bands, the bars, the links, the dots.
std::vector<SegnoMese> segni_mese(const StatisticheMese& mese);
void disegna_mese(canvas::Canvas& area, const StatisticheMese& mese);

}  // namespace ftes::curves
