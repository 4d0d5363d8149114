// SPDX-License-Identifier: MIT
#include "reports/diagnostica.h"

#include <gtest/gtest.h>

#include "batch/stato_uscita.h"

namespace ftes::reports {
namespace {

using namespace ftes::batch;
using namespace ftes::curves;

// Where a Diagnostica's lines go in these tests.
Flusso in(std::string& testo) {
    // The function keeps a reference to the string, so the string must outlive the Diagnostica
    // that writes to it. Text is appended, so a test sees all that was written, in order.
    return [&testo](std::string_view righe) { testo += righe; };
}

using namespace std::chrono;

TEST(Diagnostics, TextFromFilesShowsNoControlCharacters) {
    struct Caso {
        std::string testo, atteso;
    };
    // The literals are split after \x9B because a hex escape takes in every hex digit that
    // follows, and the 2 of "2J" would become part of it. A C1 control written as two UTF-8 bytes
    // gives one question mark, and so does each stray byte.
    const Caso casi[] = {
        {"data/CN12A_20250050715.TXT", "data/CN12A_20250050715.TXT"},
        {"Stazione \xC3\xA8 \xE2\x82\xAC", "Stazione \xC3\xA8 \xE2\x82\xAC"},  // è and € kept
        {"bell\x07 esc\x1B[2J del\x7F", "bell? esc?[2J del?"},
        {"csi\xC2\x9B"
         "2J nel\xC2\x85",
         "csi?2J nel?"},  // C1 controls as UTF-8
        {"raw\x9B"
         "2J",
         "raw?2J"},                              // and as single bytes
        {"latin \xE8 cut\xC3", "latin ? cut?"},  // bytes that are no UTF-8
    };
    for (const Caso& c : casi) EXPECT_EQ(testo_stampabile(c.testo), c.atteso) << c.testo;
    // Long text is cut to 1000 bytes.
    EXPECT_EQ(testo_stampabile(std::string(5000, 'x')).size(), 1000u);

    std::string uscita;
    // The path and the message are both made printable on the way out; the quotes, being ordinary
    // characters, stay.
    Diagnostica(in(uscita), {}).racconta("station", "data/\x1B[31mx", "first line \"\x9B\"");
    EXPECT_EQ(uscita, "ftes-charts: station: data/?[31mx: first line \"?\"\n");
}

// One chart with the same day and counts each time, so the summaries below differ only in what a
// test changes. Day index 6 shows up as plotftEs6.gif, and 5 January as day 005 in the archive
// name 2025005.gif.
EsitoFigura figura(Copia copia, bool corrente = true) {
    EsitoFigura f;
    f.indice_giorno = 6;
    f.giorno = calcola_giorno(2025y / 1 / 5, 0);
    f.valori = 3;
    f.assenze = 2;
    f.previsione = true;
    f.esportazione.corrente = corrente;
    f.esportazione.copia = copia;
    return f;
}

TEST(Diagnostics, EachChartsSummaryTellsHowItWasPublished) {
    EsitoFigura conservata = figura(Copia::conservata);
    conservata.esportazione.conservata = "59 values in the copy, 1 now";
    EsitoFigura non_scritta = figura(Copia::non_scritta);
    non_scritta.perche = "archive GIF: cannot write the GIF (No space left on device)";
    // Neither the current chart nor its copy was written here, and the summary tells only the
    // first: "not published" with its reason, and nothing about the archive.
    EsitoFigura non_pubblicata = figura(Copia::non_scritta, false);
    non_pubblicata.perche = "current GIF: x";
    EsitoFigura non_sincronizzata = figura(Copia::scritta);
    // Only the text of the note reaches the summary; its path, "a", does not appear there.
    non_sincronizzata.esportazione.non_sincronizzata =
        platform::Note{"a", "in place, but its folder could not be flushed: Input/output error"};
    // Several troubles at once fix their order in the line: unreadable files, then the station,
    // then the forecast, and how it was published last.
    EsitoFigura senza = figura(Copia::conservata);
    senza.illeggibili = 1;
    senza.senza_stazione = true;
    senza.previsione = false;
    senza.esportazione.conservata = "1 input file of this day could not be read";
    EsitoFigura vuota = figura(Copia::scritta);
    // With values and absences both at zero the summary adds "no sounding"; the base chart has 3
    // and 2 and does not say it.
    vuota.valori = vuota.assenze = 0;
    const std::string oggi = "05/01/2025 plotftEs6.gif: 3 values, 2 no-layer, ";
    const std::string archivio = "05/01/2025 previous_ftEs_plots" +
                                 std::string(1, platform::separator()) +
                                 "2025005.gif: 3 values, 2 no-layer, ";
    // The second argument of riepilogo picks the chart spoken of: false for the current GIF, true
    // for the one in the archive. For the archive the copy is the chart itself, so a kept copy is
    // told without "published" before it, and an overwritten one is "replaced".
    const std::pair<std::string, std::string> casi[] = {
        {riepilogo(figura(Copia::scritta), false), oggi + "forecast drawn, published"},
        {riepilogo(conservata, false),
         oggi + "forecast drawn, published, archive copy kept (59 values in the copy, 1 now)"},
        {riepilogo(non_scritta, false),
         oggi + "forecast drawn, published, archive copy not written (archive GIF: cannot write "
                "the GIF (No space left on device))"},
        {riepilogo(non_pubblicata, false), oggi + "forecast drawn, not published (current GIF: x)"},
        {riepilogo(non_sincronizzata, false),
         oggi + "forecast drawn, published, archive copy in place but not flushed (in place, but "
                "its folder could not be flushed: Input/output error)"},
        {riepilogo(senza, false),
         oggi + "1 unreadable, no station recognised, forecast missing, published, archive copy "
                "kept (1 input file of this day could not be read)"},
        {riepilogo(figura(Copia::scritta), true), archivio + "forecast drawn, published"},
        {riepilogo(figura(Copia::sostituita), true), archivio + "forecast drawn, replaced"},
        {riepilogo(vuota, true),
         "05/01/2025 previous_ftEs_plots" + std::string(1, platform::separator()) +
             "2025005.gif: 0 values, 0 no-layer, no sounding, forecast drawn, published"},
        {riepilogo(conservata, true),
         archivio + "forecast drawn, archive copy kept (59 values in the copy, 1 now)"},
    };
    for (const auto& [detto, atteso] : casi) EXPECT_EQ(detto, atteso);
}

TEST(Diagnostics, ARunThatFailsSaysWhyInOneLineWithOrWithoutVerbose) {
    std::string errori;
    // The first output is left empty, as in a run without verbose; the closing line must come
    // through the second one alone.
    Diagnostica d({}, in(errori));
    EsitoCorsa esito;
    esito.attese = 6;
    esito.pubblicate = 5;
    EsitoFigura rotta = figura(Copia::non_scritta, false);
    rotta.perche = "current GIF: cannot create a file in the target folder (x)";
    // A good chart comes first, so "the first" in the message has to mean the first that failed.
    d.figura(figura(Copia::scritta), false);
    d.figura(rotta, false);
    // The count is attese less pubblicate, 6 - 5 = 1, and the reason is the summary of the failed
    // chart.
    d.concludi(StatoUscita::non_pubblicata, esito);
    EXPECT_EQ(errori,
              "ftes-charts: 1 of 6 charts not published or not archived; the first: 05/01/2025 "
              "plotftEs6.gif: 3 values, 2 no-layer, forecast drawn, not published (current GIF: "
              "cannot create a file in the target folder (x))\n");

    std::string illeggibili;
    Diagnostica d3({}, in(illeggibili));
    // A plain note comes before the unreadable file, and the closing line must pass over it and
    // quote the other.
    d3.avviso({Avviso::Genere::nota, "forecast curve", {"base/x.txt", "cannot open: not found"}});
    d3.avviso({Avviso::Genere::illeggibile, "observed values", {"data/a", "cannot read: EIO"}});
    esito.pubblicate = 6;
    // The number told comes from esito, 2, though only one such notice was given; the notice
    // supplies just the example.
    esito.illeggibili = 2;
    d3.concludi(StatoUscita::illeggibili, esito);
    EXPECT_EQ(illeggibili,
              "ftes-charts: every chart published, but 2 input files there could not be read; "
              "observed values: data/a: cannot read: EIO\n");

    // What stopped the run was said when it happened, and a run that ends 0 says nothing.
    std::string fermata;
    Diagnostica d4({}, in(fermata));
    d4.avviso({Avviso::Genere::arresto, "run lock", {"base/.ftes-charts.lock", "kept"}});
    d4.concludi(StatoUscita::turno_negato, esito);
    // esito still counts 2 unreadable files, yet nothing is added: the exit state decides whether
    // there is a closing line, not the counts.
    d4.concludi(StatoUscita::riuscita, esito);
    EXPECT_EQ(fermata, "ftes-charts: run lock: base/.ftes-charts.lock: kept\n");
}

}  // namespace
}  // namespace ftes::reports
