// SPDX-License-Identifier: MIT
// Texts taken apart into lines, by one rule wherever the program reads lines: a line ends at CR,
// CR LF or LF, and the line end is not part of the line. LineReader reads files by it; lines_of
// splits a text held whole (a log, a report, a metrics file, a table).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace ftes::platform {

// The first CR or LF of the bytes, or nullptr: where a line ends. A CR directly followed by an
// LF ends the line with both.
const char* first_line_break(const char* data, std::size_t size);

// Whether the lines keep their line ends.
enum class LineEnds { dropped, kept };

// The lines of a text. A last line without a line end counts, and an empty text has no line.
std::vector<std::string_view> lines_of(std::string_view text, LineEnds ends = LineEnds::dropped);

}  // namespace ftes::platform
