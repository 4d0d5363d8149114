// SPDX-License-Identifier: MIT
#include "batch/preparazione.h"

#include "archivio/nomi.h"
#include "platform/files.h"

namespace ftes::batch {

std::string etichetta_stazione(const std::string& cartella_corrente) {
    std::string percorso = cartella_corrente;
    // Trailing separators go first, or the name after the last one would be empty: "/data/roma/"
    // gives "roma". A path of separators alone gives an empty label.
    while (!percorso.empty() && (percorso.back() == '/' || percorso.back() == '\\')) {
        percorso.pop_back();
    }
    const std::size_t taglio = percorso.find_last_of("/\\");
    return taglio == std::string::npos ? percorso : percorso.substr(taglio + 1);
}

Preparato prepara(std::chrono::year_month_day oggi, const std::optional<std::string>& etichetta) {
    Preparato fatto;
    const auto cartella = platform::current_directory();
    // Each early return leaves preparazione empty, with the reason in negata.
    if (!cartella) {
        fatto.negata.errore = {".", "the current folder cannot be known: " + cartella.error().text};
        return fatto;
    }
    Preparazione p;
    p.cartella_corrente = con_separatore_finale(*cartella);
    p.configurazione = percorso_configurazione(p.cartella_corrente);
    auto letta = leggi_configurazione_da(p.configurazione);
    if (!letta) {
        fatto.negata.errore = letta.error();
        if (letta.error().absent()) {
            // Looked for only when varnel.ini is absent; if the look itself fails, the flag stays
            // false.
            const auto txt = platform::kind_at(p.configurazione + ".txt");
            fatto.negata.varnel_txt = txt && *txt == platform::Kind::regular;
        }
        return fatto;
    }
    if (letta->utf16_troppo_lungo) {
        fatto.negata.errore = {p.configurazione,
                               "UTF-16 and longer than 64 KiB, as no varnel.ini is",
                               platform::ErrorCode::too_long};
        return fatto;
    }
    // letta is moved from here on, so the steps below read p.letta.
    p.letta = std::move(*letta);
    p.cartelle = cartelle_da(p.letta.righe);
    for (const RigaCartella& r : righe_cartelle) {
        if (!p.letta.righe[static_cast<std::size_t>(r.numero - 1)]) {
            p.righe_mancanti.push_back(r.numero);
        }
    }
    p.archivio = archivio::cartella_archivio(p.cartelle.percorso_base);
    // A label that was given is used even when empty; the folder's name serves only when there is
    // none.
    p.stazione = etichetta ? *etichetta : etichetta_stazione(p.cartella_corrente);
    p.giorni = tabella_giorni(oggi);
    // Set last, so a preparation that is present has all its fields filled.
    fatto.preparazione = std::move(p);
    return fatto;
}

std::string rimedio_configurazione(const PreparazioneNegata& negata) {
    // Tested before absent(), which also holds in this case and would give the more general advice
    // instead.
    if (negata.varnel_txt) return "there is a varnel.ini.txt here: rename it to varnel.ini";
    if (negata.errore.absent()) {
        return "start the run in the station folder, the one that holds varnel.ini";
    }
    if (negata.errore.held()) return "close the program that holds it";
    // Empty means there is no advice for this error, and the caller has only the error's own text.
    return {};
}

}  // namespace ftes::batch
