// SPDX-License-Identifier: MIT
#include "support/stazione_di_prova.h"

#include <algorithm>
#include <vector>

#include "archivio/indice.h"
#include "archivio/nomi.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace ftes::test {

// Takes out every CR, not only one that stands before an LF.
std::string senza_cr(std::string testo) {
    std::erase(testo, '\r');
    return testo;
}

int righe_con(const std::string& testo, const std::string& pezzo) {
    int n = 0;
    // The search goes on one character after the start of the last match, so overlapping matches
    // count too: "aa" stands twice in "aaa".
    for (std::size_t da = testo.find(pezzo); da != std::string::npos;
         da = testo.find(pezzo, da + 1)) {
        ++n;
    }
    return n;
}

bool e_file_del_turno(std::string_view nome) {
    // Whole names are compared. Both begin with a dot, so without this test avanzi() would count
    // them as leftovers.
    return nome == ".ftes-charts.lock" || nome == ".ftes-charts.bell";
}

namespace {

// Splits at blanks only and knows no quotes, so an argument that itself holds a blank cannot be
// passed this way.
std::vector<std::string> parole(const std::string& testo) {
    std::vector<std::string> lista;
    std::size_t da = 0;
    while (da < testo.size()) {
        // With no blank left, find gives npos and min brings it down to the end of the text, which
        // closes the last word. Two blanks in a row give a == da, and no empty argument is added.
        const std::size_t a = std::min(testo.find(' ', da), testo.size());
        if (a > da) lista.push_back(testo.substr(da, a - da));
        da = a + 1;
    }
    return lista;
}

}  // namespace

Esito esegui(const std::filesystem::path& cartella, const std::string& argomenti) {
    return esegui_programma(FTES_BINARY, parole(argomenti), cartella);
}

std::string controllo(const std::string& argomenti) {
#ifdef _WIN32
    return "--check " + argomenti;
#else
    // The parentheses matter: without them argomenti would join only the second text, and root
    // would run the check without its arguments.
    return (::geteuid() == 0 ? "--check --as root " : "--check ") + argomenti;
#endif
}

std::string come_root() {
#ifdef _WIN32
    return "";
#else
    return ::geteuid() == 0 ? "" : "sudo ";
#endif
}

std::optional<std::filesystem::path> strace_utilizzabile() {
    const auto strace = trova_programma("strace");
    if (!strace) return std::nullopt;
    // Being installed is not enough, since a system may forbid tracing: a trial run of "true" must
    // end with status 0.
    const auto e = esegui_programma(*strace, {"-o", "/dev/null", "true"}, "/");
    return e.stato == 0 ? strace : std::nullopt;
}

Esito esegui_con_guasto(const std::filesystem::path& strace, const std::filesystem::path& cartella,
                        const std::vector<std::string>& percorsi, const std::string& chiamata,
                        const std::string& errore, const std::string& argomenti) {
    std::vector<std::string> lista = {"-qq",
                                      "-o",
                                      "/dev/null",
                                      "-e",
                                      "trace=" + chiamata,
                                      "-e",
                                      "inject=" + chiamata + ":error=" + errore};
    // strace matches a path as the program names it, and a descriptor by its full path.
    for (const auto& p : percorsi) {
        // For an absolute p, cartella / p is p itself, and the same path is just given twice.
        for (const std::string& come : {p, (cartella / p).string()}) {
            lista.push_back("-P");
            lista.push_back(come);
        }
    }
    // strace takes the first word that is no option as the program to run, so all its own options,
    // the -P pairs included, must come before this.
    lista.push_back(FTES_BINARY);
    for (auto& a : parole(argomenti)) lista.push_back(std::move(a));
    // LeakSanitizer cannot work under ptrace.
    Esito e = esegui_programma(strace, lista, cartella, {"ASAN_OPTIONS=detect_leaks=0"});
    // strace's own notes are not the program's.
    std::string err;
    std::size_t da = 0;
    while (da < e.err.size()) {
        // Each piece keeps its line end, and a last line without one is kept too: in "ab\ncd" the
        // pieces end at 3 and then, through size() - 1, at 5.
        const std::size_t a = std::min(e.err.find('\n', da), e.err.size() - 1) + 1;
        const std::string riga = e.err.substr(da, a - da);
        if (!riga.starts_with(strace.string() + ": ")) err += riga;
        da = a;
    }
    e.err = err;
    return e;
}

