// SPDX-License-Identifier: MIT
#include "canvas/canvas.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "canvas/bmp.h"
#include "chart/colori.h"
#include "chart/cornice.h"
#include "support/cartella_temporanea.h"
#include "support/gif.h"

namespace ftes::canvas {
namespace {

// The chart canvas as the batch sets it up.
Canvas area_del_grafico() {
    // The size and scale come from the chart's own routine, so the pixel numbers in these tests
    // hold for that setup and must be worked out again if it changes.
    Canvas a;
    chart::imposta_dimensioni_e_scala(a);
    return a;
}

using test::conta;
using test::fotografa;

TEST(Canvas, DrawingAreaAndScale) {
    const Canvas a = area_del_grafico();
    const auto p = fotografa(a);
    EXPECT_EQ(p.larghezza, 286);
    EXPECT_EQ(p.altezza, 231);
    struct Caso {
        float x, y;
        double col, row;
    };
    // Column is x + 35 and row is (215 - y) * 231 / 261, so y grows upwards while rows grow
    // downwards. For (240, 190) that is column 275 and row 25 * 231 / 261 = 22.1.
    const Caso casi[] = {
        {-35, 215, 0, 0},     {0, 0, 35, 190.3},    {240, 190, 275, 22.1}, {75, 210, 110, 4.4},
        {251, -46, 286, 231}, {240, 0, 275, 190.3}, {0, 191, 35, 21.2},    {241, 0, 276, 190.3},
    };
    for (const Caso& c : casi) {
        const PixelPoint q = a.to_pixel(c.x, c.y);
        EXPECT_NEAR(q.col, c.col, 0.05) << c.x << "," << c.y;
        EXPECT_NEAR(q.row, c.row, 0.05) << c.x << "," << c.y;
    }
}

TEST(Canvas, LinesAreClippedAtTheEdgesWhateverTheirCoordinates) {
    Canvas a = area_del_grafico();
    const Rgb rosso = chart::colori::osservato;
    a.draw_line(0, 0, 1e30f, 0, rosso);  // runs off to the right: drawn up to the edge
    const auto p = fotografa(a);
    EXPECT_EQ(p.at(35, 190), rosso);
    EXPECT_EQ(p.at(285, 190), rosso);
    EXPECT_EQ(p.at(34, 190), chart::colori::sfondo);
    // Columns 35 to 285, both included, make 251 pixels: the line is one pixel thick and the edge
    // column is drawn.
    EXPECT_EQ(conta(p, rosso), 285 - 35 + 1);

    Canvas b = area_del_grafico();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Besides the long diagonal there are lines with a NaN or infinite end, one wholly to the
    // right of the area (x 300 is column 335 of 286) and one wholly above it (y 216 is row -0.9).
    const float estremi[][4] = {{-1e30f, -1e30f, 1e30f, 1e30f},
                                {nan, 0, 10, 10},
                                {0, inf, 10, 10},
                                {-inf, 5, inf, 5},
                                {300, 0, 400, 0},
                                {0, 216, 100, 300}};
    for (const auto& e : estremi) b.draw_line(e[0], e[1], e[2], e[3], rosso);
    b.draw_circle(nan, 0, 2, rosso);
    b.draw_circle(1e30f, -1e30f, 2, rosso, rosso);
    b.draw_circle(0, 0, 1e30f, rosso);
    b.print_text(inf, 0, "x", chart::colori::testo);
    b.print_text(0, nan, "x", chart::colori::testo);
    // Only the diagonal through the whole area can be on it; nothing else is.
    const auto q = fotografa(b);
    // A line across the area takes at most one pixel per column plus one per row. The bound also
    // accepts a diagonal that is not drawn at all.
    EXPECT_LE(conta(q, rosso), 286 + 231);
    EXPECT_EQ(conta(q, chart::colori::testo), 0);
}

TEST(Canvas, ARectangleIsTheColumnsOfItsCornersFilledAndClippedLikeLines) {
    // A unit across is a pixel on this canvas: a rectangle a whole number of units wide, as the
    // year's cells and swatches are, is the vertical lines of its columns.
    const Rgb rosso = chart::colori::osservato;
    // The cases include corners given in the reverse order, rectangles partly outside the area,
    // one that starts at a fraction of a unit and one with no height, which still fills a row.
    const float casi[][4] = {{10, 20, 14, 60},     {14, 60, 10, 20},       {-50, -80, 3, 7},
                             {230, 180, 400, 300}, {100.2f, 5, 104.2f, 5}, {0, 0, 240, 190}};
    for (const auto& c : casi) {
        Canvas a = area_del_grafico(), b = area_del_grafico();
        a.fill_rect(c[0], c[1], c[2], c[3], rosso);
        // The loop below steps upwards, so it needs the smaller x first. Both end columns are
        // drawn: x from 10 to 14 makes five lines.
        const float x1 = std::min(c[0], c[2]), x2 = std::max(c[0], c[2]);
        for (float x = x1; x <= x2; x += 1) b.draw_line(x, c[1], x, c[3], rosso);
        const auto p = fotografa(a), q = fotografa(b);
        // Without this, two empty pictures would count as equal.
        EXPECT_GT(conta(p, rosso), 0) << c[0] << "," << c[1];
        EXPECT_EQ(p.pixel, q.pixel) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
    }
    Canvas n = area_del_grafico();
    // A corner that is NaN or infinite draws nothing, unlike one that is finite but far outside,
    // which is clipped.
    n.fill_rect(std::numeric_limits<float>::quiet_NaN(), 0, 10, 10, rosso);
    n.fill_rect(0, 0, std::numeric_limits<float>::infinity(), 10, rosso);
    EXPECT_EQ(conta(fotografa(n), rosso), 0);
}

TEST(Canvas, SolidCircleIsARoundFilledDotAndOutlineOnlyOtherwise) {
    Canvas a = area_del_grafico();
    const Rgb rosso = chart::colori::osservato, blu{0, 0, 255};
    a.draw_circle(100, 100, 2, rosso, rosso);  // column 135, row (215-100)*231/261 = 101.8 -> 102
    const auto pieno = fotografa(a);
    EXPECT_EQ(conta(pieno, rosso), 21);  // 5 x 5 less its corners
    for (const auto& [dc, dr] : {std::pair{0, 0}, {2, 0}, {-2, 0}, {0, 2}, {0, -2}, {1, 1}}) {
        EXPECT_EQ(pieno.at(135 + dc, 102 + dr), rosso) << dc << "," << dr;
    }
    // Two columns and two rows from the centre is a corner of the 5 x 5 square, one of the four
    // left out.
    EXPECT_EQ(pieno.at(137, 104), chart::colori::sfondo);

    a.clear();
    // With no second colour the inside is left untouched, here the background that clear put back.
    a.draw_circle(100, 100, 2, rosso);
    const auto vuoto = fotografa(a);
    EXPECT_EQ(vuoto.at(135, 102), chart::colori::sfondo);
    EXPECT_EQ(vuoto.at(137, 102), rosso);
    // Outline and inside in colours of their own.
    a.clear();
    a.draw_circle(100, 100, 2, rosso, blu);
    const auto due = fotografa(a);
    EXPECT_EQ(due.at(135, 102), blu);
    EXPECT_EQ(due.at(137, 102), rosso);
}

TEST(Canvas, TextHangsFromItsPositionInItsColour) {
    Canvas a = area_del_grafico();
    a.print_text(75, 210, "Date: 05/12/2025", chart::colori::testo);  // column 110, row 4.4
    const auto p = fotografa(a);
    // The minimums start beyond the 286 columns and 231 rows and the maximum below zero, so the
    // first text pixel found replaces them all.
    int min_col = 999, min_row = 999, max_col = -1;
    for (int r = 0; r < p.altezza; ++r) {
        for (int c = 0; c < p.larghezza; ++c) {
            if (p.at(c, r) != chart::colori::testo) continue;
            min_col = std::min(min_col, c);
            min_row = std::min(min_row, r);
            max_col = std::max(max_col, c);
        }
    }
    EXPECT_EQ(min_col, 110);
    // The position is the top of the text, not its baseline: the first lit row lies at row 4.4 or
    // just below it.
    EXPECT_GE(min_row, 4);
    EXPECT_LE(min_row, 6);
    EXPECT_NEAR(max_col - min_col, 16 * 6, 12);  // about 6 pixels a character
    // Bytes outside the font do no harm.
    a.print_text(0, 0, std::string("\x01\xff\n", 3), chart::colori::testo);
}

TEST(Canvas, ClearLeavesABlackAreaWithItsSizeAndScale) {
    Canvas a = area_del_grafico();
    a.draw_circle(50, 50, 2, chart::colori::previsione, chart::colori::previsione);
    a.print_text(100, 100, "19", chart::colori::testo);
    a.clear();
    EXPECT_EQ(conta(fotografa(a), chart::colori::sfondo), 286 * 231);
    // Drawing again at (100, 100) must reach column 135, row 102, as it did before: that shows the
    // scale outlived the clear.
    a.draw_circle(100, 100, 2, chart::colori::previsione, chart::colori::previsione);
    const auto p = fotografa(a);
    EXPECT_EQ(p.at(135, 102), chart::colori::previsione);
    EXPECT_EQ(conta(p, chart::colori::previsione), 21);
}

TEST(Canvas, CaptureWritesTheDrawingAreaAsBmp) {
    test::CartellaTemporanea dir;
    Canvas a = area_del_grafico();
    a.draw_line(0, 0, 240, 190, chart::colori::cornice);
    const std::string bmp = (dir.percorso() / "grafico1.bmp").string();
    ASSERT_TRUE(a.capture_bmp(bmp));
    // One byte a pixel, rows padded to 288 bytes, after the headers and a palette of the two
    // colours drawn.
    EXPECT_EQ(std::filesystem::file_size(bmp), 54u + 4 * 2 + 288 * 231);
    int w = 0, h = 0, n = 0;
    // Asking for three channels makes stb_image turn palette indices into red, green and blue. The
    // buffer belongs to the caller and goes back through stbi_image_free.
    stbi_uc* px = stbi_load(bmp.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 286);
    EXPECT_EQ(h, 231);
    int gialli = 0;
    for (int i = 0; i < w * h; ++i)
        gialli += Rgb{px[i * 3], px[i * 3 + 1], px[i * 3 + 2]} == chart::colori::cornice;
    // The line runs from column 35 to column 275, which is 241 columns with at least one pixel in
    // each.
    EXPECT_GT(gialli, 240);
    stbi_image_free(px);
    // The BMP is a new file: what stands at its name is neither replaced nor written through.
    dir.scrivi("grafico2.bmp", "old content");
    EXPECT_FALSE(a.capture_bmp((dir.percorso() / "grafico2.bmp").string()));
    EXPECT_EQ(test::leggi_file(dir.percorso() / "grafico2.bmp"), "old content");
    // A missing folder is a failure; the capture does not create it.
    EXPECT_FALSE(a.capture_bmp((dir.percorso() / "missing" / "g.bmp").string()));
}

TEST(Canvas, ARasterLentWithItsPaletteTakenComesBackClearedWithTheSameColourOrder) {
    // A day chart, a month's picture in the same raster, then another day chart: its BMP is
    // byte for byte that of a canvas that drew nothing in between.
    test::CartellaTemporanea dir;
    const auto giorno = [](Canvas& a) {
        a.draw_line(0, 0, 240, 190, chart::colori::cornice);
        a.draw_circle(100, 100, 5, chart::colori::osservato, chart::colori::osservato);
    };
    // Both canvases go through the same day charts; prestata alone is lent for another picture in
    // between.
    Canvas prestata = area_del_grafico(), sola = area_del_grafico();
    for (Canvas* a : {&prestata, &sola}) {
        giorno(*a);
        a->clear();
    }
    // The palette is held here while the other picture is drawn, with colours that come in a
    // different order. It has to be given back before the next day chart, or the pixel indices
    // would follow the wrong order.
    std::vector<Rgb> tavolozza = prestata.take_palette();
    prestata.draw_line(0, 100, 240, 100, chart::colori::previsione);
    prestata.draw_line(0, 50, 240, 50, chart::colori::osservato);
    prestata.give_back_palette(std::move(tavolozza));
    // Giving the palette back also clears the raster, so the other picture leaves no pixels
    // behind.
    EXPECT_EQ(conta(fotografa(prestata), chart::colori::previsione), 0);
    for (Canvas* a : {&prestata, &sola}) {
        // The observed colour now comes before the frame's, the reverse of the first day, so a
        // palette built afresh instead of restored could show as different bytes.
        a->draw_circle(50, 50, 5, chart::colori::osservato, chart::colori::osservato);
        giorno(*a);
    }
    const auto bmp = [&](const Canvas& a, const char* nome) {
        const auto percorso = dir.percorso() / nome;
        EXPECT_TRUE(a.capture_bmp(percorso.string()));
        return test::leggi_file(percorso);
    };
    // Whole files are compared, since two BMPs can show the same picture and still differ in
    // palette order.
    EXPECT_EQ(bmp(prestata, "prestata.bmp"), bmp(sola, "sola.bmp"));
}

}  // namespace
}  // namespace ftes::canvas

