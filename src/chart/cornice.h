// SPDX-License-Identifier: MIT
// The fixed part of every chart: frame, grid, tick labels and axis titles.
#pragma once

#include <array>
#include <string_view>

#include "canvas/canvas.h"
#include "canvas/rgb.h"
#include "chart/geometria.h"

namespace ftes::chart {

// One drawing step of the chart frame, in chart units: a line from (x1, y1) to (x2, y2) in a
// colour, or a text whose upper-left corner is at (x1, y1).
struct PassoCornice {
    enum class Tipo { linea, testo } tipo;
    float x1, y1, x2, y2;
    canvas::Rgb colore;
    std::string_view testo;
};

// The frame's steps, in the order they are drawn.
const std::array<PassoCornice, 23>& passi_cornice();

void disegna_cornice(canvas::Canvas& area);

// Sizes the canvas for the chart (286 x 231 pixels inside a 292 x 256 window) and maps the plot
// range with its margins onto it.
void imposta_dimensioni_e_scala(canvas::Canvas& area);

// The date caption of a chart, "Date: dd/mm/yyyy", above its frame, starting at x.
void disegna_didascalia(canvas::Canvas& area, std::string_view testo, float x = x_didascalia);

}  // namespace ftes::chart
