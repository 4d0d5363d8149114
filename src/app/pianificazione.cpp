// SPDX-License-Identifier: MIT
#include "app/pianificazione.h"

#include <algorithm>
#include <map>
#include <optional>

#include "app/riga_comando.h"
#include "platform/files.h"
#include "platform/text.h"

namespace ftes::app {

namespace {

// A word of a command line, or one of the shell's operators (";", "&&", ">", ...).
struct Parola {
    std::string testo;
    // Set for an unquoted operator alone: a quoted ";" comes out of parole_shell as an ordinary
    // word, so avvii_cron does not end the command there.
    bool operatore = false;
};

// The carriage return counts as a blank, so the last word of a line ended with CR LF does not
// carry it.
bool vuoto(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// A cron line's command split as /bin/sh splits it: quotes, backslashes, operators; an
// unquoted "%" ends the command (cron gives what follows to its input); "#" at the start of a
// word begins a comment. Variables stay as written: they are no station's name.
std::vector<Parola> parole_shell(std::string_view riga) {
    std::vector<Parola> parole;
    std::string parola;
    // in_parola is kept apart from parola being empty, so that "" still yields an empty argument;
    // citata remembers quotes, which keep a number before ">" from being taken as a file
    // descriptor.
    bool in_parola = false, citata = false;
    const auto chiudi = [&] {
        if (in_parola) parole.push_back({parola, false});
        parola.clear();
        in_parola = citata = false;
    };
    for (std::size_t i = 0; i < riga.size(); ++i) {
        const char c = riga[i];
        if (vuoto(c)) {
            chiudi();
        } else if ((c == '#' && !in_parola) || c == '%') {
            // A "#" inside a word, as in a#b, is kept, because in_parola is already true there.
            break;
        } else if (c == '\\' && i + 1 < riga.size()) {
            parola += riga[++i];
            in_parola = true;
        } else if (c == '\'') {
            // Nothing is special between single quotes, a backslash included. A quote never closed
            // takes the rest of the line, and i is then set to the end so that the loop stops.
            const std::size_t fine = riga.find('\'', i + 1);
            parola +=
                riga.substr(i + 1, (fine == std::string_view::npos ? riga.size() : fine) - i - 1);
            i = fine == std::string_view::npos ? riga.size() : fine;
            in_parola = citata = true;
        } else if (c == '"') {
            // Between double quotes a backslash is dropped only before a double quote, a
            // backslash, "$" or a backquote; before another character it stays in the word, as the
            // shell leaves it.
            for (++i; i < riga.size() && riga[i] != '"'; ++i) {
                if (riga[i] == '\\' && i + 1 < riga.size() &&
                    std::string_view("\"\\$`").find(riga[i + 1]) != std::string_view::npos) {
                    ++i;
                }
                parola += riga[i];
            }
            in_parola = citata = true;
        } else if (std::string_view(";&|<>").find(c) != std::string_view::npos) {
            // "2>" and "2>&1": the number before a redirection is its file descriptor.
            const bool descrittore = (c == '<' || c == '>') && in_parola && !citata &&
                                     !parola.empty() &&
                                     std::all_of(parola.begin(), parola.end(),
                                                 [](char d) { return d >= '0' && d <= '9'; });
            // For "2>&1" the word "2" is dropped here, the operator becomes ">&", and "1" follows
            // as a word that avvii_cron passes over as the redirection's file. In "2 >x" the blank
            // has already closed the "2", which stays an argument.
            if (descrittore) parola.clear(), in_parola = false;
            chiudi();
            std::string op(1, c);
            // Takes a second character at most, so that "&&", "||", ">>" and ">&" are one operator
            // each.
            while (i + 1 < riga.size() &&
                   std::string_view("&|>").find(riga[i + 1]) != std::string_view::npos &&
                   op.size() < 2) {
                op += riga[++i];
            }
            parole.push_back({op, true});
        } else {
            parola += c;
            in_parola = true;
        }
    }
    // The last word has no blank after it to close it.
    chiudi();
    return parole;
}

// The value of systemd's "Environment=" assignments and "ExecStart=" command lines split as
// systemd splits them: quotes and C-style backslashes; "${NAME}" is the variable's value as
// one word, "$NAME" standing alone its value split at blanks; "%%" is "%".
std::vector<std::string> parole_systemd(std::string_view valore,
                                        const std::map<std::string, std::string>* ambiente) {
    std::vector<std::string> parole;
    std::string parola;
    bool in_parola = false;
    // Without an environment, or for a name it does not hold, there is no value; the callers then
    // keep "$" and the name as text, so the word is not lost from the command line.
    const auto valore_di = [&](const std::string& nome) -> std::optional<std::string> {
        if (ambiente == nullptr) return std::nullopt;
        const auto v = ambiente->find(nome);
        if (v == ambiente->end()) return std::nullopt;
        return v->second;
    };
    for (std::size_t i = 0; i < valore.size(); ++i) {
        const char c = valore[i];
        if (vuoto(c)) {
            // A run of blanks closes a word once: after the first blank in_parola is false and the
            // others add nothing.
            if (in_parola) parole.push_back(parola);
            parola.clear();
            in_parola = false;
        } else if (c == '"' || c == '\'') {
            for (++i; i < valore.size() && valore[i] != c; ++i) {
                if (valore[i] == '\\' && i + 1 < valore.size()) ++i;
                parola += valore[i];
            }
            // Set even when nothing stood between the quotes, so that an empty quoted value
            // remains an argument. The word goes on after the quote: a"b c"d is one word, ab cd.
            in_parola = true;
        } else if (i + 1 < valore.size() && (c == '\\' || (c == '%' && valore[i + 1] == '%'))) {
            // A backslash's character, and "%%", a "%".
            parola += valore[++i];
            in_parola = true;
        } else if (c == '$' && i + 1 < valore.size() && valore[i + 1] == '{') {
            const std::size_t fine = valore.find('}', i + 2);
            // A "${" never closed is kept as written to the end of the value.
            if (fine == std::string_view::npos) {
                parola += valore.substr(i);
                i = valore.size();
            } else {
                const std::string nome(valore.substr(i + 2, fine - i - 2));
                // The value is appended to the word without being split: with NAME holding Roma
                // Monte, "--station ${NAME}" gives two words, the second with its blank.
                parola += valore_di(nome).value_or("$" + nome);
                i = fine;
            }
            in_parola = true;
        } else if (c == '$' && !in_parola) {
            // The name runs to the next blank. A "$" in the middle of a word does not come here:
            // it is kept as a plain character.
            std::size_t fine = i + 1;
            while (fine < valore.size() && !vuoto(valore[fine])) ++fine;
            const std::string nome(valore.substr(i + 1, fine - i - 1));
            if (const auto v = valore_di(nome)) {
                // The value is split with no environment, so a variable named inside it is not
                // expanded in turn and the recursion ends after one level. With NAME holding Roma
                // Monte, "--station $NAME" gives three words.
                for (const auto& p : parole_systemd(*v, nullptr)) parole.push_back(p);
            } else {
                parole.push_back("$" + nome);
            }
            // One short of the end, because the loop adds one: the next character read is the
            // blank, or the value is finished.
            i = fine - 1;
        } else {
            parola += c;
            in_parola = true;
        }
    }
    if (in_parola) parole.push_back(parola);
    return parole;
}

// Compares the last part of the path whole: /usr/bin/ftes-charts and a bare ftes-charts match,
// ftes-charts.sh does not.
bool e_il_programma(std::string_view parola) {
    const std::size_t barra = parola.rfind('/');
    return parola.substr(barra == std::string_view::npos ? 0 : barra + 1) == "ftes-charts";
}

AvvioPianificato esamina(int riga, std::vector<std::string> parole) {
    // The words are moved into the result first and the views are made from there; views of the
    // parameter would look at a vector already emptied.
    AvvioPianificato a{riga, std::move(parole), {}};
    const std::vector<std::string_view> viste(a.parole.begin(), a.parole.end());
    // The same parser the program uses at its start, so a line is refused here for the reason the
    // run itself would give. What esegui checks after parsing, such as the dates against today, is
    // not looked at.
    const OpzioniComando o = leggi_riga_comando(viste);
    if (o.azione == OpzioniComando::Azione::errore) a.errore = o.errore;
    return a;
}

// The starts of ftes-charts in a cron line's words: the words after the program's name up to
// the end of its command; a redirection's file is passed over.
void avvii_cron(int riga, const std::vector<Parola>& parole, std::vector<AvvioPianificato>& avvii) {
    for (std::size_t i = 0; i < parole.size(); ++i) {
        // The words before the program (the times, the user, a "cd ... &&") need no parsing of
        // their own: they are passed over until its name comes.
        if (parole[i].operatore || !e_il_programma(parole[i].testo)) continue;
        std::vector<std::string> dopo;
        std::size_t j = i + 1;
        for (; j < parole.size(); ++j) {
            const Parola& p = parole[j];
            if (!p.operatore) {
                dopo.push_back(p.testo);
            } else if (p.testo[0] == '<' || p.testo[0] == '>') {
                ++j;  // the file of the redirection
            } else {
                break;
            }
        }
        // "test -x /usr/bin/ftes-charts &&" or "[ -x ... ]": the program named, not started.
        const bool provato = i > 0 && !parole[i - 1].operatore &&
                             (parole[i - 1].testo == "-x" || parole[i - 1].testo == "-e" ||
                              parole[i - 1].testo == "-f");
        // A test uses up its words like a start does: in "[ -x /usr/bin/ftes-charts ] &&
        // ftes-charts --log x" the first name is dropped with its "]", the search goes on after
        // "&&", and the second name is the start recorded.
        if (!provato) avvii.push_back(esamina(riga, std::move(dopo)));
        // j stands on the operator that ended the command, or at or past the end; the loop's step
        // goes beyond it, so a second start after ";" is found too.
        i = j;
    }
}

void avvii_systemd(std::string_view testo, std::vector<AvvioPianificato>& avvii) {
    std::map<std::string, std::string> ambiente;
    // Commands wait here with their line numbers until the whole text is read, because an
    // assignment may stand below the command that uses it.
    std::vector<std::pair<int, std::string>> comandi;
    int numero = 0, inizio = 0;
    std::string logica;
    for (const std::string_view riga : platform::lines_of(testo)) {
        ++numero;
        if (logica.empty()) inizio = numero;
        std::string_view r = riga;
        while (!r.empty() && vuoto(r.back())) r.remove_suffix(1);
        if (logica.empty() && (r.empty() || r[0] == '#' || r[0] == ';')) continue;
        // The closing backslash gives way to a blank, so the last word of this line and the first
        // of the next stay two words.
        if (!r.empty() && r.back() == '\\') {
            (logica += r.substr(0, r.size() - 1)) += ' ';
            continue;
        }
        logica += r;
        // "Key=value", blanks allowed around the "=" as systemd allows them.
        const std::size_t uguale = logica.find('=');
        // With no "=" in the line, as in "[Service]", nome is the whole line; chiave then refuses
        // it, which also keeps uguale + 1 from being computed on npos.
        std::string_view nome = std::string_view(logica).substr(0, uguale);
        while (!nome.empty() && vuoto(nome.back())) nome.remove_suffix(1);
        const auto chiave = [&](std::string_view k) {
            return uguale != std::string::npos && nome == k;
        };
        if (chiave("Environment")) {
            // One line may hold several assignments, and quotes may enclose a whole one with its
            // blanks. The first "=" divides name from value, so the value may hold others; a name
            // assigned again takes the later value.
            for (const std::string& a :
                 parole_systemd(std::string_view(logica).substr(uguale + 1), nullptr)) {
                const std::size_t u = a.find('=');
                if (u != std::string::npos) ambiente[a.substr(0, u)] = a.substr(u + 1);
            }
        } else if (chiave("ExecStart")) {
            std::string_view v = std::string_view(logica).substr(uguale + 1);
            // The marks systemd allows before the program's path are no part of the command, and
            // several may stand together.
            while (!v.empty() && (vuoto(v[0]) ||
                                  std::string_view("-@:+!").find(v[0]) != std::string_view::npos)) {
                v.remove_prefix(1);
            }
            comandi.emplace_back(inizio, std::string(v));
        }
        logica.clear();
    }
    // The environment of the whole file, wherever in it the assignment stands.
    for (const auto& [riga, comando] : comandi) {
        const std::vector<std::string> parole = parole_systemd(comando, &ambiente);
        for (std::size_t i = 0; i < parole.size(); ++i) {
            // The program need not be the first word, so a start through a wrapper command is
            // found as well.
            if (!e_il_programma(parole[i])) continue;
            std::vector<std::string> dopo;
            for (std::size_t j = i + 1; j < parole.size() && parole[j] != ";"; ++j) {
                dopo.push_back(parole[j]);
            }
            avvii.push_back(esamina(riga, std::move(dopo)));
            break;
        }
    }
}

// Debian's cron reads only the files of /etc/cron.d whose names are letters, digits, "-" and
// "_": "ftes-charts.cron" is passed over without a word.
bool letto_da_cron(std::string_view nome) {
    // all_of is true of an empty name, hence the first test.
    return !nome.empty() && std::all_of(nome.begin(), nome.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// A path whose kind cannot be had, a missing file among them, counts as not regular.
bool e_regolare(const std::string& percorso) {
    const auto k = platform::kind_of_target(percorso);
    return k && *k == platform::Kind::regular;
}

std::vector<std::string> nomi_in(const std::string& cartella) {
    std::vector<std::string> nomi;
    auto elenco = platform::FolderListing::open(cartella);
    // A folder that cannot be opened gives no names and no error: a system without /etc/cron.d
    // simply has no schedules there.
    if (!elenco) return nomi;
    // A schedule folder of a few dozen names; more are not looked at.
    while (nomi.size() < 1000) {
        const auto nome = elenco->next_name();
        if (!nome || !*nome) break;
        nomi.emplace_back(**nome);
    }
    // Sorted, so that the findings come in the same order whatever order the folder is listed in.
    std::sort(nomi.begin(), nomi.end());
    return nomi;
}

std::string unite(const std::vector<std::string>& parole) {
    std::string s;
    for (const std::string& p : parole) {
        if (!s.empty()) s += ' ';
        // Quotes go back around a word with a blank, so the finding shows where each argument
        // ends: --station "Roma Monte".
        s += p.find_first_of(" \t") == std::string::npos ? p : '"' + p + '"';
    }
    return s;
}

}  // namespace

std::vector<AvvioPianificato> avvii_pianificati(std::string_view testo,
                                                GenerePianificazione genere) {
    std::vector<AvvioPianificato> avvii;
    // A unit goes in whole, since its continued lines and its variables reach across lines; a
    // crontab is taken a line at a time.
    if (genere == GenerePianificazione::systemd) {
        avvii_systemd(testo, avvii);
        return avvii;
    }
    int numero = 0;
    for (const std::string_view riga : platform::lines_of(testo)) {
        ++numero;
        avvii_cron(numero, parole_shell(riga), avvii);
    }
    return avvii;
}

// radice is put before the paths as it is, so it must end with "/": "/" gives /etc/crontab.
std::vector<FilePianificazione> file_pianificazione(const std::string& radice) {
    std::vector<FilePianificazione> file;
    if (e_regolare(radice + "etc/crontab")) {
        file.push_back({radice + "etc/crontab", GenerePianificazione::cron});
    }
    for (const std::string& nome : nomi_in(radice + "etc/cron.d")) {
        std::string p = radice + "etc/cron.d/";
        p += nome;
        // A name that cron would pass over is still listed, because esamina_pianificazione has to
        // see the file to tell of it.
        if (e_regolare(p)) file.push_back({p, GenerePianificazione::cron});
    }
    const std::string unita = radice + "etc/systemd/system/";
    for (const std::string& nome : nomi_in(unita)) {
        if (!nome.starts_with("ftes-charts")) continue;
        if (nome.ends_with(".service") && e_regolare(unita + nome)) {
            file.push_back({unita + nome, GenerePianificazione::systemd});
        } else if (nome.ends_with(".service.d")) {
            // The drop-in folder of a unit may replace or add its ExecStart, so its .conf files
            // are read as units are.
            for (const std::string& aggiunta : nomi_in(unita + nome)) {
                std::string p = unita + nome;
                (p += '/') += aggiunta;
                if (aggiunta.ends_with(".conf") && e_regolare(p)) {
                    file.push_back({p, GenerePianificazione::systemd});
                }
            }
        }
    }
    return file;
}

std::vector<RiscontroPianificazione> esamina_pianificazione(const std::string& radice) {
    // Each finding carries whether it is a problem, its text and its fix; a start that parses well
    // is told too, with the fix left empty.
    std::vector<RiscontroPianificazione> detti;
    bool per_cron = false;
    for (const FilePianificazione& f : file_pianificazione(radice)) {
        // A schedule file is a few lines; one larger than this is no schedule of ours.
        const auto letto = platform::read_whole_file(f.percorso, 1 << 20);
        if (!letto) continue;
        const auto avvii = avvii_pianificati(platform::as_text(*letto), f.genere);
        // Comes before the test of the name, so that a file of other programs in /etc/cron.d is
        // not reported for its name.
        if (avvii.empty()) continue;
        const std::string nome = f.percorso.substr(f.percorso.rfind('/') + 1);
        const bool in_cron_d = f.percorso.starts_with(radice + "etc/cron.d/");
        if (in_cron_d && !letto_da_cron(nome)) {
            detti.push_back({true,
                             f.percorso +
                                 " is never run: cron passes over a file of /etc/cron.d whose name "
                                 "has a character other than letters, digits, - and _",
                             "mv " + f.percorso + " " + radice + "etc/cron.d/ftes-charts"});
            // Its lines are neither told as starts nor counted in per_cron, since cron does not
            // run them.
            continue;
        }
        per_cron = per_cron || f.genere == GenerePianificazione::cron;
        for (const AvvioPianificato& a : avvii) {
            const std::string dove = f.percorso + " line " + std::to_string(a.riga);
            if (a.errore.empty()) {
                detti.push_back({false, dove + " starts ftes-charts " + unite(a.parole), {}});
            } else {
                detti.push_back(
                    {true, dove + ": the run it starts would stop at once: " + a.errore,
                     "put a value with a blank in quotes, as --station \"Roma Monte\" (" +
                         std::string(f.genere == GenerePianificazione::cron
                                         ? "cron runs the line with /bin/sh"
                                         : "systemd splits ExecStart= at blanks") +
                         "), then run the line's command once by hand"});
            }
        }
    }
    // Asked only when a file that cron would read starts the program: a station scheduled by
    // systemd alone does not need cron.
    if (per_cron && !e_regolare(radice + "usr/sbin/cron")) {
        detti.push_back({true, "cron lines start ftes-charts, but cron is not installed",
                         "apt-get install cron"});
    }
    return detti;
}

}  // namespace ftes::app
