// SPDX-License-Identifier: MIT
#include "export/codifica_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

namespace ftes::esportazione {

// The codes of a GIF's LZW, 0 to 4095.
constexpr std::size_t codici_lzw = 4096;
// The largest palette whose strings are looked up in a row of their own for each code.
constexpr std::size_t colori_in_riga = 8;

// The tables of the compression, 64 KB whatever the palette, in one array of codes that a
// picture uses one way or the other, as its palette has it. For a palette of up to 8 colours
// (the day charts, the month's), each code has a row of the codes of the strings that go on
// from its string, one for each index (0 for none: no string has code 0, which is an index's
// own). For a larger one, each code has the first of those strings, and each string the next
// of the same prefix and its own last index. For each index, the codes of its runs by length
// (the index itself, then two of it, ...). A code's row or list is emptied when the code is
// given, and an index's when the table starts, so whatever a picture before left is never
// read: the array is not cleared, and only the pages a run's pictures reach are ever touched.
struct CompressoreLzw::Tabelle {
    std::array<std::uint16_t, codici_lzw * colori_in_riga> codici;
    std::vector<std::vector<std::uint16_t>> serie;

    std::uint16_t& riga(unsigned codice, unsigned indice) {
        return codici[codice * colori_in_riga + indice];
    }
    std::uint16_t& primo(unsigned codice) { return codici[codice]; }
    std::uint16_t& prossimo(unsigned codice) { return codici[codici_lzw + codice]; }
    std::uint16_t& ultimo(unsigned codice) { return codici[2 * codici_lzw + codice]; }
};

namespace {

using TabelleLzw = CompressoreLzw::Tabelle;

// The largest code of a GIF's LZW: when the next code would reach it, the table starts again.
constexpr unsigned codice_massimo = codici_lzw - 1;

// The codes packed least significant bit first, as GIF wants them, into bytes written in place:
// each code's bits join those not yet written, the whole bytes among them go out, and no branch
// depends on how many (a code's width does not divide a byte). The vector is grown ahead, a few
// kilobytes at a time, so that eight bytes can always be stored at once, and is cut to what was
// written at the end.
class Bit {
  public:
    explicit Bit(std::vector<unsigned char>& byte) : byte_(byte) { byte_.clear(); }
    // A code of at most 12 bits, after at most 7 waiting: 19 bits, two whole bytes at most.
    void scrivi(unsigned codice, int larghezza) {
        accumulo_ |= static_cast<std::uint64_t>(codice) << pieni_;
        pieni_ += larghezza;
        if (byte_.size() - scritti_ < 8)
            byte_.resize(std::max<std::size_t>(4096, 2 * byte_.size()));
        unsigned char otto[8];
        for (int i = 0; i < 8; ++i)
            otto[i] = static_cast<unsigned char>(accumulo_ >> (8 * i) & 0xff);
        std::memcpy(byte_.data() + scritti_, otto, 8);
        const int interi = pieni_ / 8;
        scritti_ += static_cast<std::size_t>(interi);
        accumulo_ >>= 8 * interi;
        pieni_ -= 8 * interi;
    }
    // What is left, the last code's bits in a byte of their own; nothing is written after.
    void chiudi() {
        byte_.resize(scritti_);
        if (pieni_ > 0) byte_.push_back(static_cast<unsigned char>(accumulo_ & 0xff));
    }

