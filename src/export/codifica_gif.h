// SPDX-License-Identifier: MIT
// A picture in indexed colours as the bytes of a GIF file, in memory. giflib writes the file;
// the picture's pixels are compressed here, into the very codes giflib's own compressor would
// give them, with a table a code and a colour index away instead of giflib's hashing (built with
// -DFTES_GIFLIB_COMPRESSOR=ON, giflib compresses them itself, to the same bytes).
//
// What is relied on of giflib, from 5.1 to 5.2 (a test fails, saying so, on any other version):
// EGifPutImageDesc writes the minimum code size and queues, unwritten, the clear code its own
// compressor begins with; EGifPutCode and EGifPutCodeNext then pass our sub-blocks to the file
// as they are, and EGifCloseFile writes the trailer without flushing that queued clear code.
// The sub-blocks here therefore begin with the clear code giflib would have written.
//
// What the speed relies on: a chart is mostly long runs of one colour, and the strings of one
// index repeated (its runs) are given codes one length after another. So the table keeps, for
// each index, its runs in order of length, and a run of pixels is crossed in one step to the
// longest run the table knows within it: the very string giflib's walk, one pixel at a time,
// reaches. Any other picture is compressed pixel by pixel, as giflib does, with a table looked
// up by code and index rather than hashed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "export/tavolozza.h"
#include "platform/error.h"

namespace ftes::esportazione {

// Compresses pictures into a GIF's LZW codes. Its tables are kept from one picture to the next:
// a run's charts take that memory, and its pages, once.
class CompressoreLzw {
  public:
    CompressoreLzw();
    CompressoreLzw(CompressoreLzw&&) noexcept;
    CompressoreLzw& operator=(CompressoreLzw&&) noexcept;
    ~CompressoreLzw();

    // The LZW image data of a GIF for the indices: its sub-blocks, each of at most 255 bytes
    // after its length, without the minimum code size before them and the empty block that
    // ends them. codice_minimo is that minimum code size (2 to 8); each index counts modulo
    // 2^codice_minimo.
    std::vector<unsigned char> comprimi(const std::uint8_t* indici, std::size_t quanti,
                                        int codice_minimo);

    // The compression's tables, known to its source alone.
    struct Tabelle;

  private:
    std::unique_ptr<Tabelle> tabelle_;
};

// The picture (its indices, width times height of them) as a GIF (one image, not interlaced,
// its palette as the global colour table), or giflib's reason why not (its path left empty,
// for the caller to name).
platform::Result<std::vector<unsigned char>> codifica_gif(const ImmagineIndicizzata& img,
                                                          CompressoreLzw& compressore);

// The giflib the program was built with, and whether it is one whose behaviour the compressor
// relies on (see above).
int versione_giflib();  // major * 100 + minor: 502 for 5.2
bool giflib_conosciuta();

}  // namespace ftes::esportazione
