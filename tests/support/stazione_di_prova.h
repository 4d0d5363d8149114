// SPDX-License-Identifier: MIT
// A small kind-2 station run by the built batch, as the end-to-end tests use it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/cartella_temporanea.h"
#include "support/processo.h"

namespace ftes::test {

// The files a run takes its turn on, which every folder it writes keeps.
bool e_file_del_turno(std::string_view nome);

// stderr as Linux writes it: Windows ends its lines with CR LF.
std::string senza_cr(std::string testo);
// How many times pezzo stands in testo (the lines that hold it, for a pezzo of one line's end).
int righe_con(const std::string& testo, const std::string& pezzo);

// The batch run in the folder with the arguments of the text, separated by blanks.
Esito esegui(const std::filesystem::path& cartella, const std::string& argomenti);

// "--check" with the arguments, looking with the rights of the account that runs the tests
// (root, where the tests run as root, rather than the packaged service's account).
std::string controllo(const std::string& argomenti);
// What the check's fixes put before a command that needs root: nothing when root runs the
// check (root needs no sudo, which a minimal system lacks), "sudo " otherwise.
std::string come_root();

// The archive's record as it stands in the archive folder: every file by name with its bytes,
// the indexes' entries without the moment each copy was drawn, which no two runs share.
std::map<std::string, std::string> registro(const std::filesystem::path& archivio);

// strace, where it is installed and may trace here.
std::optional<std::filesystem::path> strace_utilizzabile();

// The batch run in the folder under strace, with the system call chiamata failing with the
// error errore on the paths given (strace's -P), as a failing disk or share makes it fail.
Esito esegui_con_guasto(const std::filesystem::path& strace, const std::filesystem::path& cartella,
                        const std::vector<std::string>& percorsi, const std::string& chiamata,
                        const std::string& errore, const std::string& argomenti);

// A station on 5 January 2025: varnel.ini naming base\, data\ and web\, the forecast of
// January (none for December, the month of slot 1), values at 07:15 (12.0 MHz) and 07:30
// (16.0 MHz) and "NO" at 12:15 of that day.
class StazioneDiProva : public ::testing::Test {
  protected:
    StazioneDiProva();
    std::filesystem::path base() const { return dir.percorso() / "base"; }
    std::filesystem::path archivio() const { return base() / "previous_ftEs_plots"; }
    std::filesystem::path web() const { return dir.percorso() / "web"; }
    // Every published chart of a day (not the temporaries, not the archive's index or month
    // charts) by its path within the station folder, with its bytes.
    std::map<std::string, std::string> pubblicati() const;
    // The month charts and tables and the year maps and tables of the archive ("2025-01.gif",
    // "2025-01.csv", "2025.gif", "2025.csv") with their bytes.
    std::map<std::string, std::string> mesi() const;
    // What a finished run does not leave in the base, archive and web folders: temporaries and
    // BMPs (the turn's file stays).
    std::set<std::string> avanzi() const;
    // The archive's record as it stands (test::registro of the station's archive folder).
    std::map<std::string, std::string> registro() const { return test::registro(archivio()); }
    CartellaTemporanea dir;
};

}  // namespace ftes::test