  private:
    std::vector<unsigned char>& byte_;
    std::size_t scritti_ = 0;
    std::uint64_t accumulo_ = 0;
    int pieni_ = 0;
};

// A point of the compression: the code of the string matched so far, and the pixel after it.
struct Tratto {
    const std::uint8_t* p;
    unsigned codice;
};

// The loop most pixels go through, kept apart so that its few values stay in registers: the
// string grows along the pixels as long as the table knows it, up to the first pixel no known
// string goes on with, or the end. With a row for each code, a pixel is one look-up, and the
// only branch that is hard to foresee is the string's end; along a list, each string that goes
// on from the prefix is one more.
template <bool in_riga>
Tratto segui(TabelleLzw& t, unsigned maschera, Tratto da, const std::uint8_t* fine) {
    unsigned codice = da.codice;
    const std::uint8_t* p = da.p;
    for (; p != fine; ++p) {
        const unsigned indice = *p & maschera;
        unsigned seguito = 0;
        if constexpr (in_riga) {
            seguito = t.riga(codice, indice);
        } else {
            seguito = t.primo(codice);
            while (seguito != 0 && t.ultimo(seguito) != indice) seguito = t.prossimo(seguito);
        }
        if (seguito == 0) break;
        codice = seguito;
    }
    return {p, codice};
}

// How many bytes from p on repeat the byte, up to massimo, eight bytes at a time: words are
// read as long as they lie before fine, whatever massimo, so that the bytes are looked at one by
// one only at the very end of the picture.
inline std::size_t lunghezza_serie(const std::uint8_t* p, const std::uint8_t* fine,
                                   std::size_t massimo, std::uint8_t byte) {
    std::size_t n = 0;
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t otto = 0x0101010101010101ULL * byte;
        for (; n < massimo && fine - (p + n) >= 8; n += 8) {
            std::uint64_t parola = 0;
            std::memcpy(&parola, p + n, 8);
            if (const std::uint64_t diversi = parola ^ otto; diversi != 0) {
                return std::min(n + static_cast<std::size_t>(std::countr_zero(diversi)) / 8,
                                massimo);
            }
        }
        if (n >= massimo) return massimo;
    }
    while (n < massimo && p[n] == byte) ++n;
    return n;
}

// giflib's compressor, step for step: a string is the code of its prefix and one more index;
// the code of a new string is given when its prefix is written out, its width grows right
// after the code written once the next free code no longer fits, and the table starts again
// (after a clear code) when the next free code would be the largest.
//
// Charts are mostly long runs of one colour. The strings of one index repeated (its runs) are
// given codes one length after the other, so the table's runs of each index are kept in order
// of length: a run of pixels is crossed in one step, to the longest run the table knows within
// it, where giflib's walk, one pixel at a time, arrives too.
template <bool in_riga>
class Lzw {
  public:
    Lzw(std::vector<unsigned char>& byte, int codice_minimo, TabelleLzw& tabelle)
        : bit_(byte),
          colori_(1U << codice_minimo),
          cancella_(colori_),
          fine_(colori_ + 1),
          primo_libero_(colori_ + 2),
          minima_(codice_minimo + 1),
          tabelle_(tabelle),
          serie_(tabelle.serie) {
        // Whatever the picture before left in the table is emptied code by code as its codes
        // are given again.
        if (serie_.size() < colori_) serie_.resize(colori_);
        ricomincia();
        scrivi(cancella_);
    }

    void comprimi(const std::uint8_t* indici, std::size_t quanti) {
        if (quanti == 0) {
            scrivi(fine_);
            bit_.chiudi();
            return;
        }
        const unsigned maschera = colori_ - 1;
        const std::uint8_t* const fine = indici + quanti;
        Tratto tratto = salta_serie({indici + 1, indici[0] & maschera}, fine);
        while ((tratto = segui<in_riga>(tabelle_, maschera, tratto, fine)).p != fine) {
            // A string the table does not know yet: its prefix is written out, and it gets the
            // next free code, unless that would be the largest.
            const unsigned indice = *tratto.p & maschera;
            scrivi(tratto.codice);
            if (libero_ >= codice_massimo) {
                scrivi(cancella_);
                ricomincia();
            } else {
                aggiungi(tratto.codice, indice);
            }
            tratto = salta_serie({tratto.p + 1, indice}, fine);
        }
        scrivi(tratto.codice);
        scrivi(fine_);
        bit_.chiudi();
    }

