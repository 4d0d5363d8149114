// SPDX-License-Identifier: MIT
#include "platform/turn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "support/cartella_temporanea.h"
#include "support/processo.h"

namespace ftes::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool preso(Turn& t, std::chrono::milliseconds attesa) {
    return t.acquire(attesa).state == Turn::State::taken;
}

TEST(Turn, OneHolderAtATimeForAFolderNamedAnyWay) {
    test::CartellaTemporanea dir;
    dir.crea_cartella("base");
    dir.crea_cartella("web");
    const std::string base = dir.prefisso("base"), web = dir.prefisso("web");
    {
        Turn primo = Turn::open({base, web});
        // The same folder named again, and through another path: one turn.
        Turn secondo = Turn::open({test::nativo(dir.prefisso() + "web/../web/"), base, base});
        EXPECT_EQ(secondo.paths().size(), 2u);
        ASSERT_TRUE(preso(primo, 0ms));
        const Turn::Outcome tenuto = secondo.acquire(50ms);
        EXPECT_EQ(tenuto.state, Turn::State::kept);
        // The refusal names a lock file of the folders, the one another run holds.
        EXPECT_TRUE(tenuto.kept_at.starts_with(base) || tenuto.kept_at.starts_with(web))
            << tenuto.kept_at;
        // Only the web folder in common is enough to wait.
        Turn solo_web = Turn::open({web});
        EXPECT_FALSE(preso(solo_web, 0ms));
        primo.release();
        EXPECT_TRUE(preso(secondo, 0ms));
    }
    {
        Turn dopo = Turn::open({base});
        EXPECT_TRUE(preso(dopo, 0ms));
    }
    // A folder whose turn file cannot be made has no turn: said, and the others' is held.
    Turn senza = Turn::open({dir.prefisso("missing"), base});
    const Turn::Outcome o = senza.acquire(0ms);
    EXPECT_EQ(o.state, Turn::State::taken);
    ASSERT_EQ(o.without.size(), 1u);
    EXPECT_TRUE(o.without[0].path.starts_with(dir.prefisso("missing")));
    Turn altro = Turn::open({base});
    EXPECT_FALSE(preso(altro, 0ms));
}

TEST(Turn, ARunThatWaitsGetsInBetweenTheDaysOfABackfillAtOnceAndOneThatWouldNotNever) {
    test::CartellaTemporanea dir;
    const std::string base = dir.prefisso();
    Turn recupero = Turn::open({base});
    ASSERT_TRUE(preso(recupero, 0ms));
    // Nobody waits: the backfill keeps its turn from day to day, and a run that would not wait
    // finds it held whenever it comes.
    for (int giorno = 0; giorno < 20; ++giorno) {
        EXPECT_FALSE(recupero.awaited());
        Turn impaziente = Turn::open({base});
        EXPECT_FALSE(preso(impaziente, 0ms)) << "day " << giorno;
    }
    std::atomic<bool> entrato{false};
    std::atomic<long long> attesa_ms{0};
    std::thread giornaliera([&] {
        Turn turno = Turn::open({base});
        const auto inizio = std::chrono::steady_clock::now();
        entrato = preso(turno, 10s * test::margine_wine);
        attesa_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - inizio)
                        .count();
        std::this_thread::sleep_for(100ms);
    });
    // The backfill gives its turn back after a day when a run waits, and asks again at once, as
    // it does.
    const auto fine = std::chrono::steady_clock::now() + 5s * test::margine_wine;
    int giorni = 0;
    while (!entrato && std::chrono::steady_clock::now() < fine) {
        std::this_thread::sleep_for(30ms);  // one day's chart
        if (recupero.awaited()) {
            recupero.release();
            ASSERT_TRUE(preso(recupero, 10s * test::margine_wine));
        }
        ++giorni;
    }
    giornaliera.join();
    EXPECT_TRUE(entrato.load());
    EXPECT_LT(giorni, 5);
    EXPECT_FALSE(recupero.awaited());
}

#ifndef _WIN32

TEST(Turn, ALockOnTheFolderItselfStopsNoRun) {
    // A tool that locks the web folder (flock /var/www/html/ftes rsync ...) is none of the
    // runs: their turn and their bell are files of their own.
    test::CartellaTemporanea dir;
    const int cartella = ::open(dir.percorso().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(cartella, 0);
    ASSERT_EQ(::flock(cartella, LOCK_EX), 0);
    Turn turno = Turn::open({dir.prefisso()});
    EXPECT_TRUE(preso(turno, 0ms));
    ::close(cartella);
}

TEST(Turn, WhatIsPlantedAtTheTurnFileGivesWayToAFile) {
    struct Caso {
        const char* cosa;
        std::function<void(const fs::path&)> pianta;
    };
    const Caso casi[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a link", [](const fs::path& p) { fs::create_symlink("/etc/passwd", p); }},
        {"a socket",
         [](const fs::path& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             std::snprintf(a.sun_path, sizeof a.sun_path, "%s", p.c_str());
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
             ::close(s);
         }},
    };
    for (const Caso& c : casi) {
        test::CartellaTemporanea dir;
        c.pianta(dir.percorso() / ".ftes-charts.lock");
        Turn turno = Turn::open({dir.prefisso()});
        ASSERT_EQ(turno.replaced().size(), 1u) << c.cosa;
        EXPECT_NE(turno.replaced()[0].text.find(c.cosa), std::string::npos) << c.cosa;
        const Turn::Outcome o = turno.acquire(0ms);
        EXPECT_EQ(o.state, Turn::State::taken) << c.cosa;
        EXPECT_TRUE(o.without.empty()) << c.cosa;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.percorso() / ".ftes-charts.lock")))
            << c.cosa;
        // Any other run of the folder now waits on that file.
        Turn altro = Turn::open({dir.prefisso()});
        EXPECT_FALSE(preso(altro, 0ms)) << c.cosa;
    }
}

TEST(Turn, ALockFileMadeUnderAStrictUmaskIsOpenedUpToEveryAccount) {
    test::CartellaTemporanea dir;
    const mode_t prima = ::umask(077);
    { Turn turno = Turn::open({dir.prefisso()}); }
    ::umask(prima);
    struct stat st {};
    ASSERT_EQ(::stat((dir.percorso() / ".ftes-charts.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0444, 0444u);
    // And one made so by an earlier version is opened up by its owner's next run.
    ASSERT_EQ(::chmod((dir.percorso() / ".ftes-charts.lock").c_str(), 0600), 0);
    { Turn turno = Turn::open({dir.prefisso()}); }
    ASSERT_EQ(::stat((dir.percorso() / ".ftes-charts.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0444, 0444u);
}

TEST(LookAtTurnFile, TellsWhatARunWouldFindAndChangesNothing) {
    test::CartellaTemporanea dir;
    EXPECT_EQ(*look_at_turn_file(dir.prefisso()), std::nullopt);
    EXPECT_TRUE(test::nomi_in(dir.percorso()).empty());
    dir.crea_cartella(".ftes-charts.lock");
    const auto cartella = look_at_turn_file(dir.prefisso());
    ASSERT_TRUE(cartella && *cartella);
    EXPECT_NE((*cartella)->text.find("a folder"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir.percorso() / ".ftes-charts.lock"));
}

#endif

}  // namespace
}  // namespace ftes::platform
