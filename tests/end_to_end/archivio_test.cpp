// SPDX-License-Identifier: MIT
// The archive's own record never lies: its index is read afresh every time a run takes its turn,
// an index that cannot be read is an unreadable input that keeps the month's copies and is made
// again from the archive, a copy gone from the archive goes from its index, the retention
// command removes a day whole, and the table beside a copy always describes that copy.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "archivio/archivio.h"
#include "archivio/nomi.h"
#include "export/nomi_file.h"
#include "platform/calendar.h"
#include "support/stazione_di_prova.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace ftes {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::esegui;

class Archivio : public test::StazioneDiProva {
  protected:
    // Soundings of a day: n values of 4.5 MHz, one every 15 minutes from primo (in minutes of
    // the day).
    void sondaggi(year_month_day giorno, int n, int primo = 0) {
        for (int i = 0; i < n; ++i) {
            const int minuto = primo + 15 * i;
            char nome[64];
            std::snprintf(nome, sizeof nome, "data/CN12A_%s%02d%02d.TXT",
                          archivio::nome_giorno(giorno).c_str(), minuto / 60, minuto % 60);
            dir.scrivi(nome, test::file_sondaggio("Cind", " 4.5"));
        }
    }
    // The January index's entries by day of the month, or nothing when it does not read.
    std::optional<std::map<unsigned, archivio::VoceArchivio>> gennaio() const {
        const auto voci =
            archivio::leggi_indice(test::leggi_file(archivio() / "2025-01.json"), 2025y / January);
        if (!voci) return std::nullopt;
        std::map<unsigned, archivio::VoceArchivio> per_giorno;
        for (const auto& v : *voci) per_giorno[static_cast<unsigned>(v.giorno.day())] = v;
        return per_giorno;
    }
    // Every day's file of the archive folder by name, with its bytes (the index and the month
    // charts left out).
    // The days' copies and tables (yyyyddd.gif, yyyyddd.csv), without the months' and years'.
    std::map<std::string, std::string> copie() const {
        std::map<std::string, std::string> m;
        for (const auto& f : fs::directory_iterator(archivio())) {
            const std::string n = f.path().filename().string();
            const std::string giorno = f.path().stem().string();
            if ((n.ends_with(".gif") || n.ends_with(".csv")) && giorno.size() == 7 &&
                giorno.find_first_not_of("0123456789") == std::string::npos)
                m[n] = test::leggi_file(f.path());
        }
        return m;
    }
};

#ifndef _WIN32

TEST_F(Archivio, ABackfillReadsTheIndexAgainEachTimeItTakesItsTurn) {
    // A morning run charts 30 January with 26 values; in the afternoon the whole day is there.
    sondaggi(2025y / 1 / 30, 26);
    ASSERT_EQ(esegui(dir.percorso(), "--date 2025-01-30").stato, 0);
    ASSERT_EQ(gennaio()->at(30).valori, 26);
    sondaggi(2025y / 1 / 30, 30, 26 * 15);
    // A backfill of the month that, after its first day, waits a while without its turn; the
    // daily run of the full day gets in then.
    test::Esito recupero;
    std::thread lungo([&] {
        recupero = test::esegui_programma(
            FTES_BINARY, {"--backfill", "2025-01-01..2025-01-29"}, dir.percorso(),
            {"LD_PRELOAD=" FTES_INTERRUTTORE, "FTES_PAUSA=.ftes-charts.lock:800",
             "ASAN_OPTIONS=verify_asan_link_order=0"});
    });
    while (!fs::exists(archivio() / "2025001.gif")) std::this_thread::sleep_for(2ms);
    const test::Esito giornaliera = esegui(dir.percorso(), "--date 2025-01-30 --wait 5");
    lungo.join();
    ASSERT_EQ(giornaliera.stato, 0) << giornaliera.err;
    ASSERT_EQ(recupero.stato, 0) << recupero.err;
    // The index tells what the copy holds, and every day of the backfill besides.
    const auto voci = gennaio();
    ASSERT_TRUE(voci);
    EXPECT_EQ(voci->size(), 30u);
    EXPECT_EQ(voci->at(30).valori, 56);
    // So a thinner run later keeps the full copy.
    for (int i = 0; i < 30; ++i) {
        char nome[64];
        std::snprintf(nome, sizeof nome, "CN12A_2025030%02d%02d.TXT", (390 + 15 * i) / 60,
                      (390 + 15 * i) % 60);
        fs::remove(dir.percorso() / "data" / nome);
    }
    const auto copia = test::leggi_file(archivio() / "2025030.gif");
    const test::Esito magra = esegui(dir.percorso(), "--date 2025-01-30 --verbose");
    EXPECT_NE(magra.err.find("archive copy kept (56 values in the copy, 26 now)"),
              std::string::npos)
        << magra.err;
    EXPECT_EQ(test::leggi_file(archivio() / "2025030.gif"), copia);
}

#endif

