// SPDX-License-Identifier: MIT
// The demo station generator, read back by the batch.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "curves/osservazioni.h"
#include "curves/stazione.h"
#include "platform/line_reader.h"
#include "support/cartella_temporanea.h"
#include "support/gif.h"
#include "support/processo.h"

namespace ftes {
namespace {

namespace fs = std::filesystem;

// Gives back only the exit status of the generator, so a test can expect 0 for success or any
// other value for a refusal.
int genera(const std::vector<std::string>& argomenti) {
    return test::esegui_programma(FTES_DEMO, argomenti, fs::current_path()).stato;
}

// Keyed by file name, so two folders compare equal whatever order the system lists them in; a
// differing name or byte makes the maps differ.
std::map<std::string, std::string> contenuti(const fs::path& cartella) {
    std::map<std::string, std::string> m;
    for (const auto& f : fs::directory_iterator(cartella)) {
        m[f.path().filename().string()] = test::leggi_file(f.path());
    }
    return m;
}

TEST(DemoStation, SoundingFilesTheBatchReadsAndChartsOnEveryDay) {
    test::CartellaTemporanea dir;
    const std::string demo = (dir.percorso() / "demo").string();
    ASSERT_EQ(genera({demo, "--date", "2025-01-02", "--seed", "3"}), 0);

    int valori = 0, nessuno = 0, non_disponibili = 0, file = 0;
    for (const auto& f : fs::directory_iterator(fs::path(demo) / "data")) {
        const std::string testo = test::leggi_file(f.path());
        ASSERT_NE(testo.find("\r\n"), std::string::npos);
        // The first LF must be the one in the first CR LF pair: with "ab\r\n" both sides are 3.
        // Later line ends are not compared.
        ASSERT_EQ(testo.find('\n'), testo.find("\r\n") + 1);  // CR LF line ends
        platform::LineReader r(platform::LineReader::InMemory{}, testo);
        std::vector<std::string> righe;
        // Both levels of the result are tested before the line is taken, so the loop ends as soon
        // as either is empty.
        for (auto l = r.next_line(); l && *l; l = r.next_line()) righe.push_back(**l);
        // Stops the test before righe[7], the eighth line, is read from a shorter file.
        ASSERT_GE(righe.size(), 8u) << f.path();
        EXPECT_EQ(curves::tipo_da_chiave(righe[0]), curves::TipoStazione::cn12a);
        const curves::Osservazione o = curves::leggi_osservazione(righe[7]);
        if (o.tipo == curves::Osservazione::Tipo::valore) {
            ++valori;
            EXPECT_GE(o.valore, 20);
            EXPECT_LE(o.valore, 120);
        }
        nessuno += o.tipo == curves::Osservazione::Tipo::nessuno_strato;
        non_disponibili += o.tipo == curves::Osservazione::Tipo::non_disponibile;
        ++file;
    }
    // Every 15 minutes for six days, less the few soundings that never arrived.
    EXPECT_GT(file, 6 * 96 * 9 / 10);
    // Six days of 96 slots make 576, and 576 * 9 / 10 is 518 in whole numbers: 519 to 575 files
    // pass, so at least one must be missing.
    EXPECT_LT(file, 6 * 96);
    EXPECT_GT(valori, 0);
    EXPECT_GT(nessuno, 0);
    EXPECT_GT(non_disponibili, 0);
    // Six days ending on 2 January begin on 28 December, so both months need their file.
    EXPECT_TRUE(fs::exists(fs::path(demo) / "base" / "122024.txt"));
    EXPECT_TRUE(fs::exists(fs::path(demo) / "base" / "012025.txt"));

    // Runs inside the generated folder, whose data and base files it needs; the charts read below
    // come from this run.
    ASSERT_EQ(test::esegui_programma(FTES_BINARY, {"--date", "2025-01-02"}, demo).stato, 0);
    for (int slot = 1; slot <= 6; ++slot) {
        const auto gif = test::decodifica_gif(
            (fs::path(demo) / "web" / ("plotftEs" + std::to_string(slot) + ".gif")).string());
        ASSERT_TRUE(gif);
        int rossi = 0;
        // Each comparison adds 0 or 1, and only pure red counts.
        for (const auto& p : gif->pixel) rossi += p == canvas::Rgb{255, 0, 0};
        EXPECT_GT(rossi, 500) << slot;
    }
}

TEST(DemoStation, SameSeedSameFilesAndIntervalsOfFiveMinutes) {
    test::CartellaTemporanea dir;
    const std::string a = (dir.percorso() / "a").string(), b = (dir.percorso() / "b").string();
    ASSERT_EQ(genera({a, "--date", "2025-03-01", "--seed", "9"}), 0);
    ASSERT_EQ(genera({b, "--date", "2025-03-01", "--seed", "9"}), 0);
    EXPECT_EQ(contenuti(fs::path(a) / "data"), contenuti(fs::path(b) / "data"));

    const std::string c = (dir.percorso() / "c").string();
    ASSERT_EQ(genera({c, "--date", "2025-03-01", "--interval", "5"}), 0);
    // At 5 minutes a day has 288 slots: 1728 in six days, of which more than 1555 must be there.
    EXPECT_GT(contenuti(fs::path(c) / "data").size(), 6u * 288 * 9 / 10);
    // Four divides an hour evenly, yet it must be refused.
    EXPECT_NE(genera({c, "--interval", "4"}), 0);
}

}  // namespace
}  // namespace ftes
