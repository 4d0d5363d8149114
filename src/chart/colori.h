// SPDX-License-Identifier: MIT
// Every colour the charts are drawn with, and the size of their dots.
#pragma once

#include "canvas/canvas.h"
#include "canvas/rgb.h"

namespace ftes::chart::colori {

inline constexpr canvas::Rgb sfondo = canvas::background;  // canvas background, black
inline constexpr canvas::Rgb testo{255, 255, 128};         // every text, light yellow
inline constexpr canvas::Rgb cornice{255, 255, 0};         // chart frame, yellow
inline constexpr canvas::Rgb griglia{100, 100, 100};       // grid, grey
inline constexpr canvas::Rgb previsione{255, 255, 255};    // forecast dots and lines, white
inline constexpr canvas::Rgb osservato{255, 0, 0};         // observed dots and links, light red
inline constexpr canvas::Rgb assenza_strato{255, 153, 0};  // no-layer ticks, orange
// A month chart's bars of the layer's occurrence, on a scale of their own (0 to 100 % up the
// whole height, at the right), in a blue no day chart uses; its mark of an hour without any
// sounding that told, a light grey cross.
inline constexpr canvas::Rgb occorrenza{30, 60, 120};
inline constexpr canvas::Rgb nessun_dato{170, 170, 170};

// The radius of a chart's dots, in chart units.
inline constexpr float raggio_punto = 2;

}  // namespace ftes::chart::colori