TEST_F(Archivio, TwoBackfillsOfOneMonthAtOnceLeaveEveryDayInItsIndex) {
    test::Esito primo, secondo;
    std::thread a([&] { primo = esegui(dir.percorso(), "--backfill 2025-01-01..2025-01-15"); });
    secondo = esegui(dir.percorso(), "--backfill 2025-01-16..2025-01-30");
    a.join();
    ASSERT_EQ(primo.stato, 0) << primo.err;
    ASSERT_EQ(secondo.stato, 0) << secondo.err;
    EXPECT_EQ(copie().size(), 60u);
    ASSERT_TRUE(gennaio());
    EXPECT_EQ(gennaio()->size(), 30u);
}

TEST_F(Archivio, AnIndexThereButUnreadableKeepsTheMonthAndIsMadeAgainFromTheArchive) {
    // Twenty days of January archived, five of them with values.
    for (unsigned g = 15; g <= 19; ++g) sondaggi(2025y / 1 / day{g}, 4 + static_cast<int>(g));
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2025-01-01..2025-01-20").stato, 0);
    const auto voci_prima = *gennaio();
    ASSERT_EQ(voci_prima.size(), 20u);
    const std::string indice = test::leggi_file(archivio() / "2025-01.json");
    const auto copie_prima = copie();
    // A fuller day 20 now, which a readable index would let replace its copy.
    sondaggi(2025y / 1 / 20, 12);

    std::string su_una_riga = indice;
    std::erase(su_una_riga, '\n');
    std::string rientrata = indice;
    for (std::size_t at = 0; (at = rientrata.find(", \"", at)) != std::string::npos; at += 4) {
        rientrata.replace(at, 2, ",\n      ");
    }
    std::string dicembre = indice;
    dicembre.replace(dicembre.find("2025-01"), 7, "2024-12");
    struct Caso {
        const char* cosa;
        std::function<void(const fs::path&)> guasta;
        bool leggibile;
        const char* perche;  // in the stderr line
    };
    const Caso casi[] = {
        {"pretty-printed", [&](const fs::path& p) { test::scrivi_file(p, rientrata); }, true, ""},
        {"on one line", [&](const fs::path& p) { test::scrivi_file(p, su_una_riga); }, true, ""},
        {"truncated", [&](const fs::path& p) { test::scrivi_file(p, indice.substr(0, 700)); },
         false, "not JSON"},
        {"another month's", [&](const fs::path& p) { test::scrivi_file(p, dicembre); }, false,
         "the index of another month"},
        {"over 256 KiB",
         [&](const fs::path& p) {
             test::scrivi_file(
                 p, indice.substr(0, indice.size() - 3) + std::string(300 * 1024, ' ') + "]}\n");
         },
         false, "larger than"},
#ifndef _WIN32
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false,
         "not a regular"},
        {"a link",
         [&](const fs::path& p) {
             test::scrivi_file(dir.percorso() / "elsewhere.json", indice);
             fs::create_symlink(dir.percorso() / "elsewhere.json", p);
         },
         false, "a link"},
#endif
    };
    for (const Caso& c : casi) {
        const fs::path p = archivio() / "2025-01.json";
        fs::remove_all(p);
        c.guasta(p);
        const test::Esito e = esegui(dir.percorso(), "--date 2025-01-20");
        if (c.leggibile) {
            EXPECT_EQ(e.stato, 0) << c.cosa << e.err;
            EXPECT_EQ(gennaio()->size(), 20u) << c.cosa;
            // The fuller day replaced its copy: put the archive back for the next case.
            for (const auto& [nome, byte] : copie_prima) test::scrivi_file(archivio() / nome, byte);
            continue;
        }
        EXPECT_EQ(e.stato, 3) << c.cosa << e.err;
        const std::string err = test::senza_cr(e.err);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.cosa << err;
        EXPECT_NE(err.find("2025-01.json: cannot read: "), std::string::npos) << c.cosa << err;
        EXPECT_NE(err.find(c.perche), std::string::npos) << c.cosa << err;
        // Every copy of the month as it was, and the index made again from their tables.
        EXPECT_EQ(copie(), copie_prima) << c.cosa;
        const auto rifatto = gennaio();
        ASSERT_TRUE(rifatto) << c.cosa;
        ASSERT_EQ(rifatto->size(), 20u) << c.cosa;
        for (const auto& [g, v] : voci_prima) {
            EXPECT_EQ(rifatto->at(g).valori, v.valori) << c.cosa << " day " << g;
            EXPECT_EQ(rifatto->at(g).assenze, v.assenze) << c.cosa << " day " << g;
            EXPECT_EQ(rifatto->at(g).previsione, v.previsione) << c.cosa << " day " << g;
        }
        fs::remove(dir.percorso() / "elsewhere.json");
    }
}

