// SPDX-License-Identifier: MIT
// Reading a number out of a text from a forecast or sounding file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ftes::curves {

// Blanks anywhere are ignored; an optional sign, digits, and an optional decimal point with
// digits are taken; reading stops at the first character that cannot continue the number. A
// text that does not begin with a number, the empty text included, reads as 0. Exponents and
// radix prefixes are not numbers here: "1e5" reads as 1.
double leggi_numero(std::string_view testo);

// The nearest 16-bit integer, a value exactly halfway going to the even one; nothing when the
// value does not fit.
std::optional<std::int16_t> intero16(double valore);

// The text without blanks at either end.
std::string_view senza_spazi(std::string_view testo);

// Characters da to da + quanti - 1 of a text, counted from 1; fewer or none where it ends
// earlier.
std::string_view caratteri(std::string_view testo, std::size_t da, std::size_t quanti);

// A frequency field of four characters, whole MHz in the first two and tenths in the fourth
// (" 4.5", "12.3"): the first two without blanks joined to the fourth, read as a number, the
// frequency in tenths of MHz (45, 123). The point between them is never looked at. A field that
// does not begin with a number, the empty one included, reads as 0.
double leggi_decimi(std::string_view campo);

}  // namespace ftes::curves
