// SPDX-License-Identifier: MIT
#include "chart/cornice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "chart/colori.h"
#include "support/gif.h"

namespace ftes::chart {
namespace {

using canvas::Canvas;

test::GifDecodificata con_cornice() {
    Canvas a;
    imposta_dimensioni_e_scala(a);
    disegna_cornice(a);
    return test::fotografa(a);
}

TEST(ChartFrame, EdgesGridAndLabelsWhereTheScalePutsThem) {
    const auto a = con_cornice();
    // Frame: left column 35, right column 276, bottom row 190, top row 21.
    for (int row = 22; row < 190; row += 7) {
        EXPECT_EQ(a.at(35, row), colori::cornice) << row;
        EXPECT_EQ(a.at(276, row), colori::cornice) << row;
    }
    for (int col = 36; col < 276; col += 7) {
        // the vertical grid lines, drawn after the frame, run down onto the bottom edge
        if (col % 50 != 35) {
            EXPECT_EQ(a.at(col, 190), colori::cornice) << col;
        }
        EXPECT_EQ(a.at(col, 21), colori::cornice) << col;
    }
    EXPECT_EQ(a.at(277, 190), colori::cornice);  // bottom and top edges run one unit further
    EXPECT_EQ(a.at(278, 190), colori::sfondo);
    // Grid: verticals at 5, 10, 15, 20 h (columns 85, 135, 185, 235) from y = 189 down,
    // horizontals at 5, 10, 15 MHz (rows 146, 102, 58).
    for (int col : {85, 135, 185, 235}) {
        EXPECT_EQ(a.at(col, 120), colori::griglia) << col;
        EXPECT_EQ(a.at(col, 22), colori::sfondo) << col;  // stops short of the top edge
    }
    for (int row : {146, 102, 58}) EXPECT_EQ(a.at(60, row), colori::griglia) << row;
    EXPECT_EQ(a.at(36, 146), colori::griglia);
    // Every text stands outside the frame: none inside, some below and some to the left.
    int dentro = 0, sotto = 0, sinistra = 0;
    for (int r = 0; r < a.altezza; ++r) {
        for (int c = 0; c < a.larghezza; ++c) {
            if (a.at(c, r) != colori::testo) continue;
            if (c > 35 && c < 276 && r > 21 && r < 190) ++dentro;
            if (r > 190) ++sotto;
            if (c < 35) ++sinistra;
        }
    }
    EXPECT_EQ(dentro, 0);
    EXPECT_GT(sotto, 0);
    EXPECT_GT(sinistra, 0);
    // "19" hangs from (-18, 195): column 17, row 17.7.
    bool diciannove = false;
    for (int c = 17; c < 30; ++c) diciannove |= a.at(c, 19) == colori::testo;
    EXPECT_TRUE(diciannove);
}

// Every label of the frame where the chart's layout puts it, its upper-left corner in chart
// units: each is compared, pixel for pixel within its own box, with the same text drawn alone
// at its place, so that a label that is wrong, missing or swapped with another fails.
TEST(ChartFrame, EachLabelIsItsOwnTextAtItsOwnPlace) {
    struct Etichetta {
        const char* testo;
        float x, y;
    };
    const Etichetta etichette[] = {
        {"5", 47, -5},          {"10", 93, -5},   {"15", 143, -5},    {"20", 193, -5},
        {"Time(UT)", 100, -20}, {"0", -13, 7},    {"5", -13, 55},     {"10", -18, 105},
        {"15", -18, 155},       {"19", -18, 195}, {"ftEs", -30, 138}, {"(MHz)", -33, 125},
    };
    const auto cornice = con_cornice();
    int testi_in_cornice = 0;
    for (const PassoCornice& p : passi_cornice())
        testi_in_cornice += p.tipo == PassoCornice::Tipo::testo;
    EXPECT_EQ(testi_in_cornice, static_cast<int>(std::size(etichette)));
    std::vector<bool> coperto(static_cast<std::size_t>(cornice.larghezza * cornice.altezza));
    for (const Etichetta& e : etichette) {
        Canvas sola;
        imposta_dimensioni_e_scala(sola);
        sola.print_text(e.x, e.y, e.testo, colori::testo);
        const auto da_sola = test::fotografa(sola);
        // The box of the lone text, one pixel wider all round.
        int c0 = da_sola.larghezza, r0 = da_sola.altezza, c1 = -1, r1 = -1;
        for (int r = 0; r < da_sola.altezza; ++r) {
            for (int c = 0; c < da_sola.larghezza; ++c) {
                if (da_sola.at(c, r) != colori::testo) continue;
                c0 = std::min(c0, c - 1);
                r0 = std::min(r0, r - 1);
                c1 = std::max(c1, c + 1);
                r1 = std::max(r1, r + 1);
            }
        }
        ASSERT_GE(c1, 0) << e.testo;
        int diversi = 0;
        for (int r = std::max(r0, 0); r <= std::min(r1, cornice.altezza - 1); ++r) {
            for (int c = std::max(c0, 0); c <= std::min(c1, cornice.larghezza - 1); ++c) {
                const bool qui = cornice.at(c, r) == colori::testo;
                diversi += qui != (da_sola.at(c, r) == colori::testo);
                if (qui) coperto[static_cast<std::size_t>(r * cornice.larghezza + c)] = true;
            }
        }
        EXPECT_EQ(diversi, 0) << "\"" << e.testo << "\" at (" << e.x << ", " << e.y << ")";
    }
    // No text but these labels.
    int altri = 0;
    for (int r = 0; r < cornice.altezza; ++r) {
        for (int c = 0; c < cornice.larghezza; ++c) {
            altri += cornice.at(c, r) == colori::testo &&
                     !coperto[static_cast<std::size_t>(r * cornice.larghezza + c)];
        }
    }
    EXPECT_EQ(altri, 0);
}

}  // namespace
}  // namespace ftes::chart
