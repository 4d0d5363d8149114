// SPDX-License-Identifier: MIT
#include "platform/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cartella_temporanea.h"
#include "support/piantati.h"

namespace ftes::platform {
namespace {

// Gathers lines until next_line gives an empty inner optional, the end of the input. The outer
// result is false when the read itself failed, and that ends the loop too.
std::vector<std::string> tutte(LineReader& r) {
    std::vector<std::string> righe;
    for (;;) {
        const auto l = r.next_line();
        EXPECT_TRUE(l);
        // EXPECT_TRUE only records a failure and goes on, so a failed result must be ruled out
        // here before the inner optional is looked at.
        if (!l || !*l) return righe;
        righe.push_back(**l);
    }
}

// A reader of a file written in the folder.
LineReader da_file(const test::CartellaTemporanea& dir, std::string_view nome,
                   std::string_view contenuto) {
    auto f = InputFile::open(dir.scrivi(nome, contenuto).string());
    EXPECT_TRUE(f);
    return LineReader(std::move(*f));
}

// A failed read and the end of the input both come back as nullopt, so a test that must tell them
// apart calls next_line itself.
std::optional<std::string> prossima(LineReader& r) {
    const auto l = r.next_line();
    return l ? *l : std::nullopt;
}

struct CasoRighe {
    std::string testo;
    std::vector<std::string> righe;
};

TEST(LineReader, LineEndsAreCrCrLfOrLfAndTheLastLineNeedsNone) {
    // The longest mix, "a\r\r\nb", gives three lines: the first CR ends "a", then CR LF together
    // end an empty line. Text that ends in a line end has no extra empty line after it. The last
    // case gives its length, 5, because a plain literal would stop at the NUL.
    const std::vector<CasoRighe> casi = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"  x  \r\n", {"  x  "}},
        {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    };
    test::CartellaTemporanea dir;
    for (const auto& c : casi) {
        LineReader in_memoria(LineReader::InMemory{}, c.testo);
        EXPECT_EQ(tutte(in_memoria), c.righe) << "in memory: " << c.testo;
        LineReader file = da_file(dir, "f.txt", c.testo);
        EXPECT_EQ(tutte(file), c.righe) << "from file: " << c.testo;
    }
}

TEST(LineReader, CrLfSplitAcrossReadBuffersIsOneLineEnd) {
    test::CartellaTemporanea dir;
    // With 16383 x's the CR is the last byte of the first 16 KiB and the LF the first byte of the
    // next; the other two lengths move the pair just past that edge. A reader that forgot the CR
    // would give an empty line before "second".
    for (std::size_t lunghezza : {16 * 1024 - 1, 16 * 1024, 16 * 1024 + 1}) {
        const std::string prima(lunghezza, 'x');
        LineReader r = da_file(dir, "f.txt", prima + "\r\nsecond\r\n");
        EXPECT_EQ(tutte(r), (std::vector<std::string>{prima, "second"}));
    }
}

TEST(LineReader, OverlongLineIsCutAndItsRestSkipped) {
    const std::string lunga(LineReader::max_line_length + 5000, 'z');
    const std::string testo = lunga + "\nnext";
    LineReader r(LineReader::InMemory{}, testo);
    EXPECT_EQ(prossima(r)->size(), LineReader::max_line_length);
    // The 5000 bytes past the limit must be dropped up to the LF, or they would come back here as
    // a line of their own.
    EXPECT_EQ(prossima(r), "next");
}

TEST(LineReader, ReadingStopsAtTheScanBudgetAndSaysSo) {
    test::CartellaTemporanea dir;
    // No line end comes within the budget, so skipping the rest of this one line uses it up.
    const std::string enorme(LineReader::max_scanned_bytes + 100, 'q');
    LineReader r = da_file(dir, "big.txt", enorme + "\nafter");
    EXPECT_EQ(prossima(r)->size(), LineReader::max_line_length);
    EXPECT_EQ(prossima(r), std::nullopt);  // "after" lies beyond the budget
    // The end of the file gives nullopt as well; cut_short is what tells the two apart.
    EXPECT_TRUE(r.cut_short());

    // A file that ends exactly at the budget is read whole.
    const std::string giusto(LineReader::max_scanned_bytes - 6, 'q');
    // "\nlast\n" is 6 bytes, which brings the file to max_scanned_bytes exactly.
    LineReader intero = da_file(dir, "exact.txt", giusto + "\nlast\n");
    EXPECT_EQ(*intero.skip_line(), LineRead::line);
    EXPECT_EQ(prossima(intero), "last");
    EXPECT_EQ(prossima(intero), std::nullopt);
    EXPECT_FALSE(intero.cut_short());
    LineReader in_memoria(LineReader::InMemory{}, enorme);
    // The budget holds for text in memory too: the cut line still counts as a line, and only
    // cut_short shows the loss.
    EXPECT_EQ(*in_memoria.skip_line(), LineRead::line);
    EXPECT_TRUE(in_memoria.cut_short());
}

TEST(LineReader, SkippedLinesAndReusedTextGiveTheSameLines) {
    LineReader r(LineReader::InMemory{}, "one\r\ntwo\rthree\n\nfive");
    // Old text in the string shows that read_line replaces what it finds and does not append.
    std::string riga = "left over from before";
    EXPECT_EQ(*r.skip_line(), LineRead::line);
    EXPECT_EQ(*r.read_line(riga), LineRead::line);
    EXPECT_EQ(riga, "two");
    EXPECT_EQ(*r.skip_line(), LineRead::line);
    EXPECT_EQ(*r.read_line(riga), LineRead::line);
    // An empty line is still LineRead::line, so the end is known from the returned value and not
    // from an empty text.
    EXPECT_EQ(riga, "");
    EXPECT_EQ(*r.read_line(riga), LineRead::line);
    EXPECT_EQ(riga, "five");
    EXPECT_EQ(*r.skip_line(), LineRead::end);
    EXPECT_EQ(*r.read_line(riga), LineRead::end);
}

TEST(LineReader, MissingFileFolderAndAnythingNotARegularFileDoNotOpen) {
    test::CartellaTemporanea dir;
    dir.crea_cartella("folder.txt");
    std::vector<std::filesystem::path> percorsi = test::pianta_non_regolari(dir.percorso());
    percorsi.push_back(dir.percorso() / "none.txt");
    percorsi.push_back(dir.percorso() / "folder.txt");
    for (const auto& p : percorsi) {
        const auto f = InputFile::open(p.string());
        ASSERT_FALSE(f) << p;
        EXPECT_NE(f.error().text, "") << p;
        // Only these two have a known answer for absent(): nothing is at none.txt, while
        // folder.txt exists but is no file.
        if (p.filename() == "none.txt" || p.filename() == "folder.txt") {
            EXPECT_EQ(f.error().absent(), p.filename() == "none.txt") << p;
        }
    }
}

}  // namespace
}  // namespace ftes::platform
