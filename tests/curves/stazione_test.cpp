// SPDX-License-Identifier: MIT
#include "curves/stazione.h"

#include <gtest/gtest.h>

#include <set>

#include "support/cartella_temporanea.h"

namespace ftes::curves {
namespace {

using namespace std::chrono;

// The kind's number, 0 for none.
int tipo_di(const std::optional<TipoStazione>& t) {
    // Zero can stand for no station because the kinds are numbered from 1 to 6.
    return t ? numero(*t) : 0;
}

// The key is the first four characters, compared exactly. Text after them is ignored, so "Dorm 12"
// gives 3, while a change of case, a leading blank or a line of three characters gives no kind.
// Two keys may share a kind: "Arvo" and "Belk" both give 1.
TEST(StationKey, FirstFourCharactersExactlyInTableOrder) {
    const std::pair<const char*, int> casi[] = {
        {"Arvo station", 1}, {"Belk", 1}, {"Cind", 2},  {"Dorm 12", 3}, {"Eslo", 4}, {"Fa_N", 5},
        {"Gurt", 6},         {"gurt", 0}, {" Gurt", 0}, {"Gur", 0},     {"", 0},     {"GURT", 0},
        {"Fa N", 0},         {"Xyzw", 0},
    };
    for (const auto& [riga, tipo] : casi) EXPECT_EQ(tipo_di(tipo_da_chiave(riga)), tipo) << riga;
}

TEST(SoundingNames, EachKindsSchemeForTheWorkedExamples) {
    const auto l1 = etichette_per_tipo(TipoStazione::lettere),
               l2 = etichette_per_tipo(TipoStazione::cn12a);
    EXPECT_EQ(l1[0], "A");
    EXPECT_EQ(l1[7], "H");
    EXPECT_EQ(l1[8], "I");
    EXPECT_EQ(l1[23], "X");
    EXPECT_EQ(l2[0], "00");
    EXPECT_EQ(l2[23], "23");

    // Entry n - 1 belongs to kind n. The date is day 005 of 2025 and the time 07:15. Kind 1 writes
    // a two-digit year and the hour as a letter, here H at index 7; the others write four digits
    // and a numeric hour. Kinds 4 to 6 put 00 between the minute and the dot.
    const char* attesi[] = {"25005H15.TXT",
                            "CN12A_20250050715.TXT",
                            "DR34B_20250050715.TXT",
                            "ES056_2025005071500.TXT",
                            "FN078_2025005071500.TXT",
                            "GT90C_2025005071500.TXT"};
    for (std::int16_t n = 1; n <= 6; ++n) {
        EXPECT_EQ(NomiSondaggio(TipoStazione{n}, "d/", 2025y / 1 / 5).nome({7, 15}),
                  std::string("d/") + attesi[n - 1]);
    }
    // 2024 is a leap year, so 31 December is day 366, and hour 23 takes the last letter, X.
    EXPECT_EQ(NomiSondaggio(TipoStazione::lettere, "", 2024y / 12 / 31).nome({23, 0}),
              "24366X00.TXT");
    EXPECT_EQ(NomiSondaggio(TipoStazione::cn12a, "", 2024y / 12 / 31).nome({23, 0}),
              "CN12A_20243662300.TXT");
    // A year of the new century and one of four digits that starts with zeros.
    EXPECT_EQ(NomiSondaggio(TipoStazione::lettere, "", 2000y / 1 / 1).nome({0, 1}), "00001A01.TXT");
    // Hours run from 0 to 23; hour 24 yields an empty name rather than a name of the following
    // day.
    EXPECT_EQ(NomiSondaggio(TipoStazione::cn12a, "", 2025y / 1 / 5).nome({24, 0}), "");
}

TEST(StationRecognition, FromTheFirstFileOfTheDataFolderThatHoldsAKey) {
    struct Caso {
        const char* nome;
        const char* contenuto;
        int tipo;
    };
    const Caso casi[] = {
        {"25005A00.TXT", "Belk header\r\nmore\r\n", 1},
        {"x.TXT", "Gurt", 6},
        {"x.TXT", "cind lower case\r\n", 0},
        {"x.TXT", " Cind leading blank\r\n", 0},
        {"readme.txt", "not a sounding file\r\n", 0},
        {"x.TXT", "", 0},
    };
    for (const Caso& c : casi) {
        test::CartellaTemporanea dir;
        dir.scrivi(std::string("data/") + c.nome, c.contenuto);
        // This dot file holds a valid key, so reading it would give kind 2 where other kinds or
        // none are expected. The count of one file examined shows that it is passed over.
        dir.scrivi("data/.hidden", "Cind");
        const StazioneTrovata s = trova_stazione(dir.prefisso("data"));
        EXPECT_EQ(tipo_di(s.tipo), c.tipo) << c.contenuto;
        EXPECT_EQ(s.esaminati, 1);
        EXPECT_EQ(s.illeggibili, 0);
        // A station found says nothing; none found says why, the file's line first.
        EXPECT_EQ(s.avvisi.size(), c.tipo == 0 ? 2u : 0u) << c.contenuto;
    }
    // Stray files in any order of the listing are passed over, each told.
    test::CartellaTemporanea dir;
    dir.scrivi("data/desktop.ini", "[.ShellClassInfo]\r\n");
    // The explicit length keeps all eight bytes; without it the string would end at the leading
    // NUL and the file would be empty.
    dir.scrivi("data/Thumbs.db", std::string("\0\1binary", 8));
    dir.scrivi("data/CN12A_20250050715.TXT", "Cind\r\n");
    const StazioneTrovata s = trova_stazione(dir.prefisso("data"));
    EXPECT_EQ(tipo_di(s.tipo), 2);
    // No number of messages is checked, because the stray files listed after the station's file
    // need not be reached. Only the wording of those present matters.
    for (const auto& a : s.avvisi)
        EXPECT_NE(a.text.find("holds no station key; skipped"), std::string::npos);

    const StazioneTrovata assente = trova_stazione(dir.prefisso("missing"));
    EXPECT_EQ(tipo_di(assente.tipo), 0);
    EXPECT_EQ(assente.esaminati, 0);
    EXPECT_EQ(assente.illeggibili, 1);  // the data folder is expected to be there
    ASSERT_EQ(assente.avvisi.size(), 1u);
    // Comparing rfind from position 0 with 0 tests that the text starts with these words.
    EXPECT_EQ(assente.avvisi[0].text.rfind("cannot list: ", 0), 0u);
}

TEST(SoundingNames, OneRoomForTheWholeDayGivesEveryNameInTriedOrder) {
    struct Caso {
        TipoStazione tipo;
        const char *primo, *mezzanotte, *dopo, *ultimo;  // names 1, 60, 61 and 1440
    };
    // One kind for each shape of name: hour as a letter, hour as digits, and digits with 00 after
    // the minute.
    const Caso casi[] = {
        {TipoStazione::lettere, "data/25005A01.TXT", "data/25005A00.TXT", "data/25005B01.TXT",
         "data/25005X00.TXT"},
        {TipoStazione::cn12a, "data/CN12A_20250050001.TXT", "data/CN12A_20250050000.TXT",
         "data/CN12A_20250050101.TXT", "data/CN12A_20250052300.TXT"},
        {TipoStazione::es056, "data/ES056_2025005000100.TXT", "data/ES056_2025005000000.TXT",
         "data/ES056_2025005010100.TXT", "data/ES056_2025005230000.TXT"},
    };
    for (const Caso& c : casi) {
        // One object builds all the names of the day, so anything left over from the previous call
        // would show up as a wrong or repeated name.
        NomiSondaggio nomi(c.tipo, "data/", 2025y / 1 / 5);
        std::vector<std::string> giorno;
        for (const OraMinuto quando : ordine_sondaggi()) giorno.push_back(nomi.nome(quando));
        EXPECT_EQ(giorno[0], c.primo);
        EXPECT_EQ(giorno[59], c.mezzanotte);  // minute 00 is tried after minute 59
        EXPECT_EQ(giorno[60], c.dopo);
        // Index 1439 is 23 * 60 + 59, the last try of hour 23, which is 23:00 and not 23:59.
        EXPECT_EQ(giorno[1439], c.ultimo);
        // A set drops duplicates, so a size of 1440 proves that each minute of the day has its own
        // name.
        EXPECT_EQ(std::set<std::string>(giorno.begin(), giorno.end()).size(), 1440u)
            << numero(c.tipo);
    }
}

TEST(SoundingListing, EachNameTriedIsTheMinuteItNamesAndNothingElseIsAny) {
    // The range crosses a year's end: days 365 and 366 of 2024, then 001 and 002 of 2025.
    const year_month_day primo = 2024y / 12 / 30, ultimo = 2025y / 1 / 2;
    const auto giorni = [&] {
        std::vector<year_month_day> g;
        // The steps are taken on sys_days because year_month_day has no arithmetic in days; this
        // also carries the date over into January.
        for (sys_days d = sys_days{primo}; d <= sys_days{ultimo}; d += days{1}) g.emplace_back(d);
        return g;
    }();
    for (const TipoStazione tipo :
         {TipoStazione::lettere, TipoStazione::cn12a, TipoStazione::dr34b, TipoStazione::es056,
          TipoStazione::fn078, TipoStazione::gt90c}) {
        // Every name tried over the range, as the listing would hold it: every minute set.
        ElencoSondaggi elenco(tipo, primo, ultimo, false);
        for (const year_month_day g : giorni) {
            NomiSondaggio nomi(tipo, "", g);
            for (const OraMinuto quando : ordine_sondaggi()) elenco.aggiungi(nomi.nome(quando));
        }
        for (const year_month_day g : giorni) {
            // A day outside the range gives a null pointer, so this must stop the test before the
            // next line dereferences it.
            ASSERT_NE(elenco.minuti(g), nullptr);
            EXPECT_TRUE(elenco.minuti(g)->all()) << numero(tipo);
        }
        EXPECT_EQ(elenco.minuti(2024y / 12 / 29), nullptr);
        EXPECT_EQ(elenco.minuti(2025y / 1 / 3), nullptr);

        // One name, in lower case: found only where the file system ignores case.
        NomiSondaggio nomi(tipo, "", 2025y / 1 / 1);
        std::string minuscolo = nomi.nome({10, 15});
        for (char& c : minuscolo)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const bool senza_maiuscole : {false, true}) {
            ElencoSondaggi e(tipo, primo, ultimo, senza_maiuscole);
            e.aggiungi(minuscolo);
            const bool uguale = minuscolo == nomi.nome({10, 15});
            EXPECT_EQ(e.minuti(2025y / 1 / 1)->count(), senza_maiuscole || uguale ? 1u : 0u)
                << minuscolo;
            if (senza_maiuscole) {
                // A minute's bit is hour * 60 + minute, so 10:15 is bit 615.
                EXPECT_TRUE(e.minuti(2025y / 1 / 1)->test(10 * 60 + 15));
            }
        }

        // Names no day of the range has: each a name tried, changed in one place.
        ElencoSondaggi vuoto(tipo, primo, ultimo, false);
        // The starting name is itself inside the range, so each altered copy can be refused only
        // for its one change.
        const std::string buono = NomiSondaggio(tipo, "", 2024y / 12 / 31).nome({23, 59});
        // Kind 1 names begin with a two-digit year; the others have a six-character prefix such as
        // "CN12A_" and then four digits. The day's three digits follow the year in both.
        const std::size_t data = tipo == TipoStazione::lettere ? 0 : 6;  // where the year starts
        const std::size_t anno = tipo == TipoStazione::lettere ? 2 : 4;
        std::vector<std::string> altri = {
            buono + "X",
            buono.substr(0, buono.size() - 1),
            "X" + buono,
            buono.substr(0, data) + std::string(anno, '9') +
                buono.substr(data + anno),                                         // a year out
            buono.substr(0, data + anno) + "000" + buono.substr(data + anno + 3),  // day 0
            buono.substr(0, data + anno) + "367" + buono.substr(data + anno + 3),  // day 367
        };
        // 29 December 2024, the day before the range.
        altri.push_back(NomiSondaggio(tipo, "", 2024y / 12 / 29).nome({12, 0}));
        // Minute 60, and hour 24 (or the letter after X).
        std::string minuto = buono;
        // The tens digit of the minute lies two places before the dot for kinds 1 to 3, and four
        // for kinds 4 to 6 because of their trailing 00. Setting it to 6 turns 59 into 69, which
        // no hour has.
        minuto[buono.find('.') -
               (tipo == TipoStazione::lettere || tipo <= TipoStazione::dr34b ? 2 : 4)] = '6';
        altri.push_back(minuto);
        // All the altered names go into one listing, so a single one accepted for a day of the
        // range would set a bit and fail the check below.
        for (const std::string& n : altri) vuoto.aggiungi(n);
        for (const year_month_day g : giorni) EXPECT_TRUE(vuoto.minuti(g)->none()) << numero(tipo);
    }
    // 366 in a leap year is its last day, and no day in another.
    ElencoSondaggi bisestile(TipoStazione::cn12a, 2024y / 12 / 31, 2025y / 1 / 1, false);
    // The two names differ only in the year. The first sets bit 720, noon of 31 December 2024; the
    // second must not spill over onto 1 January 2025.
    bisestile.aggiungi("CN12A_20243661200.TXT");
    bisestile.aggiungi("CN12A_20253661200.TXT");
    EXPECT_TRUE(bisestile.minuti(2024y / 12 / 31)->test(12 * 60));
    EXPECT_TRUE(bisestile.minuti(2025y / 1 / 1)->none());
}

}  // namespace
}  // namespace ftes::curves
