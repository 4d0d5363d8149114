// SPDX-License-Identifier: MIT
// The month chart: the daily charts' size, frame, scale and forecast, and over them the month's
// figures hour by hour, each at its hour, beside the forecast point it is compared with:
//   - the occurrence of the layer as a blue bar under everything, on a scale of its own, 0 to
//     100 % up the plot's whole height, marked at the right;
//   - the median of the values as a light-red dot, open where it rests on fewer than ten days,
//     joined to the next hour's; its quartile range as a light-red bar with short caps; a median
//     above the top of the scale as a light-red arrow at the top, never over the caption;
//   - a light grey cross at the foot of an hour where no sounding told of the layer;
//   - a legend of these marks below the time axis, and the caption above the frame:
//     "Month: 01/2025 · ROME · 29 days".
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas.h"
#include "curves/statistiche_mese.h"

namespace ftes::curves {

// One mark, in chart units: a dot's, an arrow's or a cross's centre (x1, y1); a line from
// (x1, y1) to (x2, y2); a bar filling x1 to x2 from y1 up to y2.
struct SegnoMese {
    enum class Tipo {
        occorrenza,    // a bar
        barra,         // a line of a quartile range or its caps
        collegamento,  // a line from one hour's median to the next
        mediana,       // a dot
        mediana_rada,  // an open dot: from fewer than ten days
        fuori_scala,   // an arrow at the top: a median above the scale
        nessun_dato,   // a cross at the foot: no sounding told of the layer
    } tipo;
    float x1, y1, x2, y2;
    bool operator==(const SegnoMese&) const = default;
};
// The marks in the order they are drawn: the bars of occurrence (which go under the frame), then
// the crosses, the quartile ranges, the links and the dots.
std::vector<SegnoMese> segni_mese(const StatisticheMese& mese);

// The occurrence bars, drawn before the frame so that its grid stays in sight over them.
void disegna_occorrenza(canvas::Canvas& area, const StatisticheMese& mese);
// Everything else of the month: its marks, the occurrence scale at the right, the legend.
void disegna_mese(canvas::Canvas& area, const StatisticheMese& mese);

// The month chart's caption: "Month: mm/yyyy · STATION · N days", the station's name cut to fit.
std::string didascalia_mese(std::chrono::year_month mese, std::string_view stazione, int giorni);
// A station's name as a caption has room for it: whole letters, at most 16, ".." after a cut.
std::string nome_in_didascalia(std::string_view stazione);
// A caption of the record's charts: "TESTA · STATION · N days" (quanti of what, in the singular
// for one), the station left out when it has no name.
std::string didascalia_conta(std::string testa, std::string_view stazione, int quanti,
                             std::string_view uno, std::string_view molti);

}  // namespace ftes::curves
