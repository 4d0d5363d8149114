// SPDX-License-Identifier: MIT
#include "platform/text.h"

namespace ftes::platform {

std::vector<std::string_view> lines_of(std::string_view text, LineEnds ends) {
    std::vector<std::string_view> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t lf = text.find('\n', from);
        const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        std::string_view line = text.substr(from, next - from);
        if (ends == LineEnds::dropped) {
            if (line.ends_with('\n')) line.remove_suffix(1);
            if (line.ends_with('\r')) line.remove_suffix(1);
        }
        lines.push_back(line);
        from = next;
    }
    return lines;
}

}  // namespace ftes::platform
