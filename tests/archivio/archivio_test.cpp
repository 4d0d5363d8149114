// SPDX-License-Identifier: MIT
#include "archivio/archivio.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "archivio/nomi.h"
#include "curves/tabella_giorno.h"

namespace ftes::archivio {
namespace {

using namespace std::chrono;

// The index is written from entries out of day order, then read back from three layouts of the
// same text, which must all give equal entries in day order.
TEST(ArchiveIndex, OneLineADayReadBackAsWrittenAndInAnyLayout) {
    // The later day comes first on purpose, to show that testo_indice sorts. The second entry has
    // no table, and its line then leaves the "csv" key out.
    const std::vector<VoceArchivio> voci = {
        {2025y / 1 / 5, "2025005.gif", "2025-01-05T14:03:07+01:00", 59, 30, 0, true, "2025005.csv"},
        {2025y / 1 / 2, "2025002.gif", "2025-01-06T00:10:02+01:00", 0, 0, 2, false, ""},
    };
    const std::string testo = testo_indice(2025y / January, voci);
    EXPECT_EQ(testo,
              "{\"month\": \"2025-01\", \"days\": [\n"
              "    {\"day\": \"2025-01-02\", \"file\": \"2025002.gif\", \"drawn\": "
              "\"2025-01-06T00:10:02+01:00\", \"values\": 0, \"no_layer\": 0, \"unreadable\": 2, "
              "\"forecast\": false},\n"
              "    {\"day\": \"2025-01-05\", \"file\": \"2025005.gif\", \"drawn\": "
              "\"2025-01-05T14:03:07+01:00\", \"values\": 59, \"no_layer\": 30, \"unreadable\": 0, "
              "\"forecast\": true, \"csv\": \"2025005.csv\"}\n"
              "]}\n");
    // As written, pretty-printed by an editor, and on one line: the same entries.
    std::string su_una_riga = testo;
    std::erase(su_una_riga, '\n');
    std::string rientrata = testo;
    // Each ", " before a quoted key becomes a comma, a line break and eight blanks. That is ten
    // characters, so a step of 4 lands inside the blanks just put in: it neither finds the same
    // place again nor jumps over the next one.
    for (std::size_t at = 0; (at = rientrata.find(", \"", at)) != std::string::npos; at += 4) {
        rientrata.replace(at, 2, ",\n        ");
    }
    for (const std::string& t : {testo, su_una_riga, rientrata}) {
        const auto lette = leggi_indice(t, 2025y / January);
        // This one is an ASSERT because the lines below reach into the result, which holds nothing
        // but an error when the reading fails.
        ASSERT_TRUE(lette) << t << lette.error().text;
        ASSERT_EQ(lette->size(), 2u);
        // Whole entries are compared, so the day without a table must come back with an empty name
        // for it.
        EXPECT_EQ((*lette)[0], voci[1]);
        EXPECT_EQ((*lette)[1], voci[0]);
    }
    EXPECT_EQ(nome_file(2024y / 12, FileMese::indice), "2024-12.json");
}

// A good entry is spoilt in one way at a time, and the reason given must tell a text that is not
// JSON from the index of another month and from a damaged entry.
TEST(ArchiveIndex, AnythingButThatMonthsWholeIndexIsRefusedByReason) {
    // The day's digits start at offset 9, after {"day": " and take 10 characters: the rows below
    // that call replace(9, 10, ...) rely on this, so the key must stay first and spaced as it is.
    const std::string buona =
        "{\"day\": \"2025-01-05\", \"file\": \"2025005.gif\", \"drawn\": \"t\", \"values\": "
        "59, \"no_layer\": 30, \"unreadable\": 0, \"forecast\": true}";
    const auto indice = [](const std::string& mese, const std::string& voci) {
        return "{\"month\": \"" + mese + "\", \"days\": [" + voci + "]}";
    };
    std::string valori_finti = buona;
    // The false number is put in quotes so that the text is still JSON, and what is refused is the
    // kind of the value, not the syntax.
    valori_finti.replace(valori_finti.find("59"), 2, "\"5x\"");
    // The cut at 60 leaves the 30 characters before the entry and 30 of the entry itself, so it
    // ends after "file": with no value. January 32 is told as damaged, not as another month, since
    // it is no day at all.
    const std::pair<std::string, const char*> casi[] = {
        {indice("2025-01", buona).substr(0, 60), "not JSON"},
        {"garbage", "not JSON"},
        {"{\"days\": []}", "not an archive index"},
        {indice("2024-12", buona), "the index of another month (2024-12)"},
        {indice("2025-01", std::string(buona).replace(9, 10, "2025-02-05")),
         "an entry of another month (2025-02-05)"},
        {indice("2025-01", std::string(buona).replace(9, 10, "2025-01-32")), "damaged"},
        {indice("2025-01", valori_finti), "damaged"},
        {indice("2025-01", "{\"day\": \"2025-01-05\", \"values\": -3}"), "damaged"},
    };
    for (const auto& [testo, perche] : casi) {
        const auto letto = leggi_indice(testo, 2025y / January);
        ASSERT_FALSE(letto) << testo;
        EXPECT_NE(letto.error().text.find(perche), std::string::npos)
            << testo << ": " << letto.error().text;
    }
    // Blank characters after the closing brace, here a Windows line end, do not make the index
    // unreadable.
    EXPECT_TRUE(leggi_indice(indice("2025-01", buona) + "\r\n", 2025y / January));
}

TEST(ArchiveIndex, ADaysTableTellsWhatItsChartShows) {
    // Reads the table and then counts what it holds; a table that cannot be read gives nothing,
    // which the checks below tell apart from one with no values.
    const auto contenuto = [](std::string_view csv) -> std::optional<curves::ContenutoTabella> {
        const auto righe = curves::leggi_tabella_giorno(csv);
        if (!righe) return std::nullopt;
        return curves::contenuto_tabella(*righe);
    };
    // Of the five rows two are values (07:15 and 08:00) and one is "no layer". "no sounding" and
    // "not available" go into neither count.
    const auto c = contenuto(
        "time_ut,ftes_mhz,state,forecast_mhz\n00:00,,no sounding,5.0\n07:15,12.0,value,5.0\n"
        "07:30,,no layer,5.0\n07:45,,not available,5.0\n08:00,4.5,value,5.0\n");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->valori, 2);
    EXPECT_EQ(c->assenze, 1);
    EXPECT_TRUE(c->previsione);
    EXPECT_FALSE(contenuto("time_ut,ftes_mhz,state,forecast_mhz\n07:15,12.0,value,\n")->previsione);
    EXPECT_FALSE(contenuto("a table of something else\n"));
    // The header is right here, but one row that does not split into its columns refuses the whole
    // table.
    EXPECT_FALSE(contenuto("time_ut,ftes_mhz,state,forecast_mhz\n07:15;12.0\n"));
}

TEST(ArchiveNames, EachNameFromItsTypedDayOrMonthAndReadBackAsWhatItStandsFor) {
    // Daily names carry the day of the year in three digits: 31 + 29 + 1 gives 061 for 1 March of
    // a leap year.
    EXPECT_EQ(nome_file(2024y / 3 / 1, FileGiorno::copia), "2024061.gif");
    EXPECT_EQ(nome_file(2024y / 12 / 31, FileGiorno::tabella), "2024366.csv");
    EXPECT_EQ(nome_file(2025y / 1 / 5, FileGiorno::giornale), ".2025005.journal");
    EXPECT_EQ(nome_file(2024y / 12, FileMese::indice), "2024-12.json");
    EXPECT_EQ(nome_file(2025y / 1, FileMese::grafico), "2025-01.gif");
    EXPECT_EQ(nome_file(2025y / 1, FileMese::tabella), "2025-01.csv");
    EXPECT_EQ(nome_file(2025y / 1, FileMese::da_ridisegnare), ".2025-01.redraw");
    // The prefix is kept as given, and only the separator at the end is the platform's own.
    EXPECT_EQ(cartella_archivio("b/"),
              "b/previous_ftEs_plots" + std::string(1, platform::separator()));
    using Tipo = NomeArchivio::Tipo;
    const struct {
        std::string_view nome;
        std::optional<Tipo> tipo;
    } casi[] = {
        {"2024366.gif", Tipo::copia},
        {"2024366.csv", Tipo::tabella},
        {".2024366.journal", Tipo::giornale},
        {"2024-12.json", Tipo::indice},
        {"2024-12.gif", Tipo::grafico_mese},
        {"2024-12.csv", Tipo::tabella_mese},
        {".2024-12.redraw", Tipo::da_ridisegnare},
        {".forget-before-2024-12-05", Tipo::dimentica},
        // What the record does not write is nothing of it: an operator's note, a day that no
        // year has, a month 13, a bare day number.
        {"2020001", std::nullopt},
        {"2020001.txt", std::nullopt},
        {"2025366.gif", std::nullopt},
        {"2025000.csv", std::nullopt},
        {"2025-13.gif", std::nullopt},
        {"2025-1.json", std::nullopt},
        {"1899001.gif", std::nullopt},
        {"notes.json", std::nullopt},
        {".2025005.journal.bak", std::nullopt},
    };
    for (const auto& c : casi) {
        const auto n = leggi_nome(c.nome);
        // The type is read only when the name was understood; otherwise both sides of the
        // comparison are empty.
        EXPECT_EQ(n ? std::optional(n->tipo) : std::nullopt, c.tipo) << c.nome;
    }
    EXPECT_EQ(leggi_nome("2024366.gif")->giorno, 2024y / 12 / 31);
    // A daily name gives its month too: day 60 of 2024 is 29 February, while in a common year it
    // would be 1 March.
    EXPECT_EQ(leggi_nome(".2024060.journal")->mese, 2024y / February);
    EXPECT_EQ(leggi_nome("2024-12.csv")->mese, 2024y / December);
}

// perche_conservare answers with the reason to keep the copy, or with nothing when the new chart
// may replace it.
TEST(ArchiveIndex, ACopyIsReplacedOnlyByAChartAtLeastAsFull) {
    const VoceArchivio piena{2025y / 1 / 5, "2025005.gif", "t", 59, 30, 0, true, ""};
    const VoceArchivio senza_previsione{2025y / 1 / 5, "2025005.gif", "t", 59, 30, 0, false, ""};
    struct Caso {
        const char* cosa;
        bool copia;
        // Empty where the index has no entry for the copy, so there are no counts to compare with.
        std::optional<VoceArchivio> voce;
        Disegno nuovo;
        std::optional<std::string> perche;  // nothing: replaced
    };
    // The order of the reasons shows in the rows. An unreadable input keeps the copy even when the
    // new counts are higher (70 and 40 against 59 and 30), and an unrecognised station is told
    // before the fall from 59 values to 0. Against a copy without an entry, a single value is
    // enough to replace it.
    const Caso casi[] = {
        {"no copy: written, however empty", false, piena, {0, 0, 3, false, true}, std::nullopt},
        {"as full", true, piena, {59, 30, 0, true, false}, std::nullopt},
        {"fuller", true, piena, {60, 31, 0, true, false}, std::nullopt},
        {"a retention script thinned the day",
         true,
         piena,
         {1, 30, 0, true, false},
         "59 values in the copy, 1 now"},
        {"fewer no-layer ticks",
         true,
         piena,
         {59, 2, 0, true, false},
         "30 no-layer in the copy, 2 now"},
        {"the soundings gone", true, piena, {0, 0, 0, true, false}, "59 values in the copy, 0 now"},
        {"an input unreadable",
         true,
         piena,
         {70, 40, 1, true, false},
         "1 input file of this day could not be read"},
        {"no station recognised", true, piena, {0, 0, 0, true, true}, "no station recognised"},
        {"the forecast gone",
         true,
         piena,
         {59, 30, 0, false, false},
         "the copy shows the forecast, this chart does not"},
        {"the forecast come", true, senza_previsione, {59, 30, 0, true, false}, std::nullopt},
        {"a copy the index does not know, and a chart with values",
         true,
         std::nullopt,
         {1, 0, 0, false, false},
         std::nullopt},
        {"a copy the index does not know, and an empty chart",
         true,
         std::nullopt,
         {0, 0, 0, true, false},
         "this chart shows no observation"},
    };
    for (const Caso& c : casi) {
        // The whole sentence is compared, so a change in its wording must be made here too.
        EXPECT_EQ(perche_conservare(c.copia, c.voce, c.nuovo), c.perche) << c.cosa;
    }
}

}  // namespace
}  // namespace ftes::archivio
