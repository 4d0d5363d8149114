// SPDX-License-Identifier: MIT
// The month against its forecast, as the binary makes it: when it is drawn again (a daily run,
// a backfill, the retention), what its table and the page's manifest say, and an unreadable day
// table that keeps the month's files as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/gif.h"
#include "support/stazione_di_prova.h"

namespace ftes {
namespace {

namespace fs = std::filesystem;
using test::esegui;

class Mese : public test::StazioneDiProva {
  protected:
    std::string tabella(const std::string& mese) const {
        return test::leggi_file(archivio() / (mese + ".csv"));
    }
    static int righe_con(const std::string& testo, const std::string& pezzo) {
        int n = 0;
        for (std::size_t da = testo.find(pezzo); da != std::string::npos;
             da = testo.find(pezzo, da + 1)) {
            ++n;
        }
        return n;
    }
};

TEST_F(Mese, TheDailyRunDrawsTheMonthOfEachOfItsSixDays) {
    // 31 December to 5 January: two months.
    const test::Esito e = esegui(dir.percorso(), "--date 2025-01-05 --verbose --manifest");
    ASSERT_EQ(e.stato, 0) << e.err;
    for (const std::string mese : {"2024-12", "2025-01"}) {
        const auto gif = test::decodifica_gif((archivio() / (mese + ".gif")).string());
        ASSERT_TRUE(gif) << mese;
        EXPECT_EQ(gif->larghezza, 286);
        EXPECT_EQ(gif->altezza, 231);
    }
    EXPECT_EQ(righe_con(test::senza_cr(e.err),
                        "12/2024 " + test::nativo("previous_ftEs_plots/2024-12.gif") +
                            ": 1 day, 0 hours with a median, forecast missing, published\n"),
              1)
        << e.err;
    EXPECT_EQ(righe_con(test::senza_cr(e.err),
                        "01/2025 " + test::nativo("previous_ftEs_plots/2025-01.gif") +
                            ": 5 days, 0 hours with a median, forecast drawn, published\n"),
              1)
        << e.err;
    // December has no forecast file: its table says so.
    EXPECT_TRUE(tabella("2024-12").ends_with(",forecast=missing (122024.txt not found)\n"))
        << tabella("2024-12");
    EXPECT_TRUE(tabella("2025-01").ends_with(",forecast=012025.txt\n")) << tabella("2025-01");
    // The day's two values at 07:15 and 07:30 and its "NO" at 12:15 are January's hours 7 and 12.
    EXPECT_NE(tabella("2025-01").find("\n07,2,0,0,"), std::string::npos) << tabella("2025-01");
    EXPECT_NE(tabella("2025-01").find("\n12,0,1,0,"), std::string::npos) << tabella("2025-01");
    // The page is told of both months.
    const std::string manifesto = test::leggi_file(web() / "plotftEs.json");
    EXPECT_NE(manifesto.find("{\"month\": \"2024-12\", \"chart\": "
                             "\"previous_ftEs_plots/2024-12.gif\""),
              std::string::npos)
        << manifesto;
    EXPECT_NE(manifesto.find("{\"month\": \"2025-01\""), std::string::npos) << manifesto;
    EXPECT_TRUE(avanzi().empty());
}

TEST_F(Mese, ABackfillDrawsEachMonthItTouchedOnceAfterItsLastDay) {
    const test::Esito e = esegui(dir.percorso(), "--backfill 2024-11-29..2025-01-02 --verbose");
    ASSERT_EQ(e.stato, 0) << e.err;
    const std::string detto = test::senza_cr(e.err);
    for (const std::string mese : {"11/2024", "12/2024", "01/2025"}) {
        EXPECT_EQ(righe_con(detto, "\n" + mese + " previous_ftEs_plots"), 1) << mese << detto;
    }
    // November after its last day, before December's first.
    EXPECT_LT(detto.find("30/11/2024 previous_"), detto.find("\n11/2024 previous_"));
    EXPECT_LT(detto.find("\n11/2024 previous_"), detto.find("01/12/2024 previous_"));
    EXPECT_NE(tabella("2024-11").find("\nmonth,days=2,"), std::string::npos);
    EXPECT_NE(tabella("2024-12").find("\nmonth,days=31,"), std::string::npos);
    EXPECT_NE(tabella("2025-01").find("\nmonth,days=2,"), std::string::npos);
}

TEST_F(Mese, ADayTableThatCannotBeReadKeepsTheMonthAsItWas) {
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-12-20..2025-01-05").stato, 0);
    const auto prima = mesi();
    ASSERT_EQ(prima.size(), 4u);
    // 20 December is outside the six days: no daily run writes its table again.
    const fs::path tabella_giorno = archivio() / "2024355.csv";
    const struct {
        const char* cosa;
        std::function<void()> guasta;
        std::string detto;
    } casi[] = {
        {"not a day's table",
         [&] { dir.scrivi("base/previous_ftEs_plots/2024355.csv", "time,value\n07:15,4.5\n"); },
         "not a day's table: its first line is not time_ut,ftes_mhz,state,forecast_mhz"},
        {"a row damaged",
         [&] {
             dir.scrivi("base/previous_ftEs_plots/2024355.csv",
                        "time_ut,ftes_mhz,state,forecast_mhz\n07:15,4.5,value,\n07:30,x,value,\n");
         },
         "not a day's table: line 3: no value in MHz: \"x\""},
        {"a folder in its place",
         [&] {
             fs::remove(tabella_giorno);
             fs::create_directory(tabella_giorno);
         },
         "cannot read: "},
    };
    for (const auto& c : casi) {
        c.guasta();
        const test::Esito e = esegui(dir.percorso(), "--date 2025-01-05");
        EXPECT_EQ(e.stato, 3) << c.cosa << e.err;
        // One line, naming the table and why.
        const std::string err = test::senza_cr(e.err);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.cosa << err;
        EXPECT_NE(err.find(tabella_giorno.string().substr(dir.percorso().string().size() + 1)),
                  std::string::npos)
            << c.cosa << err;
        EXPECT_NE(err.find(c.detto), std::string::npos) << c.cosa << err;
        EXPECT_EQ(mesi().at("2024-12.gif"), prima.at("2024-12.gif")) << c.cosa;
        EXPECT_EQ(mesi().at("2024-12.csv"), prima.at("2024-12.csv")) << c.cosa;
        // January, whose tables read, is drawn as ever.
        EXPECT_EQ(mesi().at("2025-01.csv"), prima.at("2025-01.csv")) << c.cosa;
        fs::remove_all(tabella_giorno);
    }
    // Once the table is gone, the month is drawn again without that day.
    const test::Esito e = esegui(dir.percorso(), "--date 2025-01-05");
    EXPECT_EQ(e.stato, 0) << e.err;
    EXPECT_NE(tabella("2024-12").find("\nmonth,days=11,"), std::string::npos) << tabella("2024-12");
}

#ifndef _WIN32
TEST_F(Mese, ADayTableTheDiskCannotReadKeepsTheMonthAsItWas) {
    const auto strace = test::strace_utilizzabile();
    if (!strace) GTEST_SKIP() << "strace is not installed or cannot trace here";
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-12-20..2025-01-05").stato, 0);
    const auto prima = mesi();
    const test::Esito e =
        test::esegui_con_guasto(*strace, dir.percorso(), {"base/previous_ftEs_plots/2024355.csv"},
                                "read", "EIO", "--date 2025-01-05");
    EXPECT_EQ(e.stato, 3) << e.err;
    EXPECT_NE(e.err.find("2024355.csv: cannot read: " + test::testo_errore_sistema(EIO)),
              std::string::npos)
        << e.err;
    EXPECT_EQ(mesi(), prima);
}
#endif

TEST_F(Mese, TheRetentionTakesTheMonthsItEmptiesAndDrawsTheOneItCuts) {
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-11-28..2024-12-31").stato, 0);
    ASSERT_EQ(esegui(dir.percorso(), "--date 2025-01-05").stato, 0);
    ASSERT_TRUE(fs::exists(archivio() / "2024-11.gif"));
    const test::Esito e = esegui(dir.percorso(), "--forget-before 2024-12-30");
    ASSERT_EQ(e.stato, 0) << e.err;
    for (const char* via : {"2024-11.gif", "2024-11.csv"}) {
        EXPECT_FALSE(fs::exists(archivio() / via)) << via;
    }
    EXPECT_NE(tabella("2024-12").find("\nmonth,days=2,"), std::string::npos) << tabella("2024-12");
    EXPECT_NE(tabella("2025-01").find("\nmonth,days=5,"), std::string::npos);
    EXPECT_TRUE(avanzi().empty());
}

}  // namespace
}  // namespace ftes
