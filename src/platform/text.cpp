// SPDX-License-Identifier: MIT
#include "platform/text.h"

#include <cstring>

namespace ftes::platform {

// Cuts a text into views by finding the nearest CR or LF, then stepping past it to where the next
// line starts. lines_of copies no characters, so its views hold only as long as the caller's text
// does.
const char* first_line_break(const char* data, std::size_t size) {
    const auto* lf = static_cast<const char*>(std::memchr(data, '\n', size));
    // The search stops at the LF, so a CR found here comes before it.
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
            // In "a\r\nb" next goes from 1 to 3; a CR as the last byte counts alone.
            next += (*end == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
        }
        lines.push_back(text.substr(from, ends == LineEnds::kept ? next - from : length));
        from = next;
    }
    return lines;
}

}  // namespace ftes::platform
