// SPDX-License-Identifier: MIT
#include "reports/registro.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "batch/stato_uscita.h"
#include "platform/files.h"
#include "platform/text.h"

namespace ftes::reports {

namespace {

// The text split at the starts of the runs' reports; lines before the first report (written by
// hand) are a part of their own.
std::vector<std::string_view> corse(std::string_view testo) {
    std::vector<std::string_view> parti;
    std::size_t inizio = 0, da = 0;
    for (const std::string_view riga : platform::lines_of(testo, platform::LineEnds::kept)) {
        if (da > inizio && riga.starts_with(inizio_corsa)) {
            parti.push_back(testo.substr(inizio, da - inizio));
            inizio = da;
        }
        da += riga.size();
    }
    if (inizio < testo.size()) parti.push_back(testo.substr(inizio));
    return parti;
}

// The first line of a text, with its line end.
std::string_view prima_riga(std::string_view testo) {
    const std::size_t a_capo = testo.find('\n');
    return a_capo == std::string_view::npos ? testo : testo.substr(0, a_capo + 1);
}

// A report within massimo bytes: its first lines and its last lines, with a line between them
// that says how many were left out.
std::string accorciata(std::string_view corsa, std::size_t massimo) {
    const std::vector<std::string_view> righe = platform::lines_of(corsa, platform::LineEnds::kept);
    const auto nota = [](std::size_t n) {
        std::string testo(1, '(');
        return (testo += std::to_string(n)) += " lines of this run left out)\n";
    };
    const std::size_t spazio = massimo - std::min(massimo, nota(righe.size()).size());
    std::size_t testa = 0, coda = righe.size(), usati = 0;
    // Lines from the head and the tail in turn, while they fit.
    for (bool dalla_testa = true; testa < coda; dalla_testa = !dalla_testa) {
        const std::string_view r = dalla_testa ? righe[testa] : righe[coda - 1];
        if (usati + r.size() > spazio) break;
        usati += r.size();
        dalla_testa ? ++testa : --coda;
    }
    std::string testo;
    for (std::size_t i = 0; i < testa; ++i) testo += righe[i];
    if (testa < coda) testo += nota(coda - testa);
    for (std::size_t i = coda; i < righe.size(); ++i) testo += righe[i];
    if (testo.size() > massimo) testo.clear();  // a bound smaller than one line
    return testo;
}

// The start lines of the runs whose report is in the text or in the new report go:
// "<header>: started" when a line "<header>: exit status ..." is there.
std::string senza_inizi_conclusi(std::string_view testo, std::string_view nuova) {
    constexpr std::string_view iniziata = "started", conclusa = ": exit status ";
    const std::vector<std::string_view> righe = platform::lines_of(testo, platform::LineEnds::kept);
    std::set<std::string_view> concluse;
    for (const std::string_view parte : {testo, nuova}) {
        for (const std::string_view riga : platform::lines_of(parte, platform::LineEnds::kept)) {
            const std::size_t c = riga.find(conclusa);
            if (riga.starts_with(inizio_corsa) && c != std::string_view::npos) {
                concluse.insert(riga.substr(0, c + 2));
            }
        }
    }
    std::string tenuto;
    for (const std::string_view riga : righe) {
        std::string_view corpo = riga;
        while (!corpo.empty() && (corpo.back() == '\n' || corpo.back() == '\r')) {
            corpo.remove_suffix(1);
        }
        const bool inizio = corpo.starts_with(inizio_corsa) && corpo.ends_with(": started") &&
                            concluse.count(corpo.substr(0, corpo.size() - iniziata.size())) > 0;
        if (!inizio) tenuto += riga;
    }
    return tenuto;
}

// An operation on the log, tried again while another program holds the file, for up to about
// three seconds.
template <class Operazione>
auto con_pazienza(Operazione fai) {
    auto fatto = fai();
    for (int volte = 0; volte < 30 && !fatto && fatto.error().held(); ++volte) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        fatto = fai();
    }
    return fatto;
}

// A log found past the bound, cut down to registro_ridotto; the reason when it cannot be.
std::optional<std::string> accorcia(const std::string& percorso) {
    const auto letto = platform::read_file_end(percorso, max_registro, platform::Links::refuse);
    if (!letto) return letto.error().text;
    std::string_view testo = platform::as_text(letto->bytes);
    // Read from the middle of the log: its first, cut line goes.
    if (letto->cut) testo.remove_prefix(prima_riga(testo).size());
    const std::string ridotto = registro_aggiornato(testo, {}, registro_ridotto);
    const auto scritto = con_pazienza(
        [&] { return platform::replace_file(percorso, ridotto, platform::Durability::ordinary); });
    if (scritto) return std::nullopt;
    // A folder that takes no new file (the account may write the log, not beside it): the log
    // is cut down in place.
    const auto sul_posto =
        con_pazienza([&] { return platform::rewrite_in_place(percorso, ridotto); });
    if (sul_posto) return std::nullopt;
    return scritto.error().text + "; nor in place: " + sul_posto.error().text;
}

}  // namespace

