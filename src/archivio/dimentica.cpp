// SPDX-License-Identifier: MIT
// The archive's retention: every day before a date goes, with its copy, its table, its journal
// and its index entry, and the months it empties with their charts. Only names the record writes
// are removed.
#include <algorithm>
#include <set>

#include "archivio/archivio.h"
#include "archivio/nomi.h"
#include "platform/calendar.h"
#include "platform/files.h"

namespace ftes::archivio {

std::optional<Archivio::Dimenticati> Archivio::dimentica_prima(std::chrono::year_month_day prima) {
    using namespace std::chrono;
    const year_month mese_prima = prima.year() / prima.month();
    // The days to forget and the months they change, from the record's own names.
    std::vector<std::pair<std::string, NomeArchivio>> file_giorni;
    std::set<year_month> mesi;
    std::set<year> anni;
    const auto elenco = platform::sweep_temporaries(cartella_, [&](std::string_view nome) {
        const auto n = leggi_nome(nome);
        if (!n) return false;
        using Tipo = NomeArchivio::Tipo;
        switch (n->tipo) {
            case Tipo::copia:
            case Tipo::tabella:
            case Tipo::giornale:
                if (sys_days{n->giorno} < sys_days{prima}) {
                    file_giorni.emplace_back(std::string(nome), *n);
                    mesi.insert(n->mese);
                }
                break;
            case Tipo::indice:
            case Tipo::grafico_mese:
            case Tipo::tabella_mese:
            case Tipo::da_ridisegnare:
                // The charts of the months wholly forgotten go with them.
                if (n->mese < mese_prima) mesi.insert(n->mese);
                break;
            case Tipo::grafico_anno:
            case Tipo::tabella_anno:
            case Tipo::anno_da_ridisegnare:
                // The maps of the years wholly forgotten go with them.
                if (n->mese.year() < prima.year()) anni.insert(n->mese.year());
                break;
            case Tipo::dimentica:
                break;
        }
        return false;
    });
    if (!elenco) {
        di(Racconto::Peso::guasto, "forget", cartella_, "cannot list: " + elenco.error().text);
        return std::nullopt;
    }
    // The retention is written down first, for the next run of any kind to finish after a stop
    // at any point, and each month changed is marked, for it to draw again or to take away.
    const std::string giornale = cartella_ + nome_dimentica(prima);
    if (auto scritto = platform::create_new_file(giornale, {});
        !scritto && scritto.error().code != platform::ErrorCode::exists) {
        di(Racconto::Peso::guasto, "forget", giornale,
           "cannot write: " + scritto.error().text + "; nothing removed");
        return std::nullopt;
    }
    for (const year_month m : mesi) anni.insert(m.year());
    for (const year a : anni) {
        if (auto segnato = segna(a); !segnato) {
            di(Racconto::Peso::guasto, "forget", segnato.error().path,
               "cannot write: " + segnato.error().text + "; nothing removed");
            return std::nullopt;
        }
    }
    for (const year_month m : mesi) {
        if (auto segnato = segna(m); !segnato) {
            di(Racconto::Peso::guasto, "forget", segnato.error().path,
               "cannot write: " + segnato.error().text + "; nothing removed");
            return std::nullopt;
        }
    }
    // The index next, so that it never names a copy that is gone; then the files.
    Dimenticati fatti;
    for (const year_month m : mesi) {
        IndiceMese restante = indice(m);
        std::vector<VoceArchivio>& restano = restante.voci;
        const std::size_t prime = restano.size();
        std::erase_if(restano,
                      [&](const VoceArchivio& v) { return sys_days{v.giorno} < sys_days{prima}; });
        fatti.voci += static_cast<int>(prime - restano.size());
        const std::string percorso = cartella_ + nome_file(m, FileMese::indice);
        platform::Result<> scritto;
        if (restano.empty()) {
            mesi_.erase(m);
            const auto c = platform::kind_at(percorso);
            if (c && *c != platform::Kind::absent) scritto = platform::remove_file(percorso);
        } else if (prime != restano.size()) {
            scritto = scrivi_indice(m, restante);
            if (scritto) mesi_[m] = std::move(restante);
        }
        if (!scritto) {
            mesi_.erase(m);
            di(Racconto::Peso::guasto, "forget", scritto.error().path,
               "cannot write: " + scritto.error().text + "; nothing removed");
            return std::nullopt;
        }
    }
    std::set<year_month_day,
             decltype([](year_month_day a, year_month_day b) { return sys_days{a} < sys_days{b}; })>
        giorni;
    bool tutto = true;
    for (const auto& [nome, n] : file_giorni) {
        if (auto tolto = platform::remove_file(cartella_ + nome); !tolto) {
            tutto = false;
            di(Racconto::Peso::guasto, "forget", cartella_ + nome,
               "cannot remove: " + tolto.error().text);
        } else if (n.tipo != NomeArchivio::Tipo::giornale) {
            giorni.insert(n.giorno);
            if (n.tipo == NomeArchivio::Tipo::tabella) tabella_scritta(n.giorno, false);
        }
    }
    // Whatever could not go is left to the next run, with the retention's journal.
    if (tutto) {
        if (auto tolto = platform::remove_file(giornale); !tolto) {
            di(Racconto::Peso::nota, "forget", giornale, "cannot remove: " + tolto.error().text);
        }
    }
    fatti.giorni = static_cast<int>(giorni.size());
    dimenticati_.giorni += fatti.giorni;
    dimenticati_.voci += fatti.voci;
    di(Racconto::Peso::nota, "forget", cartella_,
       std::to_string(fatti.giorni) + (fatti.giorni == 1 ? " day" : " days") + " before " +
           platform::iso_date(prima) + " removed, with " + std::to_string(fatti.voci) +
           (fatti.voci == 1 ? " index entry" : " index entries"));
    return fatti;
}

}  // namespace ftes::archivio
