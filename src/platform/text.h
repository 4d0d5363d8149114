// SPDX-License-Identifier: MIT
// Texts held in memory taken apart into lines: the one way the program splits a text it made or
// read whole (a log, a report, a metrics file). Files read line by line use LineReader.
#pragma once

#include <string_view>
#include <vector>

namespace ftes::platform {

// Whether the lines keep their line ends.
enum class LineEnds { dropped, kept };

// The lines of a text. A line ends at LF, and a CR just before that LF belongs to the line end;
// a last line without a line end counts, and an empty text has no line.
std::vector<std::string_view> lines_of(std::string_view text, LineEnds ends = LineEnds::dropped);

}  // namespace ftes::platform
