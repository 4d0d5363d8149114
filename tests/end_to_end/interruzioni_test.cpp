// SPDX-License-Identifier: MIT
// Runs that end at the worst moment and a power cut's view of the disk: every published chart
// stays whole, the next run tidies up what a killed one left, and the archive is flushed before
// and after its rename. Linux only: the run is observed with strace and killed by a small
// library loaded into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archivio/archivio.h"
#include "archivio/nomi.h"
#include "reports/manifesto.h"
#include "support/stazione_di_prova.h"

namespace ftes {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using test::esegui;

struct Giorno;

class Interruzioni : public test::StazioneDiProva {
  protected:
    // Each day of the archive by its name (yyyyddd): its copy, its table and its index entry.
    std::map<std::string, struct Giorno> giorni() const;
    // The entries of the archive's index of both months, by their copy's name.
    std::map<std::string, archivio::VoceArchivio> voci() const {
        using namespace std::chrono;
        std::map<std::string, archivio::VoceArchivio> tutte;
        for (const year_month mese : {2024y / December, 2025y / January}) {
            const auto lette = archivio::leggi_indice(
                test::leggi_file(archivio() /
                                 archivio::nome_file(mese, archivio::FileMese::indice)),
                mese);
            if (!lette) continue;
            for (const archivio::VoceArchivio& v : *lette) tutte[v.file] = v;
        }
        return tutte;
    }
    // New soundings on each of the six days and December's forecast: every chart changes.
    void nuovi_dati() {
        for (const char* giorno :
             {"2024366", "2025001", "2025002", "2025003", "2025004", "2025005"}) {
            dir.scrivi(std::string("data/CN12A_") + giorno + "1000.TXT",
                       test::file_sondaggio("Cind", " 9.0"));
        }
        std::string riga;
        for (int k = 0; k < 24; ++k) riga += "  3.0";
        dir.scrivi("base/122024.txt", "forecast\r\n" + riga + "\r\n");
    }
};

// One day of the archive as it stands: its copy, its table and its index entry.
struct Giorno {
    std::string gif, csv;
    std::optional<archivio::VoceArchivio> voce;
};

std::map<std::string, Giorno> Interruzioni::giorni() const {
    const auto indice = voci();
    std::map<std::string, Giorno> m;
    for (const auto& f : fs::directory_iterator(archivio())) {
        const std::string n = f.path().filename().string();
        // The month charts and the year maps: mesi().
        if (!n.ends_with(".gif") || f.path().stem().string().size() != 7 || n[4] == '-') continue;
        Giorno g{test::leggi_file(f.path()),
                 test::leggi_file(archivio() / (n.substr(0, 7) + ".csv")), std::nullopt};
        if (const auto v = indice.find(n); v != indice.end()) g.voce = v->second;
        m[n.substr(0, 7)] = std::move(g);
    }
    return m;
}

TEST_F(Interruzioni, TheArchiveIsOnTheDiskBeforeItsRenameAndItsFolderRightAfter) {
    const auto strace = test::strace_utilizzabile();
    if (!strace) GTEST_SKIP() << "strace is not installed or cannot trace here";
    const fs::path log = dir.percorso() / "trace.log";
    const auto e =
        test::esegui_programma(*strace,
                               {"-o", log.string(), "-e",
                                "trace=open,openat,fdatasync,fsync,rename,renameat,renameat2,close",
                                FTES_BINARY, "--date", "2025-01-05"},
                               // LeakSanitizer cannot work under ptrace.
                               dir.percorso(), {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(e.stato, 0) << e.err;

    // The calls as events on paths: each descriptor stands for the path it was opened on.
    // strace writes one call a line: name(arguments) = result.
    std::map<std::string, std::string> aperti;
    std::vector<std::string> eventi;
    std::istringstream righe(test::leggi_file(log));
    for (std::string r; std::getline(righe, r);) {
        const std::size_t parentesi = r.find('('), uguale = r.rfind(" = ");
        if (parentesi == std::string::npos || uguale == std::string::npos) continue;
        const std::string nome = r.substr(0, parentesi), esito = r.substr(uguale + 3);
        const std::size_t virgolette = r.find('"');
        const std::string primo =
            virgolette == std::string::npos
                ? std::string()
                : r.substr(virgolette + 1, r.find('"', virgolette + 1) - virgolette - 1);
        if (nome == "open" || nome == "openat") {
            if (!esito.starts_with("-")) aperti[esito] = primo;
        } else if ((nome == "fdatasync" || nome == "fsync") && esito == "0") {
            eventi.push_back(nome + " " +
                             aperti[r.substr(parentesi + 1, r.find(')') - parentesi - 1)]);
        } else if (nome.starts_with("rename") && esito == "0") {
            const std::size_t terza = r.find('"', r.find('"', virgolette + 1) + 1);
            // A temporary's name carries its run's mark: ".NAME.MARK.tmp" is told as ".NAME".
            std::string da = primo;
            if (da.ends_with(".tmp")) da.resize(da.size() - 4 - 17);
            eventi.push_back("rename " + da + " " +
                             r.substr(terza + 1, r.find('"', terza + 1) - terza - 1));
        }
    }
    const auto temporaneo = [](const std::string& ev) {
        // "fdatasync base/x/.NAME.MARK.tmp" as "fdatasync base/x/.NAME"
        return ev.ends_with(".tmp") ? ev.substr(0, ev.size() - 4 - 17) : ev;
    };
    const std::string cartella = "base/previous_ftEs_plots/";
    for (const char* giorno : {"2024366", "2025001", "2025002", "2025003", "2025004", "2025005"}) {
        const std::string gif = cartella + giorno + ".gif";
        const std::string temp = cartella + "." + giorno + ".gif";
        const auto dove = std::find(eventi.begin(), eventi.end(), "rename " + temp + " " + gif);
        ASSERT_NE(dove, eventi.end()) << gif;
        ASSERT_NE(dove, eventi.begin());
        EXPECT_EQ(temporaneo(*(dove - 1)), "fdatasync " + temp) << gif;
        ASSERT_NE(dove + 1, eventi.end());
        EXPECT_EQ(*(dove + 1), "fsync " + cartella) << gif;
        // Its entry in the archive's index is on the disk before it: flushed, renamed, and its
        // folder flushed.
        const std::string indice = cartella + (giorno[3] == '4' ? "2024-12" : "2025-01") + ".json";
        ASSERT_GE(dove - eventi.begin(), 4);
        EXPECT_EQ(*(dove - 2), "fsync " + cartella) << gif;
        EXPECT_EQ(*(dove - 3),
                  "rename " + cartella + "." + indice.substr(cartella.size()) + " " + indice)
            << gif;
        EXPECT_EQ(temporaneo(*(dove - 4)),
                  "fdatasync " + cartella + "." + indice.substr(cartella.size()))
            << gif;
    }
    // The month charts and the year maps and their tables, each flushed before its rename and its
    // folder after.
    for (const char* mese : {"2024-12.gif", "2024-12.csv", "2025-01.gif", "2025-01.csv", "2024.gif",
                             "2024.csv", "2025.gif", "2025.csv"}) {
        const std::string file = cartella + mese;
        const auto dove =
            std::find(eventi.begin(), eventi.end(), "rename " + cartella + "." + mese + " " + file);
        ASSERT_NE(dove, eventi.end()) << file;
        ASSERT_NE(dove, eventi.begin());
        EXPECT_EQ(temporaneo(*(dove - 1)), "fdatasync " + cartella + "." + mese) << file;
        ASSERT_NE(dove + 1, eventi.end());
        EXPECT_EQ(*(dove + 1), "fsync " + cartella) << file;
    }
    // The current charts are rewritten by every run and not flushed: the six copies and the six
    // writes of their index are, and the two months' and two years' charts and tables.
    EXPECT_EQ(std::count_if(eventi.begin(), eventi.end(),
                            [](const std::string& ev) { return ev.starts_with("fdatasync"); }),
              12 + 4 + 4);
}

TEST_F(Interruzioni, AKillAtAnyMomentLeavesEveryChartWholeAndTheRecordInAgreement) {
    // Each kind of run is killed at points across it, on a station whose charts it changes; the
    // next run, of the same kind, ends what it left.
    struct Corsa {
        const char* cosa;
        std::vector<std::string> argomenti;
        int rinomine, scritture, rimozioni, flush;
    };
    const Corsa corse[] = {
        // Six current charts; six archive copies each with its journal, index and table; the
        // chart, table and index of each of their two months and the map and table of each of
        // their two years, each month and year marked while it is to be drawn again. A backfill
        // writes each month's index once, at the month's end, the journals kept till then.
        {"a daily run", {"--date", "2025-01-05"}, 40, 50, 20, 20},
        {"a backfill", {"--backfill", "2024-12-30..2025-01-05"}, 30, 41, 21, 16},
    };
    test::CartellaTemporanea iniziale;
    test::copia_cartella(dir.percorso(), iniziale.percorso());
    for (const Corsa& c : corse) {
        fs::remove_all(dir.percorso());
        test::copia_cartella(iniziale.percorso(), dir.percorso());
        test::CartellaTemporanea copie;
        const fs::path modello = copie.percorso() / "modello";
        // The archive as an earlier run left it, and the station's new data.
        ASSERT_EQ(test::esegui_programma(FTES_BINARY, c.argomenti, dir.percorso()).stato, 0);
        const auto vecchi = giorni();
        const auto mesi_vecchi = mesi();
        nuovi_dati();
        test::copia_cartella(dir.percorso(), modello);
        ASSERT_EQ(test::esegui_programma(FTES_BINARY, c.argomenti, dir.percorso()).stato, 0);
        const auto nuovi = giorni();
        const auto mesi_nuovi = mesi();
        const auto grafici_nuovi = pubblicati();

        std::vector<std::string> punti;
        const auto da_uno_a = [&](const char* f, int n) {
            for (int k = 1; k <= n; ++k) punti.push_back(std::string(f) + ":" + std::to_string(k));
        };
        da_uno_a("rename", c.rinomine);
        da_uno_a("write", c.scritture);
        da_uno_a("unlink", c.rimozioni);
        da_uno_a("fdatasync", c.flush);
        da_uno_a("fsync", c.flush);
        da_uno_a("flock", 12);
        for (int n : {1, 2, 3, 5, 8, 13, 1500, 4500, 7500, 8660, 8700}) {
            punti.push_back("open:" + std::to_string(n));
        }
        int uccisi = 0;
        for (const std::string& punto : punti) {
            fs::remove_all(dir.percorso());
            test::copia_cartella(modello, dir.percorso());
            std::vector<std::string> ambiente = {"LD_PRELOAD=" FTES_INTERRUTTORE,
                                                 "FTES_UCCIDI=" + punto,
                                                 "ASAN_OPTIONS=verify_asan_link_order=0"};
            const auto e =
                test::esegui_programma(FTES_BINARY, c.argomenti, dir.percorso(), ambiente);
            uccisi += e.stato == -1;
            const std::string dove = std::string(c.cosa) + " killed at " + punto;
            // Every chart whole, and every day's copy, table and entry of one drawing, but the
            // day whose journal the next run ends.
            for (const auto& [nome, g] : giorni()) {
                const Giorno& v = vecchi.at(nome);
                const Giorno& n = nuovi.at(nome);
                ASSERT_TRUE(g.gif == v.gif || g.gif == n.gif) << dove << ": " << nome;
                if (fs::exists(archivio() / ("." + nome + ".journal"))) continue;
                const Giorno& atteso = g.gif == v.gif ? v : n;
                EXPECT_EQ(g.csv, atteso.csv) << dove << ": the table of " << nome;
                ASSERT_TRUE(g.voce && atteso.voce) << dove << ": " << nome;
                EXPECT_EQ(g.voce->valori, atteso.voce->valori) << dove << ": " << nome;
                EXPECT_EQ(g.voce->assenze, atteso.voce->assenze) << dove << ": " << nome;
            }
            // A month's chart and its table are each whole: as before or as drawn anew.
            for (const auto& [nome, byte] : mesi()) {
                EXPECT_TRUE(byte == mesi_vecchi.at(nome) || byte == mesi_nuovi.at(nome))
                    << dove << ": " << nome;
            }
            const auto e2 = test::esegui_programma(FTES_BINARY, c.argomenti, dir.percorso());
            EXPECT_EQ(e2.stato, 0) << dove << e2.err;
            EXPECT_EQ(pubblicati(), grafici_nuovi) << "after " << dove;
            EXPECT_EQ(mesi(), mesi_nuovi) << "after " << dove;
            for (const auto& [nome, g] : giorni()) {
                EXPECT_EQ(g.csv, nuovi.at(nome).csv) << "after " << dove << ": " << nome;
                EXPECT_EQ(g.voce->valori, nuovi.at(nome).voce->valori) << "after " << dove;
            }
            EXPECT_EQ(avanzi(), std::set<std::string>{}) << "after " << dove;
        }
        EXPECT_GT(uccisi, static_cast<int>(punti.size()) * 3 / 4) << c.cosa;
    }
}

TEST_F(Interruzioni, ThePageNeverNamesADayItsChartsDoNotShow) {
    // The charts of the 4th in place, with their manifest; the killed run charts the 5th.
    ASSERT_EQ(esegui(dir.percorso(), "--date 2025-01-04 --manifest").stato, 0);
    const auto del_quattro = pubblicati();
    test::CartellaTemporanea copie;
    const fs::path modello = copie.percorso() / "modello";
    test::copia_cartella(dir.percorso(), modello);
    ASSERT_EQ(esegui(dir.percorso(), "--date 2025-01-05 --manifest").stato, 0);
    const auto del_cinque = pubblicati();
    int uccisi = 0, senza = 0;
    for (const char* f : {"rename", "unlink", "write", "open"}) {
        for (int n = 1; n <= (std::string(f) == "open" ? 80 : 40);
             n += (std::string(f) == "open" ? 7 : 1)) {
            const std::string punto = std::string(f) + ":" + std::to_string(n);
            fs::remove_all(dir.percorso());
            test::copia_cartella(modello, dir.percorso());
            const auto e = test::esegui_programma(
                FTES_BINARY, {"--date", "2025-01-05", "--manifest"}, dir.percorso(),
                {"LD_PRELOAD=" FTES_INTERRUTTORE, "FTES_UCCIDI=" + punto,
                 "ASAN_OPTIONS=verify_asan_link_order=0"});
            if (e.stato != -1) continue;
            ++uccisi;
            const std::string manifesto = test::leggi_file(web() / "plotftEs.json");
            if (manifesto.empty()) {
                ++senza;
                continue;
            }
            // A manifest there names, for each slot, the day of the chart in place.
            const auto mostrati = reports::giorni_mostrati(manifesto);
            for (int slot = 1; slot <= 6; ++slot) {
                const std::string nome = "web/plotftEs" + std::to_string(slot) + ".gif";
                const auto giorno = mostrati[static_cast<std::size_t>(slot - 1)];
                ASSERT_TRUE(giorno) << punto;
                const auto& attesi =
                    *giorno == std::chrono::year_month_day{std::chrono::sys_days{2025y / 1 / 4} -
                                                           std::chrono::days{6 - slot}}
                        ? del_quattro
                        : del_cinque;
                EXPECT_EQ(test::leggi_file(dir.percorso() / nome), attesi.at(nome))
                    << "killed at " << punto << ": the manifest names another day for " << nome;
            }
        }
    }
    EXPECT_GT(uccisi, 40);
    EXPECT_GT(senza, 0);
}

TEST_F(Interruzioni, AnAllocationThatFailsAnywhereIsNeverTakenForSuccess) {
#ifdef FTES_SANITIZE
    GTEST_SKIP() << "the sanitizers' allocator cannot be stood in for";
#endif
    // A station whose December index is full, and new data for every chart.
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-12-01..2025-01-04").stato, 0);
    nuovi_dati();
    test::CartellaTemporanea copie;
    const fs::path modello = copie.percorso() / "modello";
    test::copia_cartella(dir.percorso(), modello);
    const struct {
        const char* cosa;
        std::vector<std::string> argomenti;
    } corse[] = {
        {"a daily run", {"--date", "2025-01-05", "--manifest"}},
        {"a backfill", {"--backfill", "2024-12-25..2025-01-02"}},
        {"a retention", {"--forget-before", "2024-12-20"}},
    };
    for (const auto& c : corse) {
        // What a clean run leaves, and how many allocations it makes.
        fs::remove_all(dir.percorso());
        test::copia_cartella(modello, dir.percorso());
        const fs::path conta = copie.percorso() / "allocations";
        const auto pulita = test::esegui_programma(
            FTES_BINARY, c.argomenti, dir.percorso(),
            {"LD_PRELOAD=" FTES_MALLOC_GUASTO, "FTES_MALLOC_CONTA=" + conta.string()});
        ASSERT_EQ(pulita.stato, 0) << c.cosa << pulita.err;
        const auto registro_atteso = registro();
        const auto grafici_attesi = pubblicati();
        const long allocazioni = std::stol(test::leggi_file(conta));
        ASSERT_GT(allocazioni, 100) << c.cosa;
        // The N-th allocation fails, for N on a stride through the whole run: the run draws
        // around it or says it failed, never takes it for success, and never aborts; one normal
        // run after it leaves the record as a clean run does.
        const long passo = std::max(1L, allocazioni / 120);
        int prove = 0, riuscite = 0;
        for (long n = 1; n <= allocazioni + 1; n += passo) {
            fs::remove_all(dir.percorso());
            test::copia_cartella(modello, dir.percorso());
            const std::string dove = std::string(c.cosa) + ", allocation " + std::to_string(n);
            const auto e = test::esegui_programma(
                FTES_BINARY, c.argomenti, dir.percorso(),
                {"LD_PRELOAD=" FTES_MALLOC_GUASTO, "FTES_MALLOC_N=" + std::to_string(n)});
            ++prove;
            ASSERT_FALSE(e.interrotto) << dove;
            ASSERT_TRUE(e.stato == 0 || e.stato == 1 || e.stato == 3)
                << dove << " failing ended the run with " << e.stato << ": " << e.err;
            if (e.stato != 0) {
                EXPECT_FALSE(test::senza_cr(e.err).empty()) << dove;
            } else {
                ++riuscite;
                EXPECT_EQ(pubblicati(), grafici_attesi) << dove << " failing, the run ended with 0";
                EXPECT_EQ(registro(), registro_atteso) << dove << " failing, the run ended with 0";
            }
            const auto di_nuovo = test::esegui_programma(FTES_BINARY, c.argomenti, dir.percorso());
            EXPECT_EQ(di_nuovo.stato, 0) << "after " << dove << ": " << di_nuovo.err;
            EXPECT_EQ(pubblicati(), grafici_attesi) << "after " << dove;
            EXPECT_EQ(registro(), registro_atteso) << "after " << dove;
            EXPECT_TRUE(avanzi().empty()) << "after " << dove;
        }
        EXPECT_GT(prove, 100) << c.cosa;
        EXPECT_GT(riuscite, 0) << c.cosa;  // the last is past the run's allocations
    }
}

TEST_F(Interruzioni, AKilledRetentionIsFinishedByTheNextRunOfAnyKind) {
    // An archive from November, whose three days the retention empties, to January; December is
    // cut in two.
    ASSERT_EQ(esegui(dir.percorso(), "--backfill 2024-11-28..2025-01-05").stato, 0);
    test::CartellaTemporanea copie;
    const fs::path modello = copie.percorso() / "modello";
    test::copia_cartella(dir.percorso(), modello);
    const std::vector<std::string> dimentica = {"--forget-before", "2024-12-20"};
    const struct {
        const char* cosa;
        std::vector<std::string> argomenti;
    } seguiti[] = {
        {"the retention again", dimentica},
        {"a daily run", {"--date", "2025-01-05"}},
        {"a backfill", {"--backfill", "2025-01-02"}},
    };
    // What each leaves after the retention ran whole, and where none ran.
    std::vector<std::map<std::string, std::string>> con, senza;
    for (const auto& s : seguiti) {
        for (const bool dimenticato : {true, false}) {
            fs::remove_all(dir.percorso());
            test::copia_cartella(modello, dir.percorso());
            if (dimenticato) {
                ASSERT_EQ(test::esegui_programma(FTES_BINARY, dimentica, dir.percorso()).stato, 0);
            }
            ASSERT_EQ(test::esegui_programma(FTES_BINARY, s.argomenti, dir.percorso()).stato, 0);
            (dimenticato ? con : senza).push_back(registro());
        }
    }
    ASSERT_FALSE(con[1].count("2024-11.gif"));
    int uccisi = 0, i = 0;
    for (const char* chiamata : {"rename", "unlink", "write", "fsync", "fdatasync", "open"}) {
        for (int n = 1;; ++n) {
            fs::remove_all(dir.percorso());
            test::copia_cartella(modello, dir.percorso());
            const std::string punto = std::string(chiamata) + ":" + std::to_string(n);
            const auto e =
                test::esegui_programma(FTES_BINARY, dimentica, dir.percorso(),
                                       {"LD_PRELOAD=" FTES_INTERRUTTORE, "FTES_UCCIDI=" + punto,
                                        "ASAN_OPTIONS=verify_asan_link_order=0"});
            if (e.stato != -1) break;  // past the run's last call of its kind
            ++uccisi;
            const bool iniziata = fs::exists(archivio() / ".forget-before-2024-12-20");
            const std::size_t k = static_cast<std::size_t>(i++) % std::size(seguiti);
            const auto dopo =
                test::esegui_programma(FTES_BINARY, seguiti[k].argomenti, dir.percorso());
            const std::string dove = "killed at " + punto + ", then " + seguiti[k].cosa;
            EXPECT_EQ(dopo.stato, 0) << dove << ": " << dopo.err;
            const auto r = registro();
            EXPECT_TRUE(r == con[k] || (!iniziata && r == senza[k])) << dove;
            EXPECT_TRUE(avanzi().empty()) << dove << ": " << ::testing::PrintToString(avanzi());
        }
    }
    EXPECT_GT(uccisi, 60);
}

TEST_F(Interruzioni, WhatAKilledBackfillLeftIsSweptOrEndedByTheNextRunThatWritesThere) {
    // Killed just before the archive copy of its third day takes its name (each day's journal
    // is renamed into place before its copy, and its table after it; the month's index waits
    // for the end of the month, each day's journal with it).
    const auto e = test::esegui_programma(FTES_BINARY, {"--backfill", "2017-05-20..2017-05-25"},
                                          dir.percorso(),
                                          {"LD_PRELOAD=" FTES_INTERRUTTORE, "FTES_UCCIDI=rename:8",
                                           "ASAN_OPTIONS=verify_asan_link_order=0"});
    ASSERT_EQ(e.stato, -1);
    const std::set<std::string> lasciati = avanzi();
    const std::vector<std::string> rimasti(lasciati.begin(), lasciati.end());
    ASSERT_EQ(rimasti.size(), 8u) << ::testing::PrintToString(rimasti);
    EXPECT_EQ(rimasti[0], ".2017-05.redraw");   // May's chart is not yet drawn again,
    EXPECT_EQ(rimasti[1], ".2017.redraw");      // nor the map of its year
    EXPECT_EQ(rimasti[2], ".2017140.journal");  // the two days done wait for the index
    EXPECT_EQ(rimasti[3], ".2017141.journal");
    EXPECT_TRUE(rimasti[4].starts_with(".2017142.csv.") && rimasti[4].ends_with(".tmp"));
    EXPECT_TRUE(rimasti[5].starts_with(".2017142.gif.") && rimasti[5].ends_with(".tmp"));
    EXPECT_EQ(rimasti[6], ".2017142.journal");
    EXPECT_TRUE(rimasti[7].starts_with("grafico6.") && rimasti[7].ends_with(".bmp"));
    EXPECT_FALSE(fs::exists(archivio() / "2017-05.json"));
    // No daily run ever writes those days again; it ends their writing all the same: the two
    // copies in place go into the index, the copy that never came does not, and the
    // temporaries go.
    const auto giornaliera = esegui(dir.percorso(), "--date 2025-01-05 --verbose");
    EXPECT_EQ(giornaliera.stato, 0) << giornaliera.err;
    EXPECT_EQ(avanzi(), std::set<std::string>{});
    EXPECT_NE(giornaliera.err.find("2 temporary files left by a stopped run removed"),
              std::string::npos)
        << giornaliera.err;
    EXPECT_NE(giornaliera.err.find("the archive copy of 22/05/2017 was being written by a stopped "
                                   "run: the copy is the old one"),
              std::string::npos)
        << giornaliera.err;
    EXPECT_NE(giornaliera.err.find("the archive copy of 21/05/2017 was being written by a stopped "
                                   "run: its table and index entry now match the new copy"),
              std::string::npos)
        << giornaliera.err;
    const auto dopo = archivio::leggi_indice(test::leggi_file(archivio() / "2017-05.json"),
                                             std::chrono::year{2017} / std::chrono::May);
    ASSERT_TRUE(dopo);
    EXPECT_EQ(dopo->size(), 2u);
    EXPECT_FALSE(fs::exists(archivio() / "2017142.gif"));
    // And May 2017, whose record changed, is drawn again from the two days it has.
    EXPECT_NE(test::leggi_file(archivio() / "2017-05.json")
                  .find("\"statistics\": {\"definitions\": 2, \"days\": 2,"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(archivio() / "2017.gif"));
}

TEST_F(Interruzioni, ARunStoppedBeforeItsEndLeavesItsStartAloneInTheLog) {
    const auto e = test::esegui_programma(
        FTES_BINARY, {"--date", "2025-01-05", "--log", "station.log"}, dir.percorso(),
        {"LD_PRELOAD=" FTES_INTERRUTTORE, "FTES_UCCIDI=rename:3",
         "ASAN_OPTIONS=verify_asan_link_order=0"});
    ASSERT_EQ(e.stato, -1);
    const std::string fermata = test::leggi_file(dir.percorso() / "station.log");
    EXPECT_TRUE(fermata.starts_with("== ftes-charts ")) << fermata;
    EXPECT_TRUE(fermata.ends_with(": started\n")) << fermata;
    EXPECT_EQ(std::count(fermata.begin(), fermata.end(), '\n'), 1) << fermata;

    // The next run adds its start and its report after it; the stopped run stays told.
    ASSERT_EQ(esegui(dir.percorso(), "--date 2025-01-05 --log station.log").stato, 0);
    const std::string dopo = test::leggi_file(dir.percorso() / "station.log");
    EXPECT_TRUE(dopo.starts_with(fermata)) << dopo;
    const std::string seguito = dopo.substr(fermata.size());
    const std::string intestazione = seguito.substr(0, seguito.find(": started\n"));
    EXPECT_TRUE(seguito.starts_with(intestazione + ": started\n" + intestazione +
                                    ": exit status 0 (every chart published), ended "))
        << dopo;
}

}  // namespace
}  // namespace ftes