StazioneDiProva::StazioneDiProva() {
    dir.scrivi("varnel.ini", "base\r\nbase\\\r\ndata\r\ndata\\\r\ncharts\r\nweb\\\r\n");
    dir.crea_cartella("base/previous_ftEs_plots");
    dir.crea_cartella("web");
    std::string riga;
    // One value for each hour of the day, each five characters wide.
    for (int k = 0; k < 24; ++k) riga += "  5.0";
    dir.scrivi("base/012025.txt", "forecast\r\n" + riga + "\r\n");
    // The digits after the underscore are the year, the day of the year and the time: 2025, 005,
    // 0715.
    dir.scrivi("data/CN12A_20250050715.TXT", file_sondaggio("Cind", "12.0"));
    dir.scrivi("data/CN12A_20250050730.TXT", file_sondaggio("Cind", "16.0"));
    // The blanks around NO keep the value four characters wide, as "12.0" is.
    dir.scrivi("data/CN12A_20250051215.TXT", file_sondaggio("Cind", " NO "));
}

std::map<std::string, std::string> StazioneDiProva::pubblicati() const {
    std::map<std::string, std::string> m;
    for (const auto& cartella : {web(), archivio()}) {
        for (const auto& f : std::filesystem::directory_iterator(cartella)) {
            // A day's chart or copy: the month charts and year maps of the archive
            // ("2025-01.gif", "2025.gif") have tests of their own.
            const std::string n = f.path().filename().string();
            if (f.path().extension() != ".gif" || (n.size() == 11 && n[4] == '-') ||
                n.size() == 8) {
                continue;
            }
            // The path within the station keeps a chart in web apart from an archive copy of the
            // same name, and generic_string writes it with forward slashes on Windows too.
            m[std::filesystem::relative(f.path(), dir.percorso()).generic_string()] =
                leggi_file(f.path());
        }
    }
    return m;
}

std::map<std::string, std::string> StazioneDiProva::mesi() const {
    std::map<std::string, std::string> m;
    for (const auto& f : std::filesystem::directory_iterator(archivio())) {
        const std::string n = f.path().filename().string();
        // Told by length, whatever the extension: "2025-01.csv" has 11 characters and "2025.gif"
        // has 8. The length is tested first, so n[4] exists when it is read.
        if ((n.size() == 11 && n[4] == '-') || (n.size() == 8 && !n.starts_with('.'))) {
            m[n] = leggi_file(f.path());
        }
    }
    return m;
}

std::set<std::string> StazioneDiProva::avanzi() const {
    std::set<std::string> s;
    for (const auto& cartella : {base(), web(), archivio()}) {
        for (const auto& f : std::filesystem::directory_iterator(cartella)) {
            const std::string n = f.path().filename().string();
            // The turn's files stay: they are no leftovers.
            if ((n.starts_with(".") && !e_file_del_turno(n)) || n.ends_with(".bmp")) {
                // Only the bare name is kept, so leftovers of the same name in two folders show as
                // one.
                s.insert(n);
            }
        }
    }
    return s;
}

std::map<std::string, std::string> registro(const std::filesystem::path& archivio) {
    std::map<std::string, std::string> r;
    for (const auto& f : std::filesystem::directory_iterator(archivio)) {
        const std::string nome = f.path().filename().string();
        if (e_file_del_turno(nome)) continue;
        std::string byte = leggi_file(f.path());
        const auto n = archivio::leggi_nome(nome);
        if (n && n->tipo == archivio::NomeArchivio::Tipo::indice) {
            const auto voci = archivio::leggi_indice(byte, n->mese);
            // An index that cannot be read leaves this word as its content, and the loop below
            // then has no entries to go through; one without entries gives an empty text.
            byte = voci ? "" : "unreadable";
            // Each entry is a copy, cleared of its moment and written out again on its own, so two
            // runs that differ only in that moment compare equal.
            for (archivio::VoceArchivio v : voci ? *voci : std::vector<archivio::VoceArchivio>{}) {
                v.disegnata.clear();
                byte += archivio::testo_indice(n->mese, {v});
            }
        }
        r[nome] = std::move(byte);
    }
    return r;
}

}  // namespace ftes::test
