// SPDX-License-Identifier: MIT
#include "canvas/canvas.h"

#include <stb_easy_font.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "canvas/bmp.h"
#include "platform/files.h"
#include "platform/utf8.h"

namespace ftes::canvas {

namespace {

// Farther than this from the raster a point is certainly outside it; keeping positions inside
// this range makes every conversion to a whole pixel well defined.
constexpr double far_away = 1e6;

bool usable(const PixelPoint& p) {
    return std::isfinite(p.col) && std::isfinite(p.row) && std::fabs(p.col) < far_away &&
           std::fabs(p.row) < far_away;
}

// The whole pixel a position falls on: the nearest, a half going up. Positions lie within
// far_away of the raster, where the conversions are exact.
long whole(double v) {
    const double w = v + 0.5;
    const long toward_zero = static_cast<long>(w);
    return static_cast<double>(toward_zero) > w ? toward_zero - 1 : toward_zero;
}

// Liang-Barsky: cuts the segment a-b to the rectangle; false when nothing of it is inside.
bool clip_segment(PixelPoint& a, PixelPoint& b, double xmax, double ymax) {
    constexpr double xmin = -1, ymin = -1;
    const double dx = b.col - a.col, dy = b.row - a.row;
    double t0 = 0, t1 = 1;
    const auto edge = [&](double p, double q) {
        if (p == 0) return q >= 0;
        const double r = q / p;
        if (p < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!edge(-dx, a.col - xmin) || !edge(dx, xmax - a.col) || !edge(-dy, a.row - ymin) ||
        !edge(dy, ymax - a.row)) {
        return false;
    }
    const PixelPoint start = a;
    if (t0 > 0) a = {start.col + t0 * dx, start.row + t0 * dy};
    if (t1 < 1) b = {start.col + t1 * dx, start.row + t1 * dy};
    // Rounding on huge coordinates can leave a cut end slightly off the rectangle; clamping
    // keeps the pixel walk within the raster's size.
    for (PixelPoint* p : {&a, &b}) {
        p->col = std::clamp(p->col, xmin, xmax);
        p->row = std::clamp(p->row, ymin, ymax);
    }
    return true;
}

}  // namespace

Canvas::Canvas() : pixels_(static_cast<std::size_t>(width_ * height_), 0) {}

platform::Result<> Canvas::set_size(int outer_width, int outer_height) {
    const long w = static_cast<long>(outer_width) - frame_width;
    const long h = static_cast<long>(outer_height) - frame_height;
    if (w < 1 || h < 1 || w > max_side || h > max_side) {
        return platform::Error{{}, "canvas size out of range"};
    }
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    pixels_.assign(static_cast<std::size_t>(w * h), 0);
    return {};
}

platform::Result<> Canvas::set_scale(float left, float top, float right, float bottom) {
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) ||
        !std::isfinite(bottom) || left == right || top == bottom) {
        return platform::Error{{}, "canvas scale is empty"};
    }
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    return {};
}

PixelPoint Canvas::to_pixel(float x, float y) const {
    return {(static_cast<double>(x) - left_) * width_ / (right_ - left_),
            (static_cast<double>(y) - top_) * height_ / (bottom_ - top_)};
}

void Canvas::set(long col, long row, std::uint8_t colour) {
    if (col < 0 || row < 0 || col >= width_ || row >= height_) return;
    pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(col)] = colour;
}

std::uint8_t Canvas::index_of(Rgb colour) {
    const auto found = std::find(palette_.begin(), palette_.end(), colour);
    if (found != palette_.end()) return static_cast<std::uint8_t>(found - palette_.begin());
    if (palette_.size() < max_colours) {
        palette_.push_back(colour);
        return static_cast<std::uint8_t>(palette_.size() - 1);
    }
    const auto distance = [&](Rgb c) {
        const int dr = c.r - colour.r, dg = c.g - colour.g, db = c.b - colour.b;
        return dr * dr + dg * dg + db * db;
    };
    const auto nearest = std::min_element(palette_.begin(), palette_.end(),
                                          [&](Rgb a, Rgb b) { return distance(a) < distance(b); });
    return static_cast<std::uint8_t>(nearest - palette_.begin());
}

