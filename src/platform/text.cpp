// SPDX-License-Identifier: MIT
#include "platform/text.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace ftes::platform {

namespace {

// The bytes of the word equal to the byte, each as its top bit: the lowest set bit is the first
// of them (a borrow can only mark a byte above one that is equal).
constexpr std::uint64_t uguali(std::uint64_t parola, unsigned char byte) {
    constexpr std::uint64_t uno = 0x0101010101010101ULL;
    const std::uint64_t x = parola ^ (uno * byte);
    return (x - uno) & ~x & (uno << 7);
}

// How far a line is looked along eight bytes at a time before memchr takes over: the lines of a
// sounding, a forecast or a table are short, and memchr's start costs more than they do.
constexpr std::size_t corta = 64;

}  // namespace

const char* first_line_break(const char* data, std::size_t size) {
    if constexpr (std::endian::native == std::endian::little) {
        const std::size_t fino = size < corta ? size : corta;
        std::size_t i = 0;
        for (; fino - i >= 8; i += 8) {
            std::uint64_t parola = 0;
            std::memcpy(&parola, data + i, 8);
            if (const std::uint64_t a_capo = uguali(parola, '\n') | uguali(parola, '\r')) {
                return data + i + std::countr_zero(a_capo) / 8;
            }
        }
        for (; i < fino; ++i) {
            if (data[i] == '\n' || data[i] == '\r') return data + i;
        }
        if (fino == size) return nullptr;
        data += fino;
        size -= fino;
    }
    const auto* lf = static_cast<const char*>(std::memchr(data, '\n', size));
    const auto* cr = static_cast<const char*>(
        std::memchr(data, '\r', lf != nullptr ? static_cast<std::size_t>(lf - data) : size));
    return cr != nullptr ? cr : lf;
}

std::vector<std::string_view> lines_of(std::string_view text, LineEnds ends) {
    std::vector<std::string_view> lines;
    for (std::size_t from = 0; from < text.size();) {
        const char* start = text.data() + from;
        const char* end = first_line_break(start, text.size() - from);
        std::size_t length =
            end == nullptr ? text.size() - from : static_cast<std::size_t>(end - start);
        std::size_t next = from + length;
        if (end != nullptr) {
            next += (*end == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
        }
        lines.push_back(text.substr(from, ends == LineEnds::kept ? next - from : length));
        from = next;
    }
    return lines;
}

}  // namespace ftes::platform
