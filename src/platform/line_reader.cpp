// SPDX-License-Identifier: MIT
#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/text.h"

namespace ftes::platform {

// The caller can lower the cap on the bytes read but not raise it above max_scanned_bytes.
LineReader::LineReader(InputFile file, std::size_t max_bytes)
    : file_(std::move(file)), max_bytes_(std::min(max_bytes, max_scanned_bytes)) {}

// The text is not copied and must outlive the reader. With no file_ set, fill() takes its bytes
// from here.
LineReader::LineReader(InMemory, std::string_view text) : memory_(text) {}

// Call it only when the current chunk is used up, as it replaces it. Once it has returned false it
// goes on doing so.
bool LineReader::fill() {
    if (at_end_) return false;
    const std::size_t budget = max_bytes_ - scanned_;
    if (!file_) {
        // In-memory text: hand out the whole remaining view (capped like a file) at once.
        const std::size_t left = std::min(memory_.size(), budget);
        if (left == 0) {
            cut_short_ = !memory_.empty();
            at_end_ = true;
            return false;
        }
        chunk_ = memory_.data();
        memory_.remove_prefix(left);
        begin_ = 0;
        end_ = left;
        scanned_ += left;
        return true;
    }
    if (budget == 0) {
        // At the cap, one byte more is tried, to tell a file that ends exactly there from one that
        // was cut.
        char probe = 0;
        const auto more = file_->read(&probe, 1);
        cut_short_ = more && *more > 0;
        at_end_ = true;
        return false;
    }
    // Asking for no more than the budget keeps scanned_ within max_bytes_, so the subtraction
    // above cannot wrap.
    const auto got = file_->read(buffer_, std::min(sizeof buffer_, budget));
    if (!got || *got == 0) {
        if (!got) failed_ = got.error();
        at_end_ = true;
        return false;
    }
    chunk_ = buffer_;
    begin_ = 0;
    end_ = *got;
    scanned_ += end_;
    return true;
}

Result<LineRead> LineReader::take_line(std::string* line) {
    // An end before any byte means no line at all: "a\n" is one line, not two.
    if (begin_ == end_ && !fill()) {
        if (failed_) return *failed_;
        return LineRead::end;
    }
    for (;;) {
        if (begin_ == end_ && !fill()) {
            if (failed_) return *failed_;
            return LineRead::line;  // last line without a line end
        }
        const char* data = chunk_ + begin_;
        const std::size_t avail = end_ - begin_;
        const char* stop = first_line_break(data, avail);
        const std::size_t take = stop == nullptr ? avail : static_cast<std::size_t>(stop - data);
        // What exceeds max_line_length is dropped but still consumed, so the next call starts at
        // the next line.
        if (line != nullptr) line->append(data, std::min(take, max_line_length - line->size()));
        begin_ += take;
        if (stop == nullptr) continue;
        // The line end: CR, LF, or CR LF even when the two lie in different reads.
        const bool was_cr = chunk_[begin_++] == '\r';
        // A CR at the end of a chunk needs the next one to be looked at; a byte there that is no
        // LF stays for the next line.
        if (was_cr && (begin_ < end_ || fill()) && chunk_[begin_] == '\n') ++begin_;
        if (failed_) return *failed_;
        return LineRead::line;
    }
}

Result<LineRead> LineReader::read_line(std::string& line) {
    line.clear();
    return take_line(&line);
}

Result<LineRead> LineReader::skip_line() {
    return take_line(nullptr);
}

Result<std::optional<std::string>> LineReader::next_line() {
    std::string line;
    const auto read = read_line(line);
    if (!read) return read.error();
    // An empty optional marks the end; an empty line comes back as an empty string.
    if (*read == LineRead::end) return std::optional<std::string>();
    return std::optional<std::string>(std::move(line));
}

}  // namespace ftes::platform