namespace ftes::canvas {
namespace {

TEST(Bmp, DecodesBackToThePictureForEveryRowPadding) {
    const std::vector<Rgb> tavolozza = {{0, 0, 0}, {255, 255, 0}, {100, 100, 100}, {255, 153, 0}};
    // Widths 1 to 5 give every remainder by 4, so rows with 3, 2, 1 and 0 bytes of padding, then 3
    // again.
    for (int w = 1; w <= 5; ++w) {
        std::vector<std::uint8_t> indici;
        // Three rows of indices that change at every pixel: for width 1 they run 1, 0, 3, so a
        // shifted or swapped pixel shows.
        for (int i = 0; i < w * 3; ++i)
            indici.push_back(static_cast<std::uint8_t>((i * 7 + w) % 4));
        const auto bmp = codifica_bmp(indici.data(), w, 3, tavolozza);
        // Headers, four palette entries of four bytes, then three padded rows: at width 5 a row
        // takes 8 bytes, and the file 54 + 16 + 24 = 94.
        EXPECT_EQ(bmp.size(), 54u + 4 * 4 + static_cast<std::size_t>((w + 3) / 4 * 4 * 3));
        int dw = 0, dh = 0, n = 0;
        stbi_uc* px =
            stbi_load_from_memory(bmp.data(), static_cast<int>(bmp.size()), &dw, &dh, &n, 3);
        ASSERT_NE(px, nullptr) << w;
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, 3);
        for (std::size_t i = 0; i < indici.size(); ++i) {
            // stb_image returns the top row first, so comparing index by index also catches rows
            // stored upside down.
            EXPECT_EQ((Rgb{px[i * 3], px[i * 3 + 1], px[i * 3 + 2]}), tavolozza[indici[i]])
                << w << " pixel " << i;
        }
        stbi_image_free(px);
    }
}

}  // namespace
}  // namespace ftes::canvas