void Canvas::draw_line(float x1, float y1, float x2, float y2, Rgb colour) {
    PixelPoint a = to_pixel(x1, y1), b = to_pixel(x2, y2);
    if (std::isnan(a.col) || std::isnan(a.row) || std::isnan(b.col) || std::isnan(b.row)) return;
    if (!clip_segment(a, b, width_, height_)) return;
    const std::uint8_t ink = index_of(colour);
    // Bresenham between the two whole pixels, both end points drawn.
    long c0 = whole(a.col), r0 = whole(a.row);
    const long c1 = whole(b.col), r1 = whole(b.row);
    // A row, as the grid, the frame and the map's cells have them: the same pixels, at once.
    if (r0 == r1 && r0 >= 0 && r0 < height_) {
        const long from = std::max(std::min(c0, c1), 0L);
        const long to = std::min(std::max(c0, c1), width_ - 1L);
        if (from <= to) {
            std::fill_n(pixels_.begin() + r0 * width_ + from, to - from + 1, ink);
        }
        return;
    }
    // A column likewise: the ticks, the month's bars.
    if (c0 == c1 && c0 >= 0 && c0 < width_) {
        const long from = std::max(std::min(r0, r1), 0L);
        const long to = std::min(std::max(r0, r1), height_ - 1L);
        for (long r = from; r <= to; ++r) pixels_[static_cast<std::size_t>(r * width_ + c0)] = ink;
        return;
    }
    const long dc = std::labs(c1 - c0), dr = -std::labs(r1 - r0);
    const long sc = c0 < c1 ? 1 : -1, sr = r0 < r1 ? 1 : -1;
    long err = dc + dr;
    for (;;) {
        set(c0, r0, ink);
        if (c0 == c1 && r0 == r1) break;
        const long e2 = 2 * err;
        if (e2 >= dr) {
            err += dr;
            c0 += sc;
        }
        if (e2 <= dc) {
            err += dc;
            r0 += sr;
        }
    }
}

void Canvas::fill_rect(float x1, float y1, float x2, float y2, Rgb colour) {
    const PixelPoint a = to_pixel(x1, y1), b = to_pixel(x2, y2);
    if (!usable(a) || !usable(b)) return;
    const long c0 = std::max(std::min(whole(a.col), whole(b.col)), 0L);
    const long c1 = std::min(std::max(whole(a.col), whole(b.col)), width_ - 1L);
    const long r0 = std::max(std::min(whole(a.row), whole(b.row)), 0L);
    const long r1 = std::min(std::max(whole(a.row), whole(b.row)), height_ - 1L);
    if (c0 > c1 || r0 > r1) return;
    const std::uint8_t ink = index_of(colour);
    for (long r = r0; r <= r1; ++r)
        std::fill_n(pixels_.begin() + r * width_ + c0, c1 - c0 + 1, ink);
}

void Canvas::draw_circle(float x, float y, float radius, Rgb outline,
                         std::optional<Rgb> fill_colour) {
    const PixelPoint centre = to_pixel(x, y);
    const double r = std::fabs(static_cast<double>(radius) * width_ / (right_ - left_));
    if (!usable(centre) || !std::isfinite(r) || r > max_side) return;
    const long cc = whole(centre.col), cr = whole(centre.row), reach = whole(r);
    const std::uint8_t ink = index_of(outline);
    const std::uint8_t fill = fill_colour ? index_of(*fill_colour) : ink;
    // Pixels whose distance squared is within r*r + r form the usual round raster circle; the
    // outer ring of width one is the outline, the rest the inside.
    const double outer = r * r + r, inner = r * r - r;
    const long row_from = std::max(cr - reach, 0L), row_to = std::min(cr + reach, height_ - 1L);
    const long col_from = std::max(cc - reach, 0L), col_to = std::min(cc + reach, width_ - 1L);
    for (long row = row_from; row <= row_to; ++row) {
        for (long col = col_from; col <= col_to; ++col) {
            const double d2 =
                static_cast<double>((col - cc) * (col - cc) + (row - cr) * (row - cr));
            if (d2 > outer) continue;
            if (d2 > inner) {
                set(col, row, ink);
            } else if (fill_colour) {
                set(col, row, fill);
            }
        }
    }
}

