// SPDX-License-Identifier: MIT
#include "curves/disegno_mese.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "chart/colori.h"
#include "chart/geometria.h"
#include "platform/utf8.h"

namespace ftes::curves {

namespace {

namespace colori = chart::colori;

// Hour h stands where its forecast point does: its soundings lie within half an hour of it.
float x_ora(std::size_t h) {
    return static_cast<float>(h * chart::unita_ora);
}

constexpr float cima = chart::altezza_piano;  // 19.0 MHz, the top of the scale
// The half width of a bar's caps and of an occurrence bar, in chart units.
constexpr float mezzo_cappello = 2;
constexpr float mezza_barra = 4;
// Where a median above the scale is marked: its arrow's tip just under the top of the frame.
constexpr float y_freccia = cima - 4;

// The legend's line, below the time axis, and the line of the time axis's title.
constexpr float y_legenda = -33;
constexpr float y_titolo_tempo = -20;

void aggiungi(std::vector<SegnoMese>& segni, SegnoMese::Tipo tipo, float x1, float y1, float x2 = 0,
              float y2 = 0) {
    segni.push_back({tipo, x1, y1, x2, y2});
}

// An arrow pointing up, its tip at (x, y).
void freccia(canvas::Canvas& area, float x, float y, canvas::Rgb colore) {
    area.draw_line(x - 3, y - 5, x, y, colore);
    area.draw_line(x + 3, y - 5, x, y, colore);
    area.draw_line(x - 3, y - 5, x + 3, y - 5, colore);
    area.draw_line(x, y - 5, x, y, colore);
}

void croce(canvas::Canvas& area, float x, float y, canvas::Rgb colore) {
    area.draw_line(x - 2, y - 3, x + 2, y + 3, colore);
    area.draw_line(x - 2, y + 3, x + 2, y - 3, colore);
}

void disegna(canvas::Canvas& area, const SegnoMese& s) {
    using T = SegnoMese::Tipo;
    switch (s.tipo) {
        case T::occorrenza: {
            // Filled with a vertical line at each unit across: a unit is about a pixel.
            const int linee = static_cast<int>(s.x2 - s.x1);
            for (int i = 0; i <= linee; ++i) {
                const float x = s.x1 + static_cast<float>(i);
                area.draw_line(x, s.y1, x, s.y2, colori::occorrenza);
            }
        } break;
        case T::barra:
        case T::collegamento:
            area.draw_line(s.x1, s.y1, s.x2, s.y2, colori::osservato);
            break;
        case T::mediana:
            area.draw_circle(s.x1, s.y1, colori::raggio_punto, colori::osservato,
                             colori::osservato);
            break;
        case T::mediana_rada:
            area.draw_circle(s.x1, s.y1, colori::raggio_punto, colori::osservato, colori::sfondo);
            break;
        case T::fuori_scala:
            freccia(area, s.x1, s.y1, colori::osservato);
            break;
        case T::nessun_dato:
            croce(area, s.x1, s.y1, colori::nessun_dato);
            break;
    }
}

// The occurrence's scale: ticks in its colour out of the frame's right edge at every quarter,
// "100%" above its top and "0%" below its foot.
void scala_occorrenza(canvas::Canvas& area) {
    const float bordo = chart::larghezza_piano + 1;
    for (int quarto = 0; quarto <= 4; ++quarto) {
        const float y = cima * static_cast<float>(quarto) / 4;
        area.draw_line(bordo, y, bordo + 4, y, colori::occorrenza);
    }
    const float destra = chart::larghezza_piano + chart::margini.dx;
    area.print_text(destra - static_cast<float>(canvas::Canvas::text_width("100%")), cima + 10,
                    "100%", colori::testo);
    area.print_text(destra - static_cast<float>(canvas::Canvas::text_width("0%")), -5, "0%",
                    colori::testo);
}

// The legend of the marks: on the time axis's title line, left of it, the open dot and the
// cross; on the line below, the forecast, the median, the quartile range and the occurrence.
void legenda(canvas::Canvas& area) {
    const auto voce = [&](float& x, float y, std::string_view testo) {
        area.print_text(x, y, testo, colori::testo);
        x += static_cast<float>(canvas::Canvas::text_width(testo)) + 9;
    };
    // A mark stands 4 units left of its word, at the middle of the letters' height.
    float x = -28;
    float y = y_titolo_tempo - 4;
    area.draw_circle(x, y, colori::raggio_punto, colori::osservato, colori::sfondo);
    x += 6;
    voce(x, y_titolo_tempo, "<10 days");
    croce(area, x, y, colori::nessun_dato);
    x += 6;
    voce(x, y_titolo_tempo, "no data");

    x = -28;
    y = y_legenda - 4;
    area.draw_line(x - 4, y, x + 4, y, colori::previsione);
    area.draw_circle(x, y, colori::raggio_punto, colori::previsione, colori::previsione);
    x += 8;
    voce(x, y_legenda, "forecast");
    area.draw_circle(x, y, colori::raggio_punto, colori::osservato, colori::osservato);
    x += 6;
    voce(x, y_legenda, "median");
    area.draw_line(x, y - 4, x, y + 4, colori::osservato);
    area.draw_line(x - 2, y - 4, x + 2, y - 4, colori::osservato);
    area.draw_line(x - 2, y + 4, x + 2, y + 4, colori::osservato);
    x += 6;
    voce(x, y_legenda, "quartiles");
    for (int i = -3; i <= 3; ++i) {
        const float xi = x + static_cast<float>(i);
        area.draw_line(xi, y - 4, xi, y + 4, colori::occorrenza);
    }
    x += 7;
    voce(x, y_legenda, "occurrence");
}

}  // namespace

std::vector<SegnoMese> segni_mese(const StatisticheMese& mese) {
    using T = SegnoMese::Tipo;
    std::vector<SegnoMese> bande, croci, barre, collegamenti, mediane;
    // The median of the hour before, when it has one, as drawn.
    bool con_precedente = false;
    float precedente = 0;
    for (std::size_t h = 0; h < mese.ore.size(); ++h) {
        const StatisticaOra& s = mese.ore[h];
        const float x = x_ora(h);
        if (s.occorrenza && *s.occorrenza > 0) {
            // Within the frame: hour 00's bar is cut at the left edge.
            aggiungi(bande, T::occorrenza, std::max(x - mezza_barra, 1.0F), 0, x + mezza_barra,
                     static_cast<float>(*s.occorrenza) * cima);
        }
        if (s.valori + s.assenze == 0) aggiungi(croci, T::nessun_dato, x, 4);
        if (!s.mediana) {
            con_precedente = false;
            continue;
        }
        // Nothing is drawn above the scale, where the caption is.
        const auto entro = [](double y) { return static_cast<float>(std::min<double>(y, cima)); };
        const float basso = entro(*s.quartile_inferiore), alto = entro(*s.quartile_superiore);
        const bool fuori = *s.mediana > cima;
        const float mediana = fuori ? y_freccia : static_cast<float>(*s.mediana);
        aggiungi(barre, T::barra, x, basso, x, alto);
        aggiungi(barre, T::barra, x - mezzo_cappello, basso, x + mezzo_cappello, basso);
        if (*s.quartile_superiore <= cima) {
            aggiungi(barre, T::barra, x - mezzo_cappello, alto, x + mezzo_cappello, alto);
        }
        if (con_precedente) {
            aggiungi(collegamenti, T::collegamento, x - chart::unita_ora, precedente, x, mediana);
        }
        aggiungi(mediane,
                 fuori    ? T::fuori_scala
                 : s.rada ? T::mediana_rada
                          : T::mediana,
                 x, mediana);
        precedente = mediana;
        con_precedente = true;
    }
    std::vector<SegnoMese> segni = std::move(bande);
    for (auto* gruppo : {&croci, &barre, &collegamenti, &mediane}) {
        segni.insert(segni.end(), gruppo->begin(), gruppo->end());
    }
    return segni;
}

void disegna_occorrenza(canvas::Canvas& area, const StatisticheMese& mese) {
    for (const SegnoMese& s : segni_mese(mese)) {
        if (s.tipo == SegnoMese::Tipo::occorrenza) disegna(area, s);
    }
}

void disegna_mese(canvas::Canvas& area, const StatisticheMese& mese) {
    for (const SegnoMese& s : segni_mese(mese)) {
        if (s.tipo != SegnoMese::Tipo::occorrenza) disegna(area, s);
    }
    scala_occorrenza(area);
    legenda(area);
}

std::string nome_in_didascalia(std::string_view stazione) {
    constexpr std::size_t max_lettere = 16;
    std::string nome;
    std::size_t lettere = 0;
    for (std::string_view resto = stazione; !resto.empty() && lettere < max_lettere; ++lettere) {
        const auto c = platform::decode_utf8(resto);
        const std::size_t n = c ? c->length : 1;
        nome.append(resto.substr(0, n));
        resto.remove_prefix(n);
        if (resto.empty()) break;
        if (lettere + 1 == max_lettere) nome += "..";
    }
    return nome;
}

std::string didascalia_conta(std::string testa, std::string_view stazione, int quanti,
                             std::string_view uno, std::string_view molti) {
    if (const std::string nome = nome_in_didascalia(stazione); !nome.empty()) {
        testa += " \u00b7 " + nome;
    }
    (testa += " \u00b7 " + std::to_string(quanti) + " ") += quanti == 1 ? uno : molti;
    return testa;
}

std::string didascalia_mese(std::chrono::year_month mese, std::string_view stazione, int giorni) {
    char testa[32];
    std::snprintf(testa, sizeof testa, "Month: %02u/%04d", static_cast<unsigned>(mese.month()),
                  static_cast<int>(mese.year()));
    return didascalia_conta(testa, stazione, giorni, "day", "days");
}

}  // namespace ftes::curves
