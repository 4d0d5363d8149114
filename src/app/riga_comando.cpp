// SPDX-License-Identifier: MIT
#include "app/riga_comando.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "batch/stato_uscita.h"
#include "platform/calendar.h"
#include "platform/files.h"
#include "platform/utf8.h"

namespace ftes::app {

namespace {

// Digits only: the loop turns away signs, blanks and points, and std::from_chars then judges the
// rest. An empty text passes the loop but from_chars finds no number in it, and a value too large
// for unsigned comes back as an error, so both give nullopt. Leading zeros are accepted: "0060" is
// 60.
std::optional<unsigned> cifre(std::string_view testo) {
    unsigned valore = 0;
    for (const char c : testo) {
        // The cast matters for bytes above 127, as in UTF-8 text: where char is signed they would
        // be negative, and std::isdigit is undefined for those.
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    const auto [fine, ec] = std::from_chars(testo.data(), testo.data() + testo.size(), valore);
    if (ec != std::errc{} || fine != testo.data() + testo.size()) return std::nullopt;
    return valore;
}

// The words after a first column (an option, an exit status), wrapped within 79 columns, the
// words of later lines under the first's.
std::string a_capo(const std::string& prima, std::string_view parole) {
    // The indent is as long as the first column, so a later line starts with the same size as the
    // first one and the test for an empty line below works for both.
    const std::string rientro(prima.size(), ' ');
    std::string testo, riga = prima;
    for (std::size_t da = 0; da < parole.size();) {
        // After the last word find gives npos; min brings it back to the end of the text.
        const std::size_t fine = std::min(parole.find(' ', da), parole.size());
        const std::string_view parola = parole.substr(da, fine - da);
        // True while the line holds only its first column or indent. A word too long for the width
        // then stays on that line instead of leaving an empty one before it.
        const bool vuota = riga.size() == prima.size();
        // The 1 is the blank before the word. With 70 columns taken, a word of 8 makes 79 and
        // stays; a word of 9 makes 80 and starts a new line.
        if (!vuota && riga.size() + 1 + parola.size() > 79) {
            (testo += riga) += '\n';
            riga = rientro;
        } else if (!vuota) {
            riga += ' ';
        }
        riga += parola;
        // Steps over the blank. After the last word this is one past the end of the text, which is
        // why the loop tests with < and not with !=.
        da = fine + 1;
    }
    // The loop writes out a line only when the next word does not fit, so the last line is still
    // pending here. With no words at all the result is the first column alone.
    return (testo += riga) += '\n';
}

#ifdef _WIN32
// A constant rather than #ifdef blocks in the text itself, so both wordings of the help are
// compiled on every platform.
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

// The options as --help shows them: the option and its value, and what it does (on Windows,
// in Windows' terms where they differ; an option Windows has no use for is left out there).
struct VoceAiuto {
    const char* opzione;
    const char* cosa;
    const char* cosa_windows = nullptr;  // nullptr: the same; "": not on Windows
};
// Printed in this order by testo_uso. Nothing ties the table to leggi_riga_comando: a new option
// needs an entry here and a branch there. Adjacent literals join without a blank, so each piece
// but the last must end in one for a_capo to find the word boundary.
constexpr VoceAiuto voci_aiuto[] = {
    {"--date YYYY-MM-DD",
     "chart the six days ending on this date, as if it were today; this replaces the six live "
     "charts"},
    {"--backfill DAY[..DAY]",
     "redraw only the archive copy of every day of the range, oldest first, at most 3660 days, "
     "none after today; live charts untouched; a copy is replaced only by a chart at least as "
     "full, unless --replace is given"},
    {"--forget-before DAY",
     "remove from the archive every day before DAY: its copy, its table of values and its index "
     "entry together (DAY no later than five days ago: the six days of the charts are kept); "
     "nothing else is done"},
    {"--replace",
     "with --backfill: replace the archive copies whatever they hold (the summary lines say "
     "\"replaced\")"},
    {"--wait SECONDS",
     "wait this long for another run of the station to finish (default 60, at most 3600), then "
     "give up with status 4"},
    {"--metrics FILE",
     "after the run, write its metrics to FILE for Prometheus' textfile collector "
     "(node_exporter, windows_exporter)",
     "after the run, write its metrics to FILE for windows_exporter's textfile collector "
     "(a .prom file in its folder textfile_inputs)"},
    {"--station NAME",
     "the station's name, in the metrics and on the web page (default: the name of the current "
     "folder)"},
    {"--manifest",
     "a daily run also writes plotftEs.json beside the charts, for the web page: their days, "
     "values and state (a daily run without it removes an old one)"},
    {"--log FILE",
     "add the run's report (its time, exit status and every line --verbose shows) to FILE, "
     "which keeps the latest runs within its bound"},
    {"--verbose", "report every skipped step and sum up each chart on stderr",
     "report every skipped step and sum up each chart in the console (--log keeps the same "
     "lines)"},
    {"--check",
     "look at the station's set-up as a run would, say what is wrong and how to fix it, and "
     "write nothing (status 1 when a chart would go missing, land elsewhere or be drawn wrong); "
     "run by root, it looks with the rights of the packaged service's account, ionosonde; it "
     "checks the files of --metrics and --log, and adds its findings to --log",
     "look at the station's set-up as a run would, say what is wrong and how to fix it, and "
     "write nothing (status 1 when a chart would go missing, land elsewhere or be drawn wrong); "
     "it checks the files of --metrics and --log, and adds its findings to --log. To look with "
     "the rights of the task's account, run install-ftes-charts /check"},
    {"--as ACCOUNT", "with --check, run by root: look with this account's rights instead", ""},
    {"--help", "show this text"},
    {"--version", "show the version"},
};

// Starts from fresh options, so whatever was read before the error is dropped, the --log file
// included; registro_nominato finds that one again from the arguments.
OpzioniComando errore(std::string testo) {
    OpzioniComando o;
    o.azione = OpzioniComando::Azione::errore;
    o.errore = std::move(testo);
    return o;
}

}  // namespace

// A single day is a range whose two ends are the same. Today is not known here, so a range that
// reaches past it is returned as valid; the caller has to compare it with today.
IntervalloLetto leggi_intervallo(std::string_view testo) {
    const std::size_t punti = testo.find("..");
    const std::string_view da = testo.substr(0, punti);
    const std::string_view a = punti == std::string_view::npos ? da : testo.substr(punti + 2);
    const auto primo = platform::parse_iso_date(da), ultimo = platform::parse_iso_date(a);
    if (!primo || !ultimo) {
        // Names the end that failed. When both did, the first is named, since a is chosen only if
        // primo could be read.
        return {std::nullopt, "invalid day '" + std::string(primo ? a : da) +
                                  "' in --backfill (want YYYY-MM-DD or YYYY-MM-DD..YYYY-MM-DD)"};
    }
    using std::chrono::sys_days;
    // Counted through sys_days so that months and leap years come out right, plus one because both
    // ends belong to the range: 2024-02-28..2024-03-01 is 2 + 1 = 3 days.
    const auto giorni = (sys_days{*ultimo} - sys_days{*primo}).count() + 1;
    // The same day twice gives 1. An end one day before the start gives -1 + 1 = 0, so everything
    // below 1 is a reversed range.
    if (giorni < 1) {
        return {std::nullopt, "--backfill range ends (" + std::string(a) + ") before it starts (" +
                                  std::string(da) + ")"};
    }
    if (giorni > max_giorni_recupero) {
        return {std::nullopt, "--backfill range of " + std::to_string(giorni) +
                                  " days is longer than " + std::to_string(max_giorni_recupero)};
    }
    return {Intervallo{*primo, *ultimo}, {}};
}

// One pass over the words, stopping at the first error, then the tests on combinations, which
// therefore do not depend on the order of the options. The arguments must come without the
// program's name, which would be refused as an unknown option.
OpzioniComando leggi_riga_comando(std::span<const std::string_view> argomenti) {
    OpzioniComando o;
    // Views into the caller's arguments. Options without a value are not recorded: repeating one
    // only sets the same field again.
    std::vector<std::string_view> viste;  // the options with a value seen so far
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        const std::string_view arg = argomenti[i];
        // "/?" is how a Windows command is asked for its help.
        if (arg == "--help" || arg == "-h" || (platform::separator() == '\\' && arg == "/?")) {
            // Returns at once, so later words are not read and the combination tests are skipped.
            // An error earlier in the line still wins: "--wait x --help" is refused, "--help
            // --wait x" shows the help.
            o.azione = OpzioniComando::Azione::aiuto;
            return o;
        }
        if (arg == "--version") {
            o.azione = OpzioniComando::Azione::versione;
            return o;
        }
        if (arg == "--verbose" || arg == "-v") {
            o.verboso = true;
            continue;
        }
        if (arg == "--check") {
            // No return here: the other options are still read, since the check uses them, and a
            // later --help or --version replaces this action.
            o.azione = OpzioniComando::Azione::controlla;
            continue;
        }
        if (arg == "--manifest") {
            o.manifesto = true;
            continue;
        }
        if (arg == "--replace") {
            o.sostituisci = true;
            continue;
        }
        // An option with a value: "--name value" or "--name=value".
        std::string_view nome = arg, valore;
        // Tells "--log=" (a value, but empty) from "--log" as the last word (no value). In the
        // first case the next word must not be taken as the value.
        bool ha_valore = false;
        // Only the first "=" splits, so the value may hold others: "--station=A=B" gives the name
        // "A=B". A flag written with a value, such as "--verbose=1", matches none of the tests
        // above and is refused below as unknown.
        if (const std::size_t uguale = arg.find('='); arg.starts_with("--") && uguale != arg.npos) {
            nome = arg.substr(0, uguale);
            valore = arg.substr(uguale + 1);
            ha_valore = true;
        }
        // Checked before a value is taken from the next word. The branches below rely on this
        // list: their last else stands for --backfill, so a name added here without its own branch
        // would have its value read as a range of days.
        if (nome != "--date" && nome != "--backfill" && nome != "--wait" && nome != "--metrics" &&
            nome != "--station" && nome != "--log" && nome != "--as" && nome != "--forget-before") {
            return errore("unknown option '" + std::string(arg) + "'");
        }
        // Given twice, one of the two values would be dropped without a word.
        if (std::find(viste.begin(), viste.end(), nome) != viste.end()) {
            return errore(std::string(nome) + " given twice");
        }
        viste.push_back(nome);
        // The next word is taken whatever it looks like, and the increment keeps the loop from
        // reading it again as an option.
        if (!ha_valore && i + 1 < argomenti.size()) {
            valore = argomenti[++i];
            ha_valore = true;
        }
        if (nome == "--metrics" || nome == "--station" || nome == "--log" || nome == "--as") {
            // These four take free text, so emptiness is the one thing tested for all of them; the
            // dates, the range and the seconds are left to their own parsers.
            if (!ha_valore || valore.empty()) {
                return errore(std::string(nome) + (nome == "--station" ? " needs a name"
                                                   : nome == "--as"    ? " needs an account"
                                                                       : " needs a file name"));
            }
            if (nome == "--as") {
                o.account = std::string(valore);
            } else if (nome == "--metrics") {
                o.metriche = std::string(valore);
            } else if (nome == "--log") {
                o.registro = std::string(valore);
            } else if (!platform::is_utf8(valore)) {
                // The name goes into the page's JSON, the metrics and the log, all UTF-8.
                return errore("--station needs a name in UTF-8 text");
            } else {
                o.stazione = std::string(valore);
            }
        } else if (nome == "--wait") {
            // A missing value and a malformed one both end as nullopt, so a single message serves
            // them.
            const auto secondi = ha_valore ? cifre(valore) : std::nullopt;
            if (!secondi || *secondi > static_cast<unsigned>(max_attesa_secondi)) {
                return errore("--wait needs a number of seconds from 0 to " +
                              std::to_string(max_attesa_secondi));
            }
            // The limit has just been tested, so the value is at most 3600 and fits an int.
            o.attesa_secondi = static_cast<int>(*secondi);
        } else if (nome == "--forget-before") {
            if (!ha_valore) return errore("--forget-before needs a date (YYYY-MM-DD)");
            // Only the form of the date is judged here. Whether the day reaches into the charts'
            // six days depends on today, and errore_dimentica answers that.
            o.dimentica = platform::parse_iso_date(valore);
            if (!o.dimentica) {
                return errore("invalid date '" + std::string(valore) +
                              "' in --forget-before (want YYYY-MM-DD)");
            }
        } else if (nome == "--date") {
            if (!ha_valore) return errore("--date needs a date (YYYY-MM-DD)");
            o.data = platform::parse_iso_date(valore);
            if (!o.data) {
                return errore("invalid date '" + std::string(valore) + "' (want YYYY-MM-DD)");
            }
        } else {
            if (!ha_valore) {
                return errore("--backfill needs a day or a range (YYYY-MM-DD..YYYY-MM-DD)");
            }
            IntervalloLetto r = leggi_intervallo(valore);
            if (!r.intervallo) return errore(std::move(r.errore));
            o.recupero = r.intervallo;
        }
    }
    if (o.data && o.recupero) {
        return errore("--date and --backfill cannot be used together");
    }
    // --replace and --as are not listed because the tests below refuse them: each needs --backfill
    // or --check, and past this point --forget-before has neither.
    if (o.dimentica && (o.data || o.recupero || o.manifesto || o.metriche ||
                        o.azione == OpzioniComando::Azione::controlla)) {
        return errore(
            "--forget-before goes alone (with --wait, --log or --verbose): it only removes old "
            "days from the archive");
    }
    if (o.azione == OpzioniComando::Azione::controlla && o.recupero) {
        return errore("--check and --backfill cannot be used together");
    }
    if (o.account && o.azione != OpzioniComando::Azione::controlla) {
        return errore("--as goes with --check: only the check looks as another account");
    }
    if (o.sostituisci && !o.recupero) {
        return errore(
            "--replace goes with --backfill: only a backfill replaces archive copies "
            "however full they are");
    }
    // The action is now esegui or controlla; help, version and errors have returned earlier.
    return o;
}

// Only words the refusal; it compares nothing, so it is to be called once recupero.ultimo is known
// to be after oggi.
std::string errore_recupero_futuro(const Intervallo& recupero, std::chrono::year_month_day oggi) {
    return "--backfill reaches " + platform::iso_date(recupero.ultimo) + ", after today (" +
           platform::iso_date(oggi) + "): the archive holds only days that have been";
}

std::optional<std::string> errore_dimentica(std::chrono::year_month_day prima,
                                            std::chrono::year_month_day oggi) {
    using std::chrono::sys_days;
    // Today is one of the six days, hence five back: with oggi 2024-03-03 the charts start on
    // 2024-02-27. The subtraction goes through sys_days to cross the month's end correctly.
    const std::chrono::year_month_day primo_grafico{sys_days{oggi} - std::chrono::days{5}};
    // Equality is allowed because prima itself is kept: in that example 2024-02-27 removes nothing
    // the charts show, while 2024-02-28 would remove the 27th.
    if (sys_days{prima} <= sys_days{primo_grafico}) return std::nullopt;
    return "--forget-before " + platform::iso_date(prima) + " would remove days the charts show (" +
           platform::iso_date(primo_grafico) + " to " + platform::iso_date(oggi) + "): give " +
           platform::iso_date(primo_grafico) + " or earlier";
}

// A scan of its own, apart from leggi_riga_comando, because it must give an answer for lines which
// that function refuses. Where --log is repeated, a later usable value replaces the earlier one.
std::optional<std::string> registro_nominato(std::span<const std::string_view> argomenti) {
    // Either form the parser takes: "--log FILE" and "--log=FILE".
    std::optional<std::string> registro;
    for (std::size_t i = 0; i < argomenti.size(); ++i) {
        std::string_view valore;
        if (argomenti[i].starts_with("--log=")) {
            valore = argomenti[i].substr(6);
        } else if (argomenti[i] == "--log" && i + 1 < argomenti.size()) {
            // The index is not advanced, so the word is looked at again in its own right: in
            // "--log --log=x" the first value is rejected below and the second gives "x".
            valore = argomenti[i + 1];
        }
        // A value that starts with "--" is taken for the next option after a forgotten file name.
        // An empty or rejected value leaves an earlier name in place.
        if (!valore.empty() && !valore.starts_with("--")) registro = std::string(valore);
    }
    return registro;
}

std::string come_avere_aiuto() {
    // The same test of the separator as in leggi_riga_comando, so "/?" is suggested just where it
    // is accepted.
    return platform::separator() == '\\' ? "try 'ftes-charts --help' or 'ftes-charts /?'"
                                         : "try 'ftes-charts --help'";
}

std::string testo_uso() {
    std::string testo =
        windows
            ? "usage: ftes-charts [--date YYYY-MM-DD] [OPTIONS]\n"
              "       ftes-charts --backfill YYYY-MM-DD[..YYYY-MM-DD] [--replace] [OPTIONS]\n"
              "       ftes-charts --check [--date YYYY-MM-DD] [OPTIONS]\n"
              "       ftes-charts --forget-before YYYY-MM-DD [--wait SECONDS] [--log FILE]\n"
              "       ftes-charts /? | --help | --version\n"
              "Draws the ftEs charts of the six days ending today from the folders named in\n"
              "varnel.ini in the current folder (the station folder, C:\\ionosonde say) and\n"
              "publishes them as GIF files, with an archive copy of each day. The task\n"
              "\"ftes-charts\" that install-ftes-charts made runs it there every day, with\n"
              "--manifest --log ftes-charts.log; the log keeps each run's report.\n"
            : "usage: ftes-charts [--date YYYY-MM-DD] [OPTIONS]\n"
              "       ftes-charts --backfill YYYY-MM-DD[..YYYY-MM-DD] [--replace] [OPTIONS]\n"
              "       ftes-charts --check [--as ACCOUNT] [--date YYYY-MM-DD] [OPTIONS]\n"
              "       ftes-charts --forget-before YYYY-MM-DD [--wait SECONDS] [--log FILE]\n"
              "       ftes-charts --help | --version\n"
              "Draws the ftEs charts of the six days ending today from the folders named in\n"
              "./varnel.ini and publishes them as GIF files, with an archive copy of each day.\n";
    for (const VoceAiuto& v : voci_aiuto) {
        // An entry without Windows words falls back to the common ones; an empty string is kept as
        // it is, and the next line then leaves the option out.
        const char* cosa = windows && v.cosa_windows != nullptr ? v.cosa_windows : v.cosa;
        if (*cosa == '\0') continue;
        std::string prima = std::string("  ") + v.opzione;
        // At least two blanks after the option, and the words from column 25 on. "--backfill
        // DAY[..DAY]" just fits: 2 + 21 + 2 = 25. A longer option would push only its own words to
        // the right, as a_capo indents by the size of the first column it is given.
        prima.resize(std::max<std::size_t>(prima.size() + 2, 25), ' ');
        testo += a_capo(prima, cosa);
    }
    testo += "Days are written YYYY-MM-DD, years 1900 to 9999. Each option may be given once.\n";
    testo += windows ? "Exit status (Task Scheduler's Last Run Result shows it as 0x0 to 0x4):\n"
                     : "Exit status:\n";
    // The statuses come from the batch's own table, so a status added there appears in the help
    // without a change here.
    for (const batch::Significato& m : batch::significati) {
        // std::to_string writes decimal, which agrees with the "0x" before it only for codes up to
        // 9.
        testo += a_capo((windows ? "  0x" : "  ") + std::to_string(batch::codice(m.stato)) + "  ",
                        m.spiegazione);
    }
    return testo;
}

}  // namespace ftes::app