namespace {

// The font covers printable ASCII. A letter of the Latin alphabets with a mark ("à", "ñ", "ő")
// is shown as its plain letter, the middle dot as a dot, anything else as '?'. Captions are
// short, so a longer text is cut rather than rendered far off the area.
constexpr std::size_t max_chars = 256;
constexpr char32_t middle_dot = 0xB7;

// The plain letter of a Latin letter with a mark, U+00C0 to U+017F; nothing for other letters.
char plain_letter(char32_t c) {
    // U+00C0 to U+00FF, and U+0100 to U+017F (two cases a letter, mostly).
    constexpr std::string_view latin1 =
        "AAAAAAACEEEEIIIIDNOOOOO?OUUUUYTsaaaaaaaceeeeiiiidnooooo?ouuuuyty";
    constexpr std::string_view extended_a =
        "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRr"
        "RrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
    static_assert(latin1.size() == 64 && extended_a.size() == 128);
    if (c >= 0xC0 && c <= 0xFF) return latin1[c - 0xC0];
    if (c >= 0x100 && c <= 0x17F) return extended_a[c - 0x100];
    return 0;
}

// The text as the font can print it, and where each middle dot stands in it (a blank).
std::string printable_text(std::string_view text, std::vector<std::size_t>* dots) {
    std::string printable;
    while (!text.empty() && printable.size() < max_chars) {
        const auto c = platform::decode_utf8(text);
        const std::size_t length = c ? c->length : 1;
        text.remove_prefix(length);
        if (c && c->code >= 32 && c->code < 127) {
            printable.push_back(static_cast<char>(c->code));
        } else if (c && c->code == middle_dot) {
            if (dots != nullptr) dots->push_back(printable.size());
            printable.push_back(' ');
        } else {
            const char plain = c ? plain_letter(c->code) : 0;
            printable.push_back(plain != 0 && plain != '?' ? plain : '?');
        }
    }
    return printable;
}

}  // namespace

int Canvas::text_width(std::string_view text) {
    std::string printable = printable_text(text, nullptr);
    return stb_easy_font_width(printable.data());
}

void Canvas::print_text(float x, float y, std::string_view text, Rgb colour) {
    const PixelPoint position = to_pixel(x, y);
    if (!usable(position)) return;
    std::vector<std::size_t> dots;
    std::string printable = printable_text(text, &dots);
    std::vector<char> quads(printable.size() * 512 + 64);
    const int count = stb_easy_font_print(0, 0, printable.data(), nullptr, quads.data(),
                                          static_cast<int>(quads.size()));
    const long at_col = whole(position.col), at_row = whole(position.row);
    const std::uint8_t ink = index_of(colour);
    for (int q = 0; q < count; ++q) {
        // Each quad is four vertices of 16 bytes (x, y, z as floats, then a colour); vertex 0
        // is its upper-left corner and vertex 2 its lower-right one.
        const char* quad = quads.data() + static_cast<std::ptrdiff_t>(q) * 64;
        float v0[2], v2[2];
        std::memcpy(v0, quad, sizeof v0);
        std::memcpy(v2, quad + 32, sizeof v2);
        for (long row = whole(v0[1]); row < whole(v2[1]); ++row) {
            for (long col = whole(v0[0]); col < whole(v2[0]); ++col) {
                set(at_col + col, at_row + row, ink);
            }
        }
    }
    // A middle dot: two pixels square, in the middle of its blank, at the height of a dash.
    for (const std::size_t at : dots) {
        std::string before = printable.substr(0, at);
        const long col = at_col + stb_easy_font_width(before.data()) + 1;
        for (long r = 3; r <= 4; ++r) {
            for (long c = 0; c <= 1; ++c) set(col + c, at_row + r, ink);
        }
    }
}

void Canvas::clear() {
    std::fill(pixels_.begin(), pixels_.end(), index_of(background));
}

std::vector<Rgb> Canvas::take_palette() {
    std::vector<Rgb> taken{background};
    palette_.swap(taken);
    return taken;
}

void Canvas::give_back_palette(std::vector<Rgb> palette) {
    clear();
    // Index 0 is the background, as a cleared raster holds it: a list that does not begin with
    // it was never a canvas's palette, and the canvas keeps its own.
    if (!palette.empty() && palette.front() == background) palette_ = std::move(palette);
}

platform::Result<> Canvas::capture_bmp(const std::string& path) const {
    return platform::create_new_file(path, codifica_bmp(pixels_.data(), width_, height_, palette_));
}

}  // namespace ftes::canvas
