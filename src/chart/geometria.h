// SPDX-License-Identifier: MIT
// The chart's units and dimensions. x is UT time in tenths of an hour, y frequency in tenths of a
// MHz growing upwards; the plot range is surrounded by margins that hold the labels, the axis
// titles and the caption.
#pragma once

namespace ftes::chart {

// The plot range: 0 to 24 h UT across, 0 to 19.0 MHz up.
inline constexpr int larghezza_piano = 240;
inline constexpr int altezza_piano = 190;
// Chart units of an hour on the time axis.
inline constexpr int unita_ora = 10;

// The margins around the plot range, in chart units.
struct Margini {
    int sup, inf, dx, sx;
};
inline constexpr Margini margini{25, 45, 10, 35};

// The window of the chart: its frame is 3 pixels a side and its caption bar 19 high, which its
// outer size includes.
inline constexpr int cornice_finestra_larghezza = 3 + 3;
inline constexpr int cornice_finestra_altezza = 3 + 19 + 3;
// The rows the window's height gives the plot range. The scale gives it altezza_piano units, so
// the chart is slightly compressed vertically (about 0.885 pixel a unit): the drawing area is
// 286 x 231 pixels.
inline constexpr int righe_piano = 160;

inline constexpr int larghezza_esterna =
    margini.dx + larghezza_piano + margini.sx + cornice_finestra_larghezza + 1;
inline constexpr int altezza_esterna =
    margini.sup + righe_piano + margini.inf + cornice_finestra_altezza + 1;

// Where the date caption starts: above the frame, over 7.5 h UT.
inline constexpr float x_didascalia = 75;
inline constexpr float y_didascalia = 210;
// A month chart's longer caption starts above the frequency axis's labels.
inline constexpr float x_didascalia_mese = -30;

}  // namespace ftes::chart
