// SPDX-License-Identifier: MIT
#include "app/pianificazione.h"

#include <gtest/gtest.h>

#include "support/cartella_temporanea.h"

namespace ftes::app {
namespace {

using Genere = GenerePianificazione;

TEST(Schedule, EachStartOfTheBatchAsItsShellOrSystemdWouldSplitIt) {
    struct Caso {
        const char* testo;
        Genere genere;
        std::vector<std::string> parole;  // of the one start found
        bool fallisce;
    };
    const Caso casi[] = {
        // The packaged cron line, the station's name quoted either way or escaped.
        {"10 0 * * * ionosonde test -x /usr/bin/ftes-charts && cd /srv/ionosonde && timeout 10m "
         "/usr/bin/ftes-charts --manifest --station \"Roma Monte\" --log /var/lib/x.log",
         Genere::cron,
         {"--manifest", "--station", "Roma Monte", "--log", "/var/lib/x.log"},
         false},
        {"10 0 * * * ionosonde ftes-charts --station 'Roma Monte'>/dev/null 2>&1; echo done",
         Genere::cron,
         {"--station", "Roma Monte"},
         false},
        {"@daily ionosonde ftes-charts --station Roma\\ Monte % input",
         Genere::cron,
         {"--station", "Roma Monte"},
         false},
        // The guide's own mistake: the name as two words.
        {"10 0 * * * ionosonde cd /srv/x && ftes-charts --manifest --station Roma Monte",
         Genere::cron,
         {"--manifest", "--station", "Roma", "Monte"},
         true},
        // systemd: ${NAME} is one word whatever its blanks, $NAME alone is split at them.
        {"[Service]\nEnvironment=\"FTES_STATION=Roma Monte\"\n"
         "ExecStart=/usr/bin/ftes-charts --verbose --station ${FTES_STATION}\n",
         Genere::systemd,
         {"--verbose", "--station", "Roma Monte"},
         false},
        {"[Service]\nEnvironment=\"FTES_STATION=Roma Monte\"\n"
         "ExecStart=-/usr/bin/ftes-charts \\\n  --station $FTES_STATION\n",
         Genere::systemd,
         {"--station", "Roma", "Monte"},
         true},
        {"[Service]\nExecStart = /usr/bin/ftes-charts --station Roma\\ Monte\n",
         Genere::systemd,
         {"--station", "Roma Monte"},
         false},
        {"[Service]\nExecStart=/usr/bin/ftes-charts --date 2025-02-30\n",
         Genere::systemd,
         {"--date", "2025-02-30"},
         true},
    };
    for (const Caso& c : casi) {
        const auto avvii = avvii_pianificati(c.testo, c.genere);
        ASSERT_EQ(avvii.size(), 1u) << c.testo;
        EXPECT_EQ(avvii[0].parole, c.parole) << c.testo;
        EXPECT_EQ(!avvii[0].errore.empty(), c.fallisce) << c.testo << ": " << avvii[0].errore;
    }
    // The line of a start in a unit is the first of its continued line; comments and other
    // programs are no start.
    const auto avvii = avvii_pianificati(
        "# ftes-charts --bogus\nMAILTO=root\n0 1 * * * root /usr/bin/other --station a b\n"
        "5 1 * * * root /usr/bin/ftes-charts --bogus\n",
        Genere::cron);
    ASSERT_EQ(avvii.size(), 1u);
    EXPECT_EQ(avvii[0].riga, 4);
    EXPECT_NE(avvii[0].errore.find("--bogus"), std::string::npos) << avvii[0].errore;
}

// The schedule files are Linux's; Windows has its tasks, which the installer makes and checks.
#ifndef _WIN32
TEST(Schedule, TheCheckNamesALineThatWouldFailACronFileCronSkipsAndAMissingCron) {
    test::CartellaTemporanea radice;
    radice.scrivi("etc/cron.d/ftes-charts",
                  "10 0 * * * ionosonde cd /srv/x && /usr/bin/ftes-charts --station Roma Monte\n");
    radice.scrivi("etc/cron.d/ftes-charts.cron", "10 0 * * * ionosonde /usr/bin/ftes-charts\n");
    radice.scrivi("etc/cron.d/e2scrub_all", "30 3 * * 0 root test -e /run/systemd/system\n");
    radice.scrivi("etc/systemd/system/ftes-charts.service.d/station.conf",
                  "[Service]\nEnvironment=\"FTES_STATION=Roma Monte\"\n");
    radice.scrivi("etc/systemd/system/ftes-charts-live.service",
                  "[Service]\nExecStart=/usr/bin/ftes-charts --manifest --station \"Roma "
                  "Monte\"\n");
    const std::string r = radice.prefisso();
    const auto detti = esamina_pianificazione(r);
    ASSERT_EQ(detti.size(), 4u);
    EXPECT_TRUE(detti[0].problema);
    EXPECT_EQ(detti[0].testo, r + "etc/cron.d/ftes-charts line 1: the run it starts would stop "
                                  "at once: unknown option 'Monte'");
    EXPECT_NE(detti[0].rimedio.find("--station \"Roma Monte\""), std::string::npos);
    EXPECT_TRUE(detti[1].problema);
    EXPECT_EQ(detti[1].rimedio,
              "mv " + r + "etc/cron.d/ftes-charts.cron " + r + "etc/cron.d/ftes-charts");
    EXPECT_FALSE(detti[2].problema);
    EXPECT_EQ(detti[2].testo, r + "etc/systemd/system/ftes-charts-live.service line 2 starts "
                                  "ftes-charts --manifest --station \"Roma Monte\"");
    EXPECT_TRUE(detti[3].problema);
    EXPECT_EQ(detti[3].rimedio, "apt-get install cron");

    // With cron there, and the line mended, only the starts are told.
    radice.scrivi("usr/sbin/cron", "");
    radice.scrivi("etc/cron.d/ftes-charts",
                  "10 0 * * * ionosonde /usr/bin/ftes-charts --station \"Roma Monte\"\n");
    std::filesystem::remove(radice.percorso() / "etc/cron.d/ftes-charts.cron");
    for (const auto& d : esamina_pianificazione(r)) EXPECT_FALSE(d.problema) << d.testo;
}
#endif

}  // namespace
}  // namespace ftes::app
