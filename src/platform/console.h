// SPDX-License-Identifier: MIT
// The process: its standard output and error, its arguments, the memory it keeps, and text in
// the system's own code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ftes::platform {

// How a text file meant for the operator's editor ends its lines on this system.
#ifdef _WIN32
inline constexpr const char* text_line_end = "\r\n";
#else
inline constexpr const char* text_line_end = "\n";
#endif

// Writes the text to the process's standard output or standard error as it is, at once. On
// Windows a console is written in UTF-16, which it shows right in any code page; a file or a pipe
// gets UTF-8.
void write_stdout(std::string_view text);
void write_stderr(std::string_view text);

#ifdef _WIN32
// The arguments of the command line as the program's own text, UTF-8, from the UTF-16 that
// Windows gives wmain: every name reaches the program as the operator typed it, whatever the
// ANSI code page. (POSIX gives bytes, which are taken as they are.)
std::vector<std::string> utf8_arguments(int argc, wchar_t** argv);
#endif

// The process's memory kept for its own reuse rather than given back to the system after each
// picture and taken again: a page touched afresh costs more than the work done on it. A run
// holds a few MiB at most, so nothing is kept that would matter to the machine.
void keep_freed_memory();

// A text in the system's ANSI code page as UTF-8, the program's own text. On Windows that is the
// code page of the machine (Windows-1252 in western Europe); POSIX names are bytes and stay as
// they are.
std::string ansi_to_utf8(std::string_view text);

}  // namespace ftes::platform
