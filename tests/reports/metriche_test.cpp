// SPDX-License-Identifier: MIT
#include "reports/metriche.h"

#include <gtest/gtest.h>

#include "batch/stato_uscita.h"

namespace ftes::reports {
namespace {

using namespace ftes::batch;
using namespace ftes::curves;

using namespace std::chrono;

// Checks the metrics text of a run, one labelled sample a line under HELP and TYPE lines, and what
// is taken from the text of the run before. The first test builds the text from a filled outcome
// and looks for exact lines in it. The next ones read an earlier text back: the time of the last
// success, for one station, and the charts' figures kept when a run is refused its turn. The last
// covers the escaping of station names in labels. The counting helper lets the first test compare
// how many HELP and TYPE lines there are.
int conta(const std::string& testo, const std::string& cosa) {
    int n = 0;
    // The search resumes one character after the start of the last match, so the same match is not
    // found twice and the loop ends at npos.
    for (std::size_t p = 0; (p = testo.find(cosa, p)) != std::string::npos; ++p) ++n;
    return n;
}

TEST(Metrics, EverySeriesLabelledWithTheStationAndChartsWithTheirSlotOnly) {
    MetricheCorsa corsa;
    corsa.stazione = "rome";
    // The fraction shows the format: times are written with three decimals, so .25 becomes .250
    // and a whole number of seconds gets .000.
    corsa.fine = 1736100000.25;
    corsa.durata = 0.031;
    corsa.stato = batch::StatoUscita::illeggibili;
    corsa.ultimo_successo = 1736000000;
    EsitoCorsa esito;
    esito.attese = esito.pubblicate = 6;
    esito.illeggibili = 2;
    EsitoFigura f;
    f.indice_giorno = 6;
    f.giorno = calcola_giorno(2025y / 1 / 5, 0);
    f.valori = 51;
    f.assenze = 30;
    f.illeggibili = 2;
    f.previsione = true;
    f.esportazione.corrente = true;
    f.esportazione.copia = Copia::scritta;
    esito.figure.push_back(f);
    const std::string testo = testo_metriche(corsa, esito);
    // Each text ends with its line feed, so a value must match to its last digit: 6 would not pass
    // for 60. The first one also requires the TYPE line to stand right above its sample. The chart
    // day 1736035200 is midnight UTC of 5 January 2025.
    for (const char* riga : {
             "# TYPE ftes_charts_last_run_timestamp_seconds gauge\n"
             "ftes_charts_last_run_timestamp_seconds{station=\"rome\"} 1736100000.250\n",
             "ftes_charts_last_run_exit_status{station=\"rome\"} 3\n",
             "ftes_charts_last_success_timestamp_seconds{station=\"rome\"} 1736000000.000\n",
             "ftes_charts_last_run_turn_refused{station=\"rome\"} 0\n",
             "ftes_charts_unreadable_inputs{station=\"rome\"} 2\n",
             "ftes_charts_chart_day_timestamp_seconds{station=\"rome\",slot=\"6\"} 1736035200\n",
             "ftes_charts_chart_observed_values{station=\"rome\",slot=\"6\"} 51\n",
             "ftes_charts_chart_no_layer_ticks{station=\"rome\",slot=\"6\"} 30\n",
             "ftes_charts_chart_forecast_drawn{station=\"rome\",slot=\"6\"} 1\n",
             "ftes_charts_chart_published{station=\"rome\",slot=\"6\"} 1\n",
         }) {
        EXPECT_NE(testo.find(riga), std::string::npos) << riga << "\nin:\n" << testo;
    }
    // Every metric has its HELP and TYPE; a backfill has no chart series.
    EXPECT_EQ(conta(testo, "# HELP "), conta(testo, "# TYPE "));
    // The number of metrics for a run with a chart; it changes when a metric is added or dropped.
    EXPECT_EQ(conta(testo, "# HELP "), 18);
    esito.figure.clear();
    EXPECT_EQ(testo_metriche(corsa, esito).find("slot="), std::string::npos);
}

TEST(Metrics, TheLastSuccessIsCarriedOverOnlyWhenItIsAPastTime) {
    const double adesso = 1736100000;
    // Two stations share the text, so the label has to pick the line, and a station without a line
    // has no last success.
    const std::string prima =
        "ftes_charts_last_success_timestamp_seconds{station=\"milano\"} 5\n"
        "ftes_charts_last_success_timestamp_seconds{station=\"rome\"} 1736000000.500\r\n";
    EXPECT_EQ(*ultimo_successo_in(prima, "rome", adesso), 1736000000.5);  // CR LF too
    EXPECT_EQ(*ultimo_successo_in(prima, "milano", adesso), 5.0);
    EXPECT_EQ(*ultimo_successo_in(prima, "torino", adesso), std::nullopt);
    // None of these may be carried over: not finite, not a number, negative, later than adesso
    // (4102444800 is the start of 2100), or too large for a double (1e400).
    for (const char* valore : {"nan", "-nan", "inf", "-inf", "x", "-5", "4102444800", "1e400"}) {
        const auto letto = ultimo_successo_in(
            std::string("ftes_charts_last_success_timestamp_seconds{station=\"rome\"} ") + valore,
            "rome", adesso);
        EXPECT_FALSE(letto) << valore;
    }
    EsitoCorsa con_stazione, senza_stazione;
    // The same exit status can be a success or not: this flag alone makes the difference for
    // unreadable inputs below.
    senza_stazione.senza_stazione = true;
    EXPECT_TRUE(corsa_riuscita(batch::StatoUscita::riuscita, con_stazione));
    // Every chart published; unreadable inputs alert apart.
    EXPECT_TRUE(corsa_riuscita(batch::StatoUscita::illeggibili, con_stazione));
    // Empty charts of a data folder without the station's files are no success.
    EXPECT_FALSE(corsa_riuscita(batch::StatoUscita::illeggibili, senza_stazione));
    EXPECT_FALSE(corsa_riuscita(batch::StatoUscita::non_pubblicata, con_stazione));
    EXPECT_FALSE(corsa_riuscita(batch::StatoUscita::turno_negato, con_stazione));
}

TEST(Metrics, ARunRefusedItsTurnKeepsTheChartsFiguresOfTheRunBefore) {
    const std::string prima =
        "# HELP ftes_charts_last_run_exit_status x\n"
        "# TYPE ftes_charts_last_run_exit_status gauge\n"
        "ftes_charts_last_run_exit_status{station=\"rome\"} 0\n"
        "# HELP ftes_charts_charts_expected Charts the last run was to publish.\n"
        "# TYPE ftes_charts_charts_expected gauge\n"
        "ftes_charts_charts_expected{station=\"rome\"} 6\n"
        "ftes_charts_charts_published{station=\"rome\"} 5\r\n"
        "ftes_charts_chart_observed_values{station=\"rome\",slot=\"6\"} -nan\n"
        "something_else 1\n";
    // What is kept are the charts' figures with their HELP and TYPE lines, each ended by a plain
    // line feed. The last_run lines, the -nan sample and the line of another program are left out.
    EXPECT_EQ(figure_precedenti(prima),
              "# HELP ftes_charts_charts_expected Charts the last run was to publish.\n"
              "# TYPE ftes_charts_charts_expected gauge\n"
              "ftes_charts_charts_expected{station=\"rome\"} 6\n"
              "ftes_charts_charts_published{station=\"rome\"} 5\n");
    MetricheCorsa corsa;
    corsa.stazione = "rome";
    corsa.stato = StatoUscita::turno_negato;
    EsitoCorsa negato;
    negato.arresto = Arresto::turno_negato;
    // The refused run reports the refusal but no expected charts, so the lines kept from the run
    // before can stand beside its own without giving that metric twice.
    const std::string testo = testo_metriche(corsa, negato);
    EXPECT_NE(testo.find("ftes_charts_last_run_turn_refused{station=\"rome\"} 1\n"),
              std::string::npos);
    EXPECT_EQ(testo.find("ftes_charts_charts_expected"), std::string::npos);
}

TEST(Metrics, AStationNameIsAUtf8LabelValue) {
    EXPECT_EQ(etichetta("rome"), "rome");
    // Quote and backslash each get a backslash before them, since either would otherwise change
    // where the label value ends.
    EXPECT_EQ(etichetta("a\"b\\c"), "a\\\"b\\\\c");
    // The name's letters as they are; a control character or a byte that is no UTF-8 as '_'.
    EXPECT_EQ(etichetta("Civit\xC3\xA0 Monte"), "Civit\xC3\xA0 Monte");
    EXPECT_EQ(etichetta("\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"),
              "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1");
    // \xE9 opens a multi-byte UTF-8 sequence that the line feed does not continue, so both bytes
    // are replaced, one '_' each.
    EXPECT_EQ(etichetta("Rom\xE9\n"), "Rom__");
}

}  // namespace
}  // namespace ftes::reports
