// SPDX-License-Identifier: MIT
// The schedule as the check can see it on Linux: the cron lines and systemd units that start
// ftes-charts, each read as its shell or systemd would split it, and the run that a line would
// start at once refused for its usage (a station's name with a blank and no quotes) found
// before the night it fails. Pure over the text; the files are named by the caller.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ftes::app {

// How a schedule file's lines are split into words.
enum class GenerePianificazione {
    cron,     // /etc/crontab and /etc/cron.d: a shell command after the times and the user
    systemd,  // a unit or a drop-in: ExecStart=, with its Environment= for $NAME
};

// One start of ftes-charts a schedule file holds.
struct AvvioPianificato {
    int riga = 0;                     // the line, from 1
    std::vector<std::string> parole;  // the words after the program's name, as it would get them
    std::string errore;               // the usage error that run would stop at; empty if none
};

// Every start of ftes-charts in the text of a schedule file. A word counts as the program when
// its last path element is "ftes-charts"; its words run to the end of the command (a ";", "&&",
// "||", "|", "&", a redirection or cron's "%").
std::vector<AvvioPianificato> avvii_pianificati(std::string_view testo,
                                                GenerePianificazione genere);

// The schedule files the check reads, under radice ("/" on a system): /etc/crontab, the files of
// /etc/cron.d, and the ftes-charts units of /etc/systemd/system with their drop-ins.
struct FilePianificazione {
    std::string percorso;
    GenerePianificazione genere;
};
std::vector<FilePianificazione> file_pianificazione(const std::string& radice);

// What the check says of the schedule under radice: a start it would make, or a problem with
// its fix (a line whose run would stop at once, a cron file cron passes over, cron files and
// no cron).
struct RiscontroPianificazione {
    bool problema = false;
    std::string testo;
    std::string rimedio;  // for a problem
};
std::vector<RiscontroPianificazione> esamina_pianificazione(const std::string& radice);

}  // namespace ftes::app
