// SPDX-License-Identifier: MIT
// The month against its forecast, as the binary makes it: when it is drawn again (a daily run,
// a backfill, the retention), what its table and the page's manifest say, and an unreadable day
// table that keeps the month's files as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "archivio/nomi.h"
#include "chart/colori.h"
#include "chart/cornice.h"
#include "platform/json.h"
#include "support/gif.h"
#include "support/stazione_di_prova.h"

namespace ftes {
namespace {

namespace fs = std::filesystem;
using test::esegui;
using test::righe_con;

class Mese : public test::StazioneDiProva {
  protected:
    std::string tabella(const std::string& mese) const {
        return test::leggi_file(archivio() / (mese + ".csv"));
    }
    // A figure of the month's index: its member of "statistics", as written.
    std::string figura(const std::string& mese, const std::string& nome) const {
        const auto letto = platform::json::parse(test::leggi_file(archivio() / (mese + ".json")));
        if (!letto) return "(no index)";
        const platform::json::Value* s = letto->member("statistics");
        const platform::json::Value* v = s ? s->member(nome) : nullptr;
        if (v == nullptr) return "(none)";
        return platform::json::Writer().value(*v).take();
    }
    // The hour's row of the month's table.
    std::string riga(const std::string& mese, int ora) const {
        const std::string t = tabella(mese);
        std::string testa(1, '\n');
        testa += std::to_string(ora);
        testa += ',';
        const std::size_t da = t.find(testa);
        return da == std::string::npos ? std::string()
                                       : t.substr(da + 1, t.find('\n', da + 1) - da - 1);
    }
    // A sounding of the kind-2 station at the minute of the day.
    void sondaggio(std::chrono::year_month_day giorno, int minuto, const std::string& colonna) {
        char nome[64];
        std::snprintf(nome, sizeof nome, "data/CN12A_%s%02d%02d.TXT",
                      archivio::nome_giorno(giorno).c_str(), minuto / 60, minuto % 60);
        dir.scrivi(nome, test::file_sondaggio("Cind", colonna));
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
    // December has no forecast file: its table says so on every row, its index too.
    EXPECT_TRUE(riga("2024-12", 23).ends_with(",missing (122024.txt not found)"))
        << tabella("2024-12");
    EXPECT_EQ(figura("2024-12", "forecast_state"), "\"missing\"");
    EXPECT_EQ(figura("2024-12", "days"), "1");
    EXPECT_TRUE(riga("2025-01", 0).ends_with(",012025.txt")) << tabella("2025-01");
    EXPECT_EQ(figura("2025-01", "definitions"), "2");
    // The day's values at 07:15 and 07:30 and its "NO" at 12:15: hour 7 gathers 06:30 up to
    // 07:30, hour 8 from 07:30.
    EXPECT_TRUE(riga("2025-01", 7).starts_with("7,1,0,0,1,1,")) << tabella("2025-01");
    EXPECT_TRUE(riga("2025-01", 8).starts_with("8,1,0,0,1,1,")) << tabella("2025-01");
    EXPECT_TRUE(riga("2025-01", 12).starts_with("12,0,1,0,1,0,")) << tabella("2025-01");
    // The page is told of both months.
    const std::string manifesto = test::leggi_file(web() / "plotftEs.json");
    EXPECT_NE(manifesto.find("{\"month\": \"2024-12\", \"chart\": "
                             "\"previous_ftEs_plots/2024-12.gif\""),
              std::string::npos)
        << manifesto;
    EXPECT_NE(manifesto.find("\"statistics\": {\"definitions\": 2, \"days\": 5,"),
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
    EXPECT_EQ(figura("2024-11", "days"), "2");
    EXPECT_EQ(figura("2024-12", "days"), "31");
    EXPECT_EQ(figura("2025-01", "days"), "2");
}

TEST_F(Mese, ADayTableThatCannotBeReadKeepsTheMonthAsItWas) {
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-12-20..2025-01-05").stato, 0);
    const auto prima = mesi();
    ASSERT_EQ(prima.size(), 4u + 4u);  // two months' charts and tables, two years' maps and tables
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
        EXPECT_EQ(mesi().at("2024.csv"), prima.at("2024.csv")) << c.cosa;
        // January, whose tables read, is drawn as ever.
        EXPECT_EQ(mesi().at("2025-01.csv"), prima.at("2025-01.csv")) << c.cosa;
        fs::remove_all(tabella_giorno);
    }
    // Once the table is gone, the month is drawn again without that day.
    const test::Esito e = esegui(dir.percorso(), "--date 2025-01-05");
    EXPECT_EQ(e.stato, 0) << e.err;
    EXPECT_EQ(figura("2024-12", "days"), "11");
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
    EXPECT_EQ(figura("2024-12", "days"), "2");
    EXPECT_EQ(figura("2025-01", "days"), "5");
    EXPECT_TRUE(avanzi().empty());
}

TEST_F(Mese, SoundingsOnTheForecastAgreeWithItExactlyInTheTableAndOnTheChart) {
    // A forecast rising from 2.0 MHz at 00 UT by 0.3 MHz an hour, and on each of ten days a
    // sounding at every hour and a quarter of an hour either side of it, each of its hour's
    // forecast value.
    std::string linea;
    char campo[8];
    for (int h = 0; h < 24; ++h) {
        std::snprintf(campo, sizeof campo, " %2d.%d", (20 + 3 * h) / 10, (20 + 3 * h) % 10);
        linea += campo;
    }
    dir.scrivi("base/012025.txt", "forecast\r\n" + linea + "\r\n");
    for (unsigned g = 10; g <= 19; ++g) {
        for (int h = 0; h < 24; ++h) {
            std::snprintf(campo, sizeof campo, "%2d.%d", (20 + 3 * h) / 10, (20 + 3 * h) % 10);
            for (const int m : {-15, 0, 15}) {
                if (h * 60 + m < 0) continue;
                sondaggio(std::chrono::year{2025} / 1 / g, h * 60 + m, campo);
            }
        }
    }
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2025-01-10..2025-01-19").stato, 0);
    EXPECT_EQ(figura("2025-01", "hours_compared"), "24");
    EXPECT_EQ(figura("2025-01", "bias_mhz"), "0.00");
    EXPECT_EQ(figura("2025-01", "mean_abs_diff_mhz"), "0.00");
    EXPECT_EQ(figura("2025-01", "rms_mhz"), "0.00");
    EXPECT_EQ(figura("2025-01", "values_compared"), "0");
    for (int h = 0; h < 24; ++h) EXPECT_TRUE(riga("2025-01", h).ends_with(",0.00,012025.txt")) << h;
    // Each hour's median dot covers its forecast dot, and their lines are one.
    const auto gif = test::decodifica_gif((archivio() / "2025-01.gif").string());
    ASSERT_TRUE(gif);
    canvas::Canvas scala;
    chart::imposta_dimensioni_e_scala(scala);
    for (int h = 0; h < 24; ++h) {
        const auto p = scala.to_pixel(static_cast<float>(10 * h), static_cast<float>(20 + 3 * h));
        EXPECT_EQ(
            gif->at(static_cast<int>(std::lround(p.col)), static_cast<int>(std::lround(p.row))),
            chart::colori::osservato)
            << h;
    }
    int bianchi = 0;
    for (int r = 22; r < 190; ++r) {
        for (int c = 36; c < 276; ++c) bianchi += gif->at(c, r) == chart::colori::previsione;
    }
    EXPECT_EQ(bianchi, 0);
}

TEST_F(Mese, AForecastFileThatIsNoneIsComparedWithNothingAndToldInOneLine) {
    std::string buona;
    for (int k = 0; k < 24; ++k) buona += "  5.0";
    std::string spazi_singoli;
    for (int k = 0; k < 24; ++k) spazi_singoli += " 5.0";
    for (const auto& [cosa, testo] :
         {std::pair<std::string, std::string>{"an empty file", ""},
          {"single blanks between the values", "forecast\r\n" + spazi_singoli + "\r\n"},
          {"no line 2", "forecast\r\n"}}) {
        dir.scrivi("base/012025.txt", testo);
        const test::Esito e = esegui(dir.percorso(), "--date 2025-01-05");
        EXPECT_EQ(e.stato, 3) << cosa << e.err;
        const std::string err = test::senza_cr(e.err);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << cosa << err;
        EXPECT_NE(err.find(test::nativo("base/012025.txt") + ": not a forecast: line 2 is not 24 "
                                                             "fields"),
                  std::string::npos)
            << cosa << err;
        EXPECT_EQ(figura("2025-01", "forecast_state"), "\"not a forecast\"") << cosa;
        EXPECT_EQ(figura("2025-01", "hours_compared"), "0") << cosa;
        EXPECT_EQ(figura("2025-01", "bias_mhz"), "null") << cosa;
        EXPECT_TRUE(riga("2025-01", 7)
                        .ends_with(",,,,,,not a forecast (012025.txt: line 2 is not 24 fields of "
                                   "the fixed format)"))
            << cosa << riga("2025-01", 7);
        // The day charts are drawn as ever, and published.
        EXPECT_EQ(pubblicati().size(), 12u) << cosa;
    }
    // A blank value column is drawn on the axis of its day's chart, and is no value of the month.
    dir.scrivi("base/012025.txt", "forecast\r\n" + buona + "\r\n");
    sondaggio(std::chrono::year{2025} / 1 / 5, 9 * 60, "    ");
    ASSERT_EQ(esegui(dir.percorso(), "--date 2025-01-05").stato, 0);
    EXPECT_TRUE(riga("2025-01", 9).starts_with("9,0,0,1,1,0,")) << riga("2025-01", 9);
    EXPECT_NE(test::leggi_file(archivio() / "2025005.csv").find("\n09:00,0.0,value,5.0,"),
              std::string::npos);
}

TEST_F(Mese, AnHourWithSporadicEOnTwoOfTenDaysHasNoMedian) {
    // At 10 UT, four soundings an hour: 9.0 MHz on two days, no layer on eight.
    for (unsigned g = 1; g <= 10; ++g) {
        for (const int m : {-15, 0, 15, 29}) {
            sondaggio(std::chrono::year{2024} / 12 / g, 10 * 60 + m, g <= 2 ? " 9.0" : " NO ");
        }
    }
    std::string riga_previsione;
    for (int k = 0; k < 24; ++k) riga_previsione += "  5.0";
    dir.scrivi("base/122024.txt", "forecast\r\n" + riga_previsione + "\r\n");
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-12-01..2024-12-10").stato, 0);
    // 8 values from 2 days, 32 no layer; no median, no unconditional median.
    EXPECT_TRUE(riga("2024-12", 10)
                    .starts_with("10,8,32,0,10,2,,,,,,0.200,0.200,0.200,0.200,5.00,"
                                 "8,1.000,"))
        << riga("2024-12", 10);
    EXPECT_EQ(figura("2024-12", "hours_compared"), "0");
    EXPECT_EQ(figura("2024-12", "bias_mhz"), "null");
    EXPECT_EQ(figura("2024-12", "values_compared"), "8");
}

}  // namespace
}  // namespace ftes