  private:
    void scrivi(unsigned codice) {
        bit_.scrivi(codice, larghezza_);
        if (libero_ >= limite_) limite_ = 1U << ++larghezza_;
    }
    // The strings that go on from the code: none yet.
    void svuota_riga(unsigned codice) {
        if constexpr (in_riga) {
            std::fill_n(&tabelle_.riga(codice, 0), colori_in_riga, 0);
        } else {
            tabelle_.primo(codice) = 0;
        }
    }
    void aggiungi(unsigned prefisso, unsigned indice) {
        if constexpr (in_riga) {
            tabelle_.riga(prefisso, indice) = static_cast<std::uint16_t>(libero_);
        } else {
            tabelle_.ultimo(libero_) = static_cast<std::uint16_t>(indice);
            tabelle_.prossimo(libero_) = tabelle_.primo(prefisso);
            tabelle_.primo(prefisso) = static_cast<std::uint16_t>(libero_);
        }
        svuota_riga(libero_);
        // The longest run of the index, one longer.
        if (std::vector<std::uint16_t>& serie = serie_[indice]; serie.back() == prefisso) {
            serie.push_back(static_cast<std::uint16_t>(libero_));
        }
        ++libero_;
    }
    // From the string of one index, just begun: the pixels after it that repeat its byte are
    // matched by the table's runs of that index as far as the longest of them goes. The pixels
    // are looked at no further than that run's length: a wide area of one colour is crossed a
    // run at a time, and looking each time to its end would cross it again and again.
    Tratto salta_serie(Tratto da, const std::uint8_t* fine) const {
        const std::vector<std::uint16_t>& serie = serie_[da.codice];
        const std::size_t fino = std::min(static_cast<std::size_t>(fine - da.p), serie.size() - 1);
        const std::size_t lunghezza = lunghezza_serie(da.p, fine, fino, da.p[-1]) + 1;
        return {da.p + (lunghezza - 1), serie[lunghezza - 1]};
    }
    void ricomincia() {
        libero_ = primo_libero_;
        larghezza_ = minima_;
        limite_ = 1U << larghezza_;
        for (unsigned i = 0; i < colori_; ++i) {
            svuota_riga(i);
            serie_[i].assign(1, static_cast<std::uint16_t>(i));
        }
    }

    Bit bit_;
    const unsigned colori_, cancella_, fine_, primo_libero_;
    const int minima_;
    TabelleLzw& tabelle_;
    std::vector<std::vector<std::uint16_t>>& serie_;
    unsigned libero_ = 0, limite_ = 0;
    int larghezza_ = 0;
};

// The GIF's bytes as giflib writes them, and whether any could not be kept.
struct Uscita {
    std::vector<unsigned char> byte;
    bool persi = false;
};

int accoda(GifFileType* gif, const GifByteType* dati, int quanti) {
    // Nothing is thrown through giflib: memory that cannot be had is a write that failed, and
    // is remembered here, since giflib does not look at every write's result.
    auto* out = static_cast<Uscita*>(gif->UserData);
    try {
        out->byte.insert(out->byte.end(), dati, dati + quanti);
        return quanti;
    } catch (...) {
        out->persi = true;
        return 0;
    }
}

// giflib's words for its error code.
std::string parole_giflib(int codice) {
    const char* testo = GifErrorString(codice);
    return testo != nullptr ? testo : "giflib error " + std::to_string(codice);
}

// The compressed sub-blocks handed to giflib as they are, then the empty block that ends them.
// giflib's image descriptor has written the minimum code size before them; the clear code its
// own compressor would have begun with (and left unwritten in its buffer) is the first code of
// the blocks.
[[maybe_unused]] bool scrivi_blocchi(GifFileType* gif, int codice_minimo,
                                     const std::vector<unsigned char>& blocchi) {
    for (std::size_t i = 0; i < blocchi.size(); i += std::size_t{blocchi[i]} + 1) {
        const int fatto = i == 0 ? EGifPutCode(gif, codice_minimo, &blocchi[i])
                                 : EGifPutCodeNext(gif, &blocchi[i]);
        if (fatto != GIF_OK) return false;
    }
    return EGifPutCodeNext(gif, nullptr) == GIF_OK;
}

// The pixels, row after row, through giflib's own compressor.
[[maybe_unused]] bool scrivi_righe(GifFileType* gif, const ImmagineIndicizzata& img) {
    std::vector<GifPixelType> riga(static_cast<std::size_t>(img.larghezza));
    for (int r = 0; r < img.altezza; ++r) {
        const auto* da = img.indici.data() + static_cast<std::size_t>(r) * riga.size();
        std::copy(da, da + riga.size(), riga.begin());
        if (EGifPutLine(gif, riga.data(), img.larghezza) != GIF_OK) return false;
    }
    return true;
}

// A GIF being written and its colour table, let go whatever happens.
struct GifAperta {
    GifFileType* gif;
    int* errore;
    ~GifAperta() {
        if (gif != nullptr) EGifCloseFile(gif, errore);
    }
};
struct LiberaMappa {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};

}  // namespace