std::string riga_inizio(std::string_view versione, std::string_view ora,
                        std::string_view fine_riga) {
    std::string testo(inizio_corsa);
    (((testo += versione) += ' ') += ora) += ": started";
    return testo += fine_riga;
}

std::string testo_corsa(std::string_view versione, std::string_view ora, batch::StatoUscita stato,
                        std::string_view righe, std::string_view fine_riga, std::string_view fine) {
    std::string testo = std::string(inizio_corsa) + std::string(versione) + " " + std::string(ora) +
                        ": exit status " + std::to_string(batch::codice(stato)) + " (" +
                        std::string(batch::significato_uscita(stato)) + ")";
    if (!fine.empty()) (testo += ", ended ") += fine;
    testo += fine_riga;
    for (const std::string_view riga : platform::lines_of(righe)) {
        testo.append(riga);
        testo += fine_riga;
    }
    return testo;
}

std::string registro_aggiornato(std::string_view precedente, std::string_view corsa,
                                std::size_t massimo) {
    // A report of one line (a header alone) is never cut; a longer one leaves room for others.
    const bool una_riga = prima_riga(corsa).size() == corsa.size();
    std::string questa = corsa.size() > massimo / 2 && !una_riga ? accorciata(corsa, massimo / 2)
                                                                 : std::string(corsa);
    if (questa.size() > massimo) questa.resize(massimo);
    std::size_t spazio = massimo - questa.size();
    const std::string senza_inizi = senza_inizi_conclusi(precedente, questa);
    const std::vector<std::string_view> parti = corse(senza_inizi);
    // From the newest back: whole runs while they fit, then their header lines alone.
    std::vector<std::string> tenute;
    bool intere = true;
    for (auto p = parti.rbegin(); p != parti.rend(); ++p) {
        if (!p->starts_with(inizio_corsa)) {
            // Lines written by hand go first of all, and only whole.
            std::string parte(*p);
            if (!parte.ends_with('\n')) parte += '\n';
            if (intere && parte.size() <= spazio) {
                spazio -= parte.size();
                tenute.push_back(std::move(parte));
            }
            continue;
        }
        std::string parte(intere ? *p : prima_riga(*p));
        if (!parte.ends_with('\n')) parte += '\n';
        if (parte.size() > spazio && intere) {
            intere = false;
            parte = std::string(prima_riga(*p));
            if (!parte.ends_with('\n')) parte += '\n';
        }
        if (parte.size() > spazio) break;
        spazio -= parte.size();
        tenute.push_back(std::move(parte));
    }
    std::string testo;
    for (auto t = tenute.rbegin(); t != tenute.rend(); ++t) testo += *t;
    return testo + questa;
}

platform::Result<RegistroScritto> scrivi_registro(const std::string& percorso,
                                                  std::string_view testo) {
    RegistroScritto scritto;
    auto aggiunto = con_pazienza([&] { return platform::append_to_file(percorso, testo); });
    if (!aggiunto && aggiunto.error().code == platform::ErrorCode::link) {
        // What a link leads to is never written: the link gives way to a log of its own.
        if (const auto tolto = platform::remove_file(percorso); !tolto) return tolto.error();
        scritto.nota = platform::Note{percorso,
                                      "a link stood there; it was not followed, and a new log "
                                      "took its place"};
        aggiunto = platform::append_to_file(percorso, testo);
    }
    if (!aggiunto) return aggiunto.error();
    if (*aggiunto > max_registro) {
        if (const auto perche = accorcia(percorso)) {
            scritto.non_tenuto =
                platform::Note{percorso, "past " + std::to_string(max_registro / 1024 / 1024) +
                                             " MiB, and it could not be cut down: " + *perche};
        }
    }
    return scritto;
}

}  // namespace ftes::reports
