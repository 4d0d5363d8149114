// SPDX-License-Identifier: MIT
// The image component on the chart window: it loads a BMP picture and writes it as GIF files.
// Each call that fails says why, with the file it concerns and the reason below it (the
// system's, giflib's or the BMP reader's).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "export/codifica_gif.h"
#include "export/tavolozza.h"
#include "platform/files.h"

namespace ftes::esportazione {

// Writes the bytes of a GIF file at the path, replacing any file of that name only once the new
// one is complete; a flushed GIF is on the disk when the call returns (or the result says why it
// may not be). An Error names the path and says what could not be done.
platform::Result<platform::Placed> scrivi_gif(const std::string& percorso,
                                              std::span<const unsigned char> gif,
                                              platform::Durability durata);

class Wpdlx {
  public:
    static constexpr int max_side = 4096;

    // Takes the picture of the BMP at the path for the next calls.
    platform::Result<> carica_bmp(const std::string& percorso);
    // The picture as the bytes of a GIF file, encoded once for every GIF written of it.
    platform::Result<std::span<const unsigned char>> gif();
    // Writes the picture as a GIF (not interlaced) at the path, replacing any file of that name
    // only once the new one is complete; a flushed GIF is on the disk when the call returns (or
    // the result says why it may not be).
    platform::Result<platform::Placed> salva_gif(
        const std::string& percorso, platform::Durability durata = platform::Durability::ordinary);
    // Lets go of the picture; the BMP file is no longer needed.
    void chiudi_immagine();

  private:
    ImmagineIndicizzata immagine_;
    // The picture encoded as a GIF by the last salva_gif, reused while the picture stays the
    // same: the current and the archive chart are one encoding.
    std::vector<unsigned char> gif_;
    // The compression's tables, kept for the next chart.
    CompressoreLzw compressore_;
};

}  // namespace ftes::esportazione
