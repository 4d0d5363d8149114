// SPDX-License-Identifier: MIT
// A backfill finds its soundings by one listing of the data folder; a daily run tries each name.
// Both must read the same files in the same order: the archive copies, their tables and index
// entries and what is told of the files passed over are the same, for every kind of station.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archivio/indice.h"
#include "archivio/nomi.h"
#include "curves/stazione.h"
#include "support/cartella_temporanea.h"
#include "support/stazione_di_prova.h"

namespace ftes {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::esegui;

struct Tipo {
    curves::TipoStazione tipo;
    const char* chiave;
};
constexpr Tipo tipi[] = {
    {curves::TipoStazione::lettere, "Arvo"}, {curves::TipoStazione::cn12a, "Cind"},
    {curves::TipoStazione::dr34b, "Dorm"},   {curves::TipoStazione::es056, "Eslo"},
    {curves::TipoStazione::fn078, "Fa_N"},   {curves::TipoStazione::gt90c, "Gurt"},
};

// A station of the kind from 30 December 2024 to 4 January 2025: soundings at minute 00 (tried
// last in its hour), values, "NO" and "N/A"; and what else a data folder holds: a folder by a
// sounding's name, a file too short to hold line 8, a day after the range.
void stazione(const fs::path& cartella, const Tipo& t) {
    fs::create_directories(cartella / "base" / "previous_ftEs_plots");
    test::scrivi_file(cartella / "varnel.ini", "b\r\nbase\\\r\nd\r\ndata\\\r\nw\r\nweb\\\r\n");
    fs::create_directories(cartella / "web");
    std::string riga;
    for (int k = 0; k < 24; ++k) riga += "  5.0";
    test::scrivi_file(cartella / "base" / "012025.txt", "forecast\r\n" + riga + "\r\n");
    const auto sondaggio = [&](year_month_day giorno, int ora, int minuto, std::string_view c) {
        curves::NomiSondaggio nomi(t.tipo, "", giorno);
        test::scrivi_file(cartella / "data" / nomi.nome({ora, minuto}),
                          test::file_sondaggio(t.chiave, c));
        return nomi.nome({ora, minuto});
    };
    fs::create_directories(cartella / "data");
    int n = 0;
    for (sys_days d = sys_days{2024y / 12 / 30}; d <= sys_days{2025y / 1 / 5}; d += days{1}) {
        const year_month_day g{d};
        sondaggio(g, 0, 0, " 3.5");
        sondaggio(g, 7, 15, n % 2 ? "12.0" : " 4.5");
        sondaggio(g, 7, 30, " NO ");
        sondaggio(g, 12, 0, "N/A ");
        sondaggio(g, 23, 59, " 6.1");
        sondaggio(g, 10, ++n % 60, " 8.0");
    }
    const std::string cartella_sondaggio = sondaggio(2025y / 1 / 2, 10, 0, " 1.0");
    fs::remove(cartella / "data" / cartella_sondaggio);
    fs::create_directory(cartella / "data" / cartella_sondaggio);
    const std::string corto = sondaggio(2025y / 1 / 2, 11, 0, " 1.0");
    test::scrivi_file(cartella / "data" / corto, "only\r\nthree\r\nlines\r\n");
#ifdef _WIN32
    // Windows finds a name whatever its case: the listing must as well.
    const std::string nome = sondaggio(2025y / 1 / 3, 13, 45, " 9.9");
    std::string minuscolo = nome;
    for (char& c : minuscolo) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fs::rename(cartella / "data" / nome, cartella / "data" / ("x" + minuscolo));
    fs::rename(cartella / "data" / ("x" + minuscolo), cartella / "data" / minuscolo);
#endif
}

// What the runs wrote of each day of the archive: the copy, its table and its entry's counts.
std::map<std::string, std::string> giorni(const fs::path& stazione) {
    std::map<std::string, std::string> m;
    const fs::path archivio = stazione / "base" / "previous_ftEs_plots";
    for (const auto& f : fs::directory_iterator(archivio)) {
        const std::string n = f.path().filename().string();
        const std::string radice = f.path().stem().string();
        if (radice.size() == 7 && radice.find_first_not_of("0123456789") == std::string::npos &&
            (n.ends_with(".gif") || n.ends_with(".csv"))) {
            m[n] = test::leggi_file(f.path());
        }
    }
    for (const year_month mese : {2024y / December, 2025y / January}) {
        const auto voci = archivio::leggi_indice(
            test::leggi_file(archivio / archivio::nome_file(mese, archivio::FileMese::indice)),
            mese);
        if (!voci) continue;
        for (const archivio::VoceArchivio& v : *voci) {
            m[v.file + " entry"] = std::to_string(v.valori) + " " + std::to_string(v.assenze) +
                                   " " + std::to_string(v.illeggibili) + " " +
                                   (v.previsione ? "forecast" : "none");
        }
    }
    return m;
}

// The lines that tell of a sounding file passed over.
std::multiset<std::string> saltati(const std::string& err) {
    std::multiset<std::string> s;
    std::istringstream righe(test::senza_cr(err));
    for (std::string r; std::getline(righe, r);) {
        if (r.starts_with("ftes-charts: observed values: ")) s.insert(r);
    }
    return s;
}

#ifndef _WIN32
// A data folder crowded with quanti more entries of the station's, each a sounding file of the
// kind's key under a name of no sounding (nome + a number + ".TXT"), links to one file.
void affolla(const fs::path& dati, const Tipo& t, const std::string& nome, std::size_t quanti) {
    const fs::path primo = dati / (nome + "0.TXT");
    test::scrivi_file(primo, test::file_sondaggio(t.chiave, " 2.0"));
    for (std::size_t k = 1; k < quanti; ++k) {
        fs::create_hard_link(primo, dati / (nome + std::to_string(k) + ".TXT"));
    }
}

// How many names the run tried that were not there.
int assenti(const fs::path& strace, const fs::path& cartella, const std::string& argomenti) {
    const fs::path log = cartella / "trace.log";
    std::vector<std::string> a = {"-f", "-o", log.string(), "-e", "trace=open,openat", FTES_BINARY};
    std::istringstream parole(argomenti);
    for (std::string p; parole >> p;) a.push_back(p);
    (void)test::esegui_programma(strace, a, cartella, {"ASAN_OPTIONS=detect_leaks=0"});
    const int n = test::righe_con(test::leggi_file(log), "ENOENT");
    fs::remove(log);
    return n;
}
#endif

TEST(Elenco, ABackfillByListingReadsWhatADailyRunFindsByTryingEachName) {
    for (const Tipo& t : tipi) {
        test::CartellaTemporanea dir;
        const fs::path prova = dir.percorso() / "prova", elenco = dir.percorso() / "elenco";
        stazione(prova, t);
        test::copia_cartella(prova, elenco);
        const test::Esito giornaliera = esegui(prova, "--date 2025-01-04 --verbose");
        const test::Esito recupero = esegui(elenco, "--backfill 2024-12-30..2025-01-04 --verbose");
        EXPECT_EQ(giornaliera.stato, 3) << t.chiave << giornaliera.err;  // the folder, unreadable
        EXPECT_EQ(recupero.stato, 3) << t.chiave << recupero.err;
        const auto attesi = giorni(prova);
        EXPECT_EQ(attesi.size(), 6u * 3) << t.chiave;
        EXPECT_EQ(giorni(elenco), attesi) << t.chiave;
        EXPECT_EQ(saltati(recupero.err), saltati(giornaliera.err)) << t.chiave;
        EXPECT_EQ(saltati(recupero.err).size(), 2u) << t.chiave << recupero.err;
#ifndef _WIN32
        if (const auto strace = test::strace_utilizzabile()) {
            // The daily run tries every name of its six days; the backfill tries none.
            EXPECT_GE(assenti(*strace, prova, "--date 2025-01-04"), 6 * 1440 - 6 * 6);
            EXPECT_LT(assenti(*strace, elenco, "--backfill 2024-12-30..2025-01-04"), 50);
        }
#endif
    }
}

#ifndef _WIN32
TEST(Elenco, ABackfillByListingWritesByteForByteWhatABackfillByTryingEachNameWrites) {
    const auto strace = test::strace_utilizzabile();
    // Three days across a month's and a year's end, the second a leap year's 366th: a folder
    // by a sounding's name and a file too short for line 8 on the last. The same station with
    // more entries than a listing is worth for three days (links to a file of no sounding's
    // name) has each name tried instead.
    // The month's and the year's captions name the station, by default its folder.
    const std::string range = "--backfill 2024-12-31..2025-01-02 --station Prova --verbose";
    for (const Tipo& t : tipi) {
        test::CartellaTemporanea dir;
        const fs::path elenco = dir.percorso() / "elenco", prova = dir.percorso() / "prova";
        stazione(elenco, t);
        test::copia_cartella(elenco, prova);
        affolla(prova / "data", t, "crowd", 3 * 1440 * curves::voci_per_nome_provato + 1);
        const test::Esito a = esegui(elenco, range), b = esegui(prova, range);
        EXPECT_EQ(a.stato, 3) << t.chiave << a.err;  // the folder by a sounding's name
        EXPECT_EQ(b.stato, a.stato) << t.chiave;
        EXPECT_EQ(b.err, a.err) << t.chiave;  // every summary line and every file passed over
        const auto scritti = test::registro(elenco / "base" / "previous_ftEs_plots");
        // Three days' copy and table, two months' and two years' chart, table and index.
        EXPECT_EQ(scritti.size(), 3u * 2 + 2 * 3 + 2 * 2) << t.chiave;
        const auto provati = test::registro(prova / "base" / "previous_ftEs_plots");
        EXPECT_EQ(provati.size(), scritti.size()) << t.chiave;
        for (const auto& [nome, testo] : scritti) {
            const auto f = provati.find(nome);
            EXPECT_TRUE(f != provati.end() && f->second == testo) << t.chiave << " " << nome;
        }
        if (strace) {
            for (const fs::path& p : {elenco, prova}) {
                fs::remove_all(p / "base" / "previous_ftEs_plots");
                fs::create_directory(p / "base" / "previous_ftEs_plots");
            }
            EXPECT_LT(assenti(*strace, elenco, range), 50) << t.chiave;
            EXPECT_GE(assenti(*strace, prova, range), 3 * 1440 - 3 * 6) << t.chiave;
        }
    }
}

TEST(Elenco, AFolderTooLargeToListForTheRangeHasEachNameTried) {
    const auto strace = test::strace_utilizzabile();
    if (!strace) GTEST_SKIP() << "strace is not installed or cannot trace here";
    test::CartellaTemporanea dir;
    const fs::path piccola = dir.percorso() / "piccola", grande = dir.percorso() / "grande";
    stazione(piccola, tipi[1]);
    test::copia_cartella(piccola, grande);
    // A day's backfill lists no more than 8 entries for each of its 1,440 names: more of the
    // station's files than that (by names of no sounding), and each name is tried.
    affolla(grande / "data", tipi[1], "CN12A_other", 1440 * 8 + 10);
    const std::string un_giorno = "--backfill 2025-01-02 --verbose";
    EXPECT_LT(assenti(*strace, piccola, "--backfill 2025-01-02"), 50);
    EXPECT_GE(assenti(*strace, grande, "--backfill 2025-01-02"), 1440 - 10);
    for (const fs::path& p : {piccola, grande}) {
        fs::remove_all(p / "base" / "previous_ftEs_plots");
        fs::create_directory(p / "base" / "previous_ftEs_plots");
    }
    const test::Esito a = esegui(piccola, un_giorno), b = esegui(grande, un_giorno);
    EXPECT_EQ(a.stato, 3);
    EXPECT_EQ(b.stato, a.stato);
    EXPECT_EQ(giorni(grande), giorni(piccola));
    EXPECT_EQ(saltati(b.err), saltati(a.err));
}
#endif

}  // namespace
}  // namespace ftes