// Default-initialised: the codes' array is left as the allocator gives it, its pages untouched.
CompressoreLzw::CompressoreLzw() : tabelle_(std::make_unique_for_overwrite<Tabelle>()) {}
CompressoreLzw::CompressoreLzw(CompressoreLzw&&) noexcept = default;
CompressoreLzw& CompressoreLzw::operator=(CompressoreLzw&&) noexcept = default;
CompressoreLzw::~CompressoreLzw() = default;

std::vector<unsigned char> CompressoreLzw::comprimi(const std::uint8_t* indici, std::size_t quanti,
                                                    int codice_minimo) {
    std::vector<unsigned char> codici;
    if ((1U << codice_minimo) <= colori_in_riga) {
        Lzw<true>(codici, codice_minimo, *tabelle_).comprimi(indici, quanti);
    } else {
        Lzw<false>(codici, codice_minimo, *tabelle_).comprimi(indici, quanti);
    }
    // Cut into sub-blocks of 255 bytes, the last one shorter.
    std::vector<unsigned char> blocchi;
    blocchi.reserve(codici.size() + codici.size() / 255 + 1);
    for (std::size_t da = 0; da < codici.size(); da += 255) {
        const std::size_t n = std::min<std::size_t>(255, codici.size() - da);
        blocchi.push_back(static_cast<unsigned char>(n));
        blocchi.insert(blocchi.end(), codici.begin() + static_cast<std::ptrdiff_t>(da),
                       codici.begin() + static_cast<std::ptrdiff_t>(da + n));
    }
    return blocchi;
}

int versione_giflib() {
    return GIFLIB_MAJOR * 100 + GIFLIB_MINOR;
}

bool giflib_conosciuta() {
    return versione_giflib() >= 501 && versione_giflib() <= 502;
}

platform::Result<std::vector<unsigned char>> codifica_gif(const ImmagineIndicizzata& img,
                                                          CompressoreLzw& compressore) {
    Uscita out;
    int errore = 0;
    GifAperta aperta{EGifOpen(&out, accoda, &errore), &errore};
    GifFileType* gif = aperta.gif;
    if (gif == nullptr) return platform::Error{{}, parole_giflib(errore)};
    // The colour table of a GIF has a power of two entries; unused ones stay black.
    int dimensione = 2;
    while (dimensione < static_cast<int>(img.tavolozza.size())) dimensione *= 2;
    const std::unique_ptr<ColorMapObject, LiberaMappa> mappa(GifMakeMapObject(dimensione, nullptr));
    int codice = mappa == nullptr ? E_GIF_ERR_NOT_ENOUGH_MEM : 0;
    if (codice == 0) {
        for (std::size_t i = 0; i < img.tavolozza.size(); ++i) {
            mappa->Colors[i] = {img.tavolozza[i].r, img.tavolozza[i].g, img.tavolozza[i].b};
        }
        // The minimum code size giflib writes after the image descriptor: the colour table's
        // bits, at least 2.
        [[maybe_unused]] const int codice_minimo = std::max(2, mappa->BitsPerPixel);
        if (EGifPutScreenDesc(gif, img.larghezza, img.altezza, 8, 0, mappa.get()) != GIF_OK ||
            EGifPutImageDesc(gif, 0, 0, img.larghezza, img.altezza, false, nullptr) != GIF_OK) {
            codice = gif->Error;
        } else {
#ifdef FTES_GIFLIB_COMPRESSOR
            (void)compressore;
            const bool scritti = scrivi_righe(gif, img);
#else
            const bool scritti = scrivi_blocchi(
                gif, codice_minimo,
                compressore.comprimi(img.indici.data(), img.indici.size(), codice_minimo));
#endif
            if (!scritti) codice = gif->Error;
        }
    }
    aperta.gif = nullptr;
    if (EGifCloseFile(gif, &errore) != GIF_OK && codice == 0) codice = errore;
    if (codice != 0) return platform::Error{{}, parole_giflib(codice)};
    if (out.persi) return platform::Error{{}, "out of memory"};
    return std::move(out.byte);
}

}  // namespace ftes::esportazione
