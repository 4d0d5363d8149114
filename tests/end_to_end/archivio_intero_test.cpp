// SPDX-License-Identifier: MIT
// The archive's record whole: what stopped runs, failed days, journals and retention leave is
// brought back into agreement by the next run of any kind, and what the operator keeps in the
// archive folder is never taken for the record's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "archivio/giornale.h"
#include "archivio/nomi.h"
#include "support/stazione_di_prova.h"

namespace ftes {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::esegui;

class ArchivioIntero : public test::StazioneDiProva {
  protected:
    // A sounding of the kind-2 station at the minute of the day, with its value column.
    void sondaggio(year_month_day giorno, int minuto, const char* colonna = " 4.5") {
        char nome[64];
        std::snprintf(nome, sizeof nome, "data/CN12A_%s%02d%02d.TXT",
                      archivio::nome_giorno(giorno).c_str(), minuto / 60, minuto % 60);
        dir.scrivi(nome, test::file_sondaggio("Cind", colonna));
    }
    // The month's table line of an hour ("7,2,0,0,...").
    std::string riga_mese(const std::string& mese, const std::string& ora) const {
        const std::string t = test::leggi_file(archivio() / (mese + ".csv"));
        const std::size_t da = t.find("\n" + ora + ",");
        return da == std::string::npos ? std::string()
                                       : t.substr(da + 1, t.find('\n', da + 1) - da - 1);
    }
};

TEST_F(ArchivioIntero, ARetentionThatEmptiesAMonthTakesItsChartAndTable) {
    ASSERT_EQ(esegui(dir.percorso(), "--date 2025-01-05").stato, 0);
    ASSERT_TRUE(fs::exists(archivio() / "2024-12.gif"));
    ASSERT_TRUE(fs::exists(archivio() / "2025-01.gif"));
    const test::Esito e = esegui(dir.percorso(), "--forget-before 2025-01-01 --verbose");
    ASSERT_EQ(e.stato, 0) << e.err;
    // December had one day, 31: its chart, table and index go with it; January stays as drawn.
    for (const char* via : {"2024-12.gif", "2024-12.csv", "2024-12.json", "2024366.gif"}) {
        EXPECT_FALSE(fs::exists(archivio() / via)) << via;
    }
    EXPECT_NE(e.err.find("2024-12.gif: no day of the month has its table in the archive: its "
                         "chart and table are removed"),
              std::string::npos)
        << e.err;
    EXPECT_TRUE(fs::exists(archivio() / "2025-01.gif"));
    EXPECT_TRUE(avanzi().empty()) << ::testing::PrintToString(avanzi());
}

TEST_F(ArchivioIntero, ARetentionRemovesOnlyTheNamesTheRecordWrites) {
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-12-28..2024-12-31").stato, 0);
    // An operator's notes in the archive folder, named like days of the record but none of its
    // files.
    for (const char* nota : {"2020001", "2020001.txt", "2020-01.txt", "README"}) {
        dir.scrivi(std::string("base/previous_ftEs_plots/") + nota, "a note");
    }
    const test::Esito e = esegui(dir.percorso(), "--forget-before 2024-12-30");
    ASSERT_EQ(e.stato, 0) << e.err;
    EXPECT_EQ(test::senza_cr(e.out),
              "ftes-charts: 2 days before 2024-12-30 removed from the archive\n");
    for (const char* nota : {"2020001", "2020001.txt", "2020-01.txt", "README"}) {
        EXPECT_EQ(test::leggi_file(archivio() / nota), "a note") << nota;
    }
}

#ifndef _WIN32
// Runs killed, or failed at one call, by a library loaded into them (Linux only).

TEST_F(ArchivioIntero, AJournalEndedAfterAKilledBackfillDrawsItsMonthAgain) {
    const year_month_day giorno = 2024y / 12 / 10;
    sondaggio(giorno, 7 * 60 + 15);
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-12-10").stato, 0);
    ASSERT_TRUE(riga_mese("2024-12", "7").starts_with("7,1,")) << riga_mese("2024-12", "7");
    // A second value that day; the backfill is killed once the new copy is in place, before its
    // table is (renames: the journal, the index, the copy, the table).
    sondaggio(giorno, 7 * 60 + 20);
    const auto e = test::esegui_programma(FTES_BINARY, {"--backfill", "2024-12-10"}, dir.percorso(),
                                          {"LD_PRELOAD=" FTES_INTERRUTTORE, "FTES_UCCIDI=rename:4",
                                           "ASAN_OPTIONS=verify_asan_link_order=0"});
    ASSERT_EQ(e.stato, -1);
    ASSERT_TRUE(fs::exists(archivio() / ".2024345.journal"));
    // A daily run of another month ends the day's writing, and draws December again with it.
    const test::Esito giornaliera = esegui(dir.percorso(), "--date 2025-01-10");
    EXPECT_EQ(giornaliera.stato, 0) << giornaliera.err;
    EXPECT_TRUE(riga_mese("2024-12", "7").starts_with("7,2,")) << riga_mese("2024-12", "7");
    EXPECT_TRUE(avanzi().empty()) << ::testing::PrintToString(avanzi());
}

TEST_F(ArchivioIntero, AJournalLeftBehindNeverUndoesTheRetention) {
    sondaggio(2024y / 12 / 10, 7 * 60 + 15);
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-12-10..2024-12-12").stato, 0);
    sondaggio(2024y / 12 / 10, 7 * 60 + 30);
    // Killed with the day's journal and its new entry written, its copy still the old one.
    const auto e = test::esegui_programma(FTES_BINARY, {"--backfill", "2024-12-10"}, dir.percorso(),
                                          {"LD_PRELOAD=" FTES_INTERRUTTORE, "FTES_UCCIDI=rename:3",
                                           "ASAN_OPTIONS=verify_asan_link_order=0"});
    ASSERT_EQ(e.stato, -1);
    ASSERT_TRUE(fs::exists(archivio() / ".2024345.journal"));
    ASSERT_EQ(esegui(dir.percorso(), "--forget-before 2024-12-11").stato, 0);
    ASSERT_EQ(esegui(dir.percorso(), "--date 2025-01-05").stato, 0);
    const auto voci =
        archivio::leggi_indice(test::leggi_file(archivio() / "2024-12.json"), 2024y / December);
    ASSERT_TRUE(voci);
    for (const auto& v : *voci) EXPECT_NE(v.giorno, 2024y / 12 / 10);
    EXPECT_FALSE(fs::exists(archivio() / "2024345.gif"));
    EXPECT_TRUE(avanzi().empty()) << ::testing::PrintToString(avanzi());
}

#endif

TEST_F(ArchivioIntero, AJournalThatNamesOtherFilesIsNeverFollowed) {
    ASSERT_EQ(esegui(dir.percorso(), "--date 2025-01-05").stato, 0);
    const fs::path copia = archivio() / "2025005.gif";
    const std::string gif = test::leggi_file(copia);
    const std::span<const unsigned char> byte(reinterpret_cast<const unsigned char*>(gif.data()),
                                              gif.size());
    // A journal whose new copy is the real one, but whose table lies outside the archive.
    archivio::Giornale g;
    g.giorno = 2025y / 1 / 5;
    g.impronta_gif = archivio::impronta(byte);
    g.byte_gif = gif.size();
    g.tabella = "planted\n";
    g.nuova = {g.giorno, "2025005.gif", "t", 1, 0, 0, false, "../../../outside.txt"};
    dir.scrivi("base/previous_ftEs_plots/.2025005.journal", archivio::testo_giornale(g));
    const auto prima = registro();
    const test::Esito e = esegui(dir.percorso(), "--backfill 2025-01-01");
    EXPECT_EQ(e.stato, 1) << e.err;
    EXPECT_NE(e.err.find("a journal that names other files than its day's"), std::string::npos)
        << e.err;
    EXPECT_FALSE(fs::exists(dir.percorso().parent_path() / "outside.txt"));
    EXPECT_FALSE(fs::exists(base() / "outside.txt"));
    EXPECT_EQ(test::leggi_file(archivio() / "2025005.csv"), prima.at("2025005.csv"));
}

#ifndef _WIN32
TEST_F(ArchivioIntero, ABackfillWithAFailedDayPublishesTheDaysAfterIt) {
    for (const year_month_day g : {2024y / 12 / 10, 2024y / 12 / 11, 2024y / 12 / 12}) {
        sondaggio(g, 7 * 60 + 15);
    }
    // The copy of the 11th cannot take its name (ENOSPC): that day only is not published.
    const auto e = test::esegui_programma(
        FTES_BINARY, {"--backfill", "2024-12-10..2024-12-12", "--verbose"}, dir.percorso(),
        {"LD_PRELOAD=" FTES_INTERRUTTORE, "FTES_GUASTO=rename:2024346.gif:28",
         "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_EQ(e.stato, 1) << e.err;
    EXPECT_TRUE(fs::exists(archivio() / "2024345.gif"));
    EXPECT_FALSE(fs::exists(archivio() / "2024346.gif"));
    EXPECT_TRUE(fs::exists(archivio() / "2024347.gif")) << e.err;
    EXPECT_EQ(e.err.find("File exists"), std::string::npos) << e.err;
    EXPECT_TRUE(avanzi().empty()) << ::testing::PrintToString(avanzi());
}

#endif

TEST_F(ArchivioIntero, AMissingSoundingFolderIsOneUnreadableInput) {
    fs::remove_all(dir.percorso() / "data");
    const test::Esito e = esegui(dir.percorso(), "--date 2025-01-05 --metrics m.prom");
    EXPECT_EQ(e.stato, 3) << e.err;
    EXPECT_NE(e.err.find("every chart published, but 1 input file there could not be read"),
              std::string::npos)
        << e.err;
    EXPECT_NE(test::leggi_file(dir.percorso() / "m.prom")
                  .find("ftes_charts_unreadable_inputs{station=\"" +
                        dir.percorso().filename().string() + "\"} 1\n"),
              std::string::npos);
}

TEST_F(ArchivioIntero, ALogThatCannotBeWrittenIsToldOnce) {
    const test::Esito e = esegui(dir.percorso(), "--date 2025-01-05 --log nowhere/ftes.log");
    EXPECT_EQ(e.stato, 0);
    const std::string err = test::senza_cr(e.err);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The path as the operator gave it.
    EXPECT_NE(err.find("ftes-charts: log: nowhere/ftes.log: cannot write: "), std::string::npos)
        << err;
}

}  // namespace
}  // namespace ftes
