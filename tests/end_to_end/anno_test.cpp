// SPDX-License-Identifier: MIT
// The station's year as the binary makes it: when its map and table are drawn again, what the map
// shows of the table, and a month table that cannot be read, which keeps the year as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "chart/cornice.h"
#include "curves/disegno_anno.h"
#include "support/gif.h"
#include "support/stazione_di_prova.h"

namespace ftes {
namespace {

namespace fs = std::filesystem;
using test::esegui;
using test::righe_con;

class Anno : public test::StazioneDiProva {
  protected:
    // The year's table, a row a month and hour, each its fields.
    std::vector<std::vector<std::string>> tabella(const std::string& anno) const {
        std::vector<std::vector<std::string>> righe;
        std::istringstream in(test::leggi_file(archivio() / (anno + ".csv")));
        std::string riga;
        std::getline(in, riga);
        while (std::getline(in, riga)) {
            std::vector<std::string> campi;
            std::string campo;
            std::istringstream r(riga);
            while (std::getline(r, campo, ',')) campi.push_back(campo);
            if (riga.ends_with(',')) campi.emplace_back();
            righe.push_back(std::move(campi));
        }
        return righe;
    }
};

TEST_F(Anno, ADailyRunDrawsItsYearsAndABackfillEachYearItTouchedOnceAtItsEnd) {
    const test::Esito giornaliera =
        esegui(dir.percorso(), "--date 2025-01-05 --verbose --manifest");
    ASSERT_EQ(giornaliera.stato, 0) << giornaliera.err;
    const std::string detto = test::senza_cr(giornaliera.err);
    // 31 December to 5 January: two years, after their months.
    EXPECT_EQ(righe_con(detto, "2024 " + test::nativo("previous_ftEs_plots/2024.gif") +
                                   ": 1 month, 0 scored against climatology, published\n"),
              1)
        << detto;
    EXPECT_LT(detto.find("01/2025 previous_"), detto.find("\n2024 previous_"));
    EXPECT_EQ(righe_con(detto, "\n2025 previous_"), 1);
    EXPECT_NE(test::leggi_file(web() / "plotftEs.json")
                  .find("\"years\": [\n    {\"year\": 2024, \"months\": 1, \"chart\": "
                        "\"previous_ftEs_plots/2024.gif\", \"table\": "
                        "\"previous_ftEs_plots/2024.csv\"},\n    {\"year\": 2025,"),
              std::string::npos);
    const test::Esito recupero =
        esegui(dir.percorso(), "--backfill 2023-12-30..2024-01-02 --verbose");
    ASSERT_EQ(recupero.stato, 0) << recupero.err;
    const std::string r = test::senza_cr(recupero.err);
    EXPECT_EQ(righe_con(r, "\n2023 previous_"), 1) << r;
    EXPECT_EQ(righe_con(r, "\n2024 previous_"), 1) << r;
    // Both after the last day, and after the last month.
    EXPECT_LT(r.find("02/01/2024 previous_"), r.find("\n2023 previous_"));
    EXPECT_LT(r.find("\n01/2024 previous_"), r.find("\n2023 previous_"));
    EXPECT_TRUE(avanzi().empty()) << ::testing::PrintToString(avanzi());
}

TEST_F(Anno, TheMapShowsEachMonthAndHourAsTheTableHasIt) {
    // A station of a sounding every 15 minutes from November to January.
    const fs::path demo = dir.percorso() / "demo";
    ASSERT_EQ(
        test::esegui_programma(FTES_DEMO, {demo.string(), "--date", "2025-01-31", "--days", "92"},
                               dir.percorso())
            .stato,
        0);
    ASSERT_EQ(esegui(demo, "--backfill 2024-11-01..2025-01-31").stato, 0);
    const auto gif = test::decodifica_gif((demo / "base/previous_ftEs_plots/2024.gif").string());
    ASSERT_TRUE(gif);
    const fs::path tabella_2024 = demo / "base/previous_ftEs_plots/2024.csv";
    std::istringstream in(test::leggi_file(tabella_2024));
    std::string riga;
    std::getline(in, riga);
    canvas::Canvas scala;
    chart::imposta_dimensioni_e_scala(scala);
    const auto al_centro = [&](curves::Mappa m, unsigned mese, std::size_t ora) {
        const curves::Cella c = curves::cella(m, mese, ora);
        const auto p = scala.to_pixel((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2);
        return gif->at(static_cast<int>(std::lround(p.col)), static_cast<int>(std::lround(p.row)));
    };
    // A figure of the table (MHz or a share) in hundredths or thousandths.
    const auto unita = [](const std::string& testo, double quante) {
        return static_cast<int>(std::lround(std::stod(testo) * quante));
    };
    int celle = 0, con_dati = 0;
    while (std::getline(in, riga)) {
        std::vector<std::string> c;
        std::string campo;
        std::istringstream r(riga);
        while (std::getline(r, campo, ',')) c.push_back(campo);
        const unsigned mese = static_cast<unsigned>(std::stoi(c[0]));
        const std::size_t ora = static_cast<std::size_t>(std::stoi(c[1]));
        // month, then the month's table: median_mhz its 8th field, occurrence its 12th.
        const std::string& mediana = c[1 + 7];
        const std::string& occorrenza = c[1 + 11];
        const canvas::Rgb occ = occorrenza.empty()
                                    ? curves::colore_senza_dati
                                    : curves::colori_occorrenza[static_cast<std::size_t>(
                                          curves::classe_occorrenza(unita(occorrenza, 1000)))];
        const canvas::Rgb med = occorrenza.empty() ? curves::colore_senza_dati
                                : mediana.empty()
                                    ? curves::colore_senza_mediana
                                    : curves::colori_mediana[static_cast<std::size_t>(
                                          curves::classe_mediana(unita(mediana, 100)))];
        EXPECT_EQ(al_centro(curves::Mappa::occorrenza, mese, ora), occ) << mese << " " << ora;
        EXPECT_EQ(al_centro(curves::Mappa::mediana, mese, ora), med) << mese << " " << ora;
        ++celle;
        con_dati += !occorrenza.empty();
    }
    EXPECT_EQ(celle, 12 * 24);
    EXPECT_EQ(con_dati, 2 * 24);  // November and December
}

TEST_F(Anno, AnEarlierYearBackfilledAfterTheLaterOnesScoresThemAgain) {
    // January 2025 first, then January 2024, each laid out with its own seed.
    const fs::path demo = dir.percorso() / "demo";
    for (const auto& [fine, seme] : {std::pair{"2025-01-31", "9"}, std::pair{"2024-01-31", "1"}}) {
        ASSERT_EQ(test::esegui_programma(
                      FTES_DEMO, {demo.string(), "--date", fine, "--days", "31", "--seed", seme},
                      dir.percorso())
                      .stato,
                  0);
    }
    const fs::path anno_2025 = demo / "base/previous_ftEs_plots/2025.csv";
    // January's skill against climatology, on its first row: its 26th field.
    const auto abilita = [&] {
        std::istringstream in(test::leggi_file(anno_2025));
        std::string riga;
        std::getline(in, riga);
        std::getline(in, riga);
        std::vector<std::string> c;
        std::istringstream r(riga);
        for (std::string campo; std::getline(r, campo, ',');) c.push_back(campo);
        return c.size() > 27 ? c[25] + "/" + c[27] : riga;
    };
    ASSERT_EQ(esegui(demo, "--backfill 2025-01-01..2025-01-31").stato, 0);
    EXPECT_EQ(abilita(), "/0");  // no earlier year: no skill, resting on no year
    const test::Esito e = esegui(demo, "--backfill 2024-01-01..2024-01-31 --verbose");
    ASSERT_EQ(e.stato, 0) << e.err;
    // The backfill touched only 2024; 2025's climatology rests on it, and is drawn again.
    EXPECT_NE(test::senza_cr(e.err).find("\n2025 " + test::nativo("previous_ftEs_plots/2025.gif") +
                                         ": 1 month, 1 scored against climatology, published"),
              std::string::npos)
        << e.err;
    const std::string dopo = abilita();
    EXPECT_TRUE(dopo.ends_with("/1") && dopo.size() > 2) << dopo;
    EXPECT_FALSE(fs::exists(demo / "base/previous_ftEs_plots/.2025.redraw"));
}

TEST_F(Anno, AMonthTableThatCannotBeReadKeepsTheYearAsItWas) {
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-11-28..2025-01-05").stato, 0);
    const std::string mappa = test::leggi_file(archivio() / "2024.gif");
    const std::string tabella_anno = test::leggi_file(archivio() / "2024.csv");
    // November's table damaged; a daily run draws December again, and so the year.
    dir.scrivi("base/previous_ftEs_plots/2024-11.csv",
               test::leggi_file(archivio() / "2024-11.csv").substr(0, 400));
    const test::Esito e = esegui(dir.percorso(), "--date 2025-01-05");
    EXPECT_EQ(e.stato, 3) << e.err;
    const std::string err = test::senza_cr(e.err);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(
        err.find(test::nativo("base/previous_ftEs_plots/2024-11.csv") + ": not a month's table"),
        std::string::npos)
        << err;
    EXPECT_EQ(test::leggi_file(archivio() / "2024.gif"), mappa);
    EXPECT_EQ(test::leggi_file(archivio() / "2024.csv"), tabella_anno);
    // 2025, whose record the run changed (5 January's copy), stays marked: the run after the
    // table is mended draws it.
    EXPECT_TRUE(fs::exists(archivio() / ".2025.redraw"));
    fs::remove(archivio() / "2024-11.csv");
    const test::Esito dopo = esegui(dir.percorso(), "--date 2025-01-05");
    EXPECT_EQ(dopo.stato, 0) << dopo.err;
    EXPECT_FALSE(fs::exists(archivio() / ".2025.redraw"));
    // November is drawn from its days into the year, without its table.
    EXPECT_NE(test::leggi_file(archivio() / "2024.csv").find("\n11,7,"), std::string::npos);
}

TEST_F(Anno, TheRetentionTakesTheYearsItEmptiesAndDrawsTheOneItCuts) {
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2023-12-30..2024-01-03").stato, 0);
    ASSERT_TRUE(fs::exists(archivio() / "2023.gif"));
    const std::string prima = test::leggi_file(archivio() / "2024.csv");
    const test::Esito e = esegui(dir.percorso(), "--forget-before 2024-01-02");
    ASSERT_EQ(e.stato, 0) << e.err;
    EXPECT_FALSE(fs::exists(archivio() / "2023.gif"));
    EXPECT_FALSE(fs::exists(archivio() / "2023.csv"));
    EXPECT_TRUE(fs::exists(archivio() / "2024.gif"));
    EXPECT_NE(test::leggi_file(archivio() / "2024.csv"), prima);
    EXPECT_TRUE(avanzi().empty()) << ::testing::PrintToString(avanzi());
}

}  // namespace
}  // namespace ftes