TEST_F(Archivio, ACopyGoneFromTheArchiveGoesFromItsIndexAndTheRetentionRemovesDaysWhole) {
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-11-20..2025-01-05").stato, 0);
    // An operator's find -delete takes two copies of November.
    fs::remove(archivio() / "2024330.gif");
    fs::remove(archivio() / "2024331.gif");
    const test::Esito e = esegui(dir.percorso(), "--date 2025-01-05 --verbose");
    EXPECT_EQ(e.stato, 0) << e.err;
    EXPECT_NE(e.err.find("2024330.gif is gone from the archive: its entry is dropped"),
              std::string::npos)
        << e.err;
    const auto novembre =
        archivio::leggi_indice(test::leggi_file(archivio() / "2024-11.json"), 2024y / November);
    ASSERT_TRUE(novembre);
    EXPECT_EQ(novembre->size(), 9u);

    // The retention command: no day the charts of today show, and the days before it go whole.
    const auto oggi = platform::local_today();
    ASSERT_TRUE(oggi);
    const test::Esito troppo =
        esegui(dir.percorso(), "--forget-before " + platform::iso_date(*oggi));
    EXPECT_EQ(troppo.stato, 2);
    EXPECT_NE(troppo.err.find("would remove days the charts show"), std::string::npos)
        << troppo.err;
    const test::Esito dimentica = esegui(dir.percorso(), "--forget-before 2024-12-01");
    EXPECT_EQ(dimentica.stato, 0) << dimentica.err;
    // Eleven November days: nine copies with their tables, two tables whose copies were gone.
    EXPECT_EQ(test::senza_cr(dimentica.out),
              "ftes-charts: 11 days before 2024-12-01 removed from the archive\n");
    for (const auto& [nome, byte] : copie()) {
        const auto n = archivio::leggi_nome(nome);
        const auto g = n ? std::optional(n->giorno) : std::nullopt;
        ASSERT_TRUE(g) << nome;
        EXPECT_GE(sys_days{*g}, sys_days{2024y / 12 / 1}) << nome;
    }
    EXPECT_FALSE(fs::exists(archivio() / "2024-11.json"));
    const auto dicembre =
        archivio::leggi_indice(test::leggi_file(archivio() / "2024-12.json"), 2024y / December);
    ASSERT_TRUE(dicembre);
    EXPECT_EQ(dicembre->size(), 31u);
}

#ifndef _WIN32

TEST_F(Archivio, TheTableBesideACopyAlwaysDescribesThatCopy) {
    ASSERT_EQ(esegui(dir.percorso(), "--date 2025-01-05").stato, 0);
    const auto prima = copie();
    const auto voci_prima = *gennaio();
    sondaggi(2025y / 1 / 5, 8, 600);
    // A table that cannot be written: the copy, its table and its entry stay as they were.
    const test::Esito pieno = test::esegui_programma(
        FTES_BINARY, {"--date", "2025-01-05"}, dir.percorso(),
        {"LD_PRELOAD=" FTES_INTERRUTTORE, "FTES_GUASTO=write:.2025005.csv.:28",
         "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_EQ(pieno.stato, 1) << pieno.err;
    const std::string err = test::senza_cr(pieno.err);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("archive table: cannot write: " + test::testo_errore_sistema(28)),
              std::string::npos)
        << err;
    EXPECT_EQ(copie(), prima);
    EXPECT_EQ(gennaio()->at(5), voci_prima.at(5));
    EXPECT_FALSE(fs::exists(archivio() / ".2025005.journal"));

    // A table that cannot be put in place after its copy: the next run puts it there.
    const test::Esito rinomina =
        test::esegui_programma(FTES_BINARY, {"--date", "2025-01-05"}, dir.percorso(),
                               {"LD_PRELOAD=" FTES_INTERRUTTORE, "FTES_GUASTO=rename:2025005.csv:5",
                                "ASAN_OPTIONS=verify_asan_link_order=0"});
    EXPECT_EQ(rinomina.stato, 1) << rinomina.err;
    EXPECT_TRUE(fs::exists(archivio() / ".2025005.journal"));
    EXPECT_NE(copie().at("2025005.gif"), prima.at("2025005.gif"));
    const test::Esito dopo = esegui(dir.percorso(), "--backfill 2025-01-01 --verbose");
    EXPECT_EQ(dopo.stato, 0) << dopo.err;
    EXPECT_NE(dopo.err.find("its table and index entry now match the new copy"), std::string::npos)
        << dopo.err;
    EXPECT_FALSE(fs::exists(archivio() / ".2025005.journal"));
    // What a clean run of the same day leaves.
    test::CartellaTemporanea pulita;
    test::copia_cartella(dir.percorso(), pulita.percorso());
    fs::remove_all(pulita.percorso() / "base" / "previous_ftEs_plots");
    fs::create_directories(pulita.percorso() / "base" / "previous_ftEs_plots");
    ASSERT_EQ(esegui(pulita.percorso(), "--date 2025-01-05").stato, 0);
    EXPECT_EQ(copie().at("2025005.csv"),
              test::leggi_file(pulita.percorso() / "base" / "previous_ftEs_plots" / "2025005.csv"));
    EXPECT_EQ(gennaio()->at(5).valori, 10);
}

#endif

}  // namespace
}  // namespace ftes
