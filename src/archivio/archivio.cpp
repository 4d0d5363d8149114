// SPDX-License-Identifier: MIT
// The record as a run finds it and reads it: the listing of the archive folder, the journals
// stopped runs left, the month's index read whole or made again from the tables beside the
// copies.
#include "archivio/archivio.h"

#include <algorithm>
#include <utility>

#include "archivio/giornale.h"
#include "archivio/nomi.h"
#include "curves/tabella_giorno.h"
#include "export/wpdlx.h"
#include "platform/calendar.h"
#include "platform/files.h"

namespace ftes::archivio {

namespace {

using namespace std::chrono;

// An index holds a month of entries of a hundred bytes: one of this size was not written here.
constexpr std::size_t max_indice = std::size_t{256} * 1024;
// A day's table: a sounding a minute would be some 40 KB.
constexpr std::size_t max_tabella = std::size_t{1} << 20;
// A journal holds a day's table and two entries.
constexpr std::size_t max_giornale = std::size_t{4} << 20;

std::string plurale(int n, const char* una, const char* tante) {
    return std::to_string(n) + " " + (n == 1 ? una : tante);
}

year_month mese_di(year_month_day giorno) {
    return giorno.year() / giorno.month();
}

std::uint32_t bit_giorno(year_month_day giorno) {
    return std::uint32_t{1} << (static_cast<unsigned>(giorno.day()) - 1);
}

bool prima_di(year_month_day a, year_month_day b) {
    return sys_days{a} < sys_days{b};
}

}  // namespace

platform::Result<std::vector<VoceArchivio>> leggi_voci(const std::string& cartella,
                                                       year_month mese) {
    const std::string percorso = cartella + nome_file(mese, FileMese::indice);
    const auto letto = platform::read_whole_file(percorso, max_indice, platform::Links::refuse);
    if (!letto) return letto.error();
    auto voci = leggi_indice(platform::as_text(*letto), mese);
    if (!voci) return platform::Error{percorso, voci.error().text};
    return voci;
}

std::optional<std::string> perche_conservare(bool copia_presente,
                                             const std::optional<VoceArchivio>& voce,
                                             const Disegno& nuovo) {
    if (!copia_presente) return std::nullopt;
    if (nuovo.illeggibili > 0) {
        return plurale(nuovo.illeggibili, "input file", "input files") +
               " of this day could not be read";
    }
    if (nuovo.senza_stazione) return std::string("no station recognised");
    if (nuovo.valori == 0 && nuovo.assenze == 0) {
        if (voce && voce->valori > 0) {
            return std::to_string(voce->valori) + " values in the copy, 0 now";
        }
        if (voce && voce->assenze > 0) {
            return std::to_string(voce->assenze) + " no-layer in the copy, 0 now";
        }
        return std::string("this chart shows no observation");
    }
    if (!voce) return std::nullopt;
    if (nuovo.valori < voce->valori) {
        return std::to_string(voce->valori) + " values in the copy, " +
               std::to_string(nuovo.valori) + " now";
    }
    if (nuovo.assenze < voce->assenze) {
        return std::to_string(voce->assenze) + " no-layer in the copy, " +
               std::to_string(nuovo.assenze) + " now";
    }
    if (voce->previsione && !nuovo.previsione) {
        return std::string("the copy shows the forecast, this chart does not");
    }
    return std::nullopt;
}

Archivio::Archivio(std::string cartella, Racconta racconta)
    : cartella_(std::move(cartella)), racconta_(std::move(racconta)) {}

void Archivio::di(Racconto::Peso peso, std::string passo, std::string percorso, std::string testo) {
    // One input that cannot be read is one, however many derived charts it keeps as they were.
    if (peso == Racconto::Peso::illeggibile && !illeggibili_detti_.insert(percorso).second) {
        peso = Racconto::Peso::nota;
    }
    racconta_({peso, std::move(passo), {std::move(percorso), std::move(testo)}});
}

platform::Result<> Archivio::apri() {
    // The listing also tells which copies are there, which months have an index, which days a
    // stopped run left half written and which months it left to draw again.
    GiorniDelMese copie, tabelle;
    std::set<year_month> indici;
    std::vector<year_month_day> giornali, dimentiche;
    const auto spazzata = platform::sweep_temporaries(cartella_, [&](std::string_view nome) {
        if (e_avanzo(nome)) return true;
        const auto n = leggi_nome(nome);
        if (!n) return false;
        using Tipo = NomeArchivio::Tipo;
        if (n->tipo == Tipo::copia) copie.metti(n->giorno);
        if (n->tipo == Tipo::tabella) tabelle.metti(n->giorno);
        if (n->tipo == Tipo::indice) indici.insert(n->mese);
        if (n->tipo == Tipo::giornale) giornali.push_back(n->giorno);
        if (n->tipo == Tipo::da_ridisegnare) segnati_.insert(n->mese);
        if (n->tipo == Tipo::dimentica) dimentiche.push_back(n->giorno);
        if (n->tipo == Tipo::tabella_mese) tabelle_mese_.insert(n->mese);
        if (n->tipo == Tipo::anno_da_ridisegnare) anni_segnati_.insert(n->mese.year());
        return false;
    });
    if (!spazzata) return platform::Error{cartella_, spazzata.error().text, spazzata.error().code};
    if (spazzata->removed > 0) {
        di(Racconto::Peso::nota, "tidying up", cartella_,
           plurale(spazzata->removed, "temporary file", "temporary files") +
               " left by a stopped run removed");
    }
    for (const platform::Note& n : spazzata->left) {
        di(Racconto::Peso::nota, "tidying up", n.path, n.text);
    }
    presenti_ = std::move(copie);
    tabelle_giorno_ = std::move(tabelle);
    indici_ = std::move(indici);
    // Days a stopped or failing run left half written are ended first, then the months whose
    // index may name copies that are gone are read while the listing is fresh.
    std::sort(giornali.begin(), giornali.end(), prima_di);
    for (const year_month_day giorno : giornali) completa_giornale(giorno);
    // A retention a stopped run left is finished, the latest taking the others with it.
    if (!dimentiche.empty()) {
        (void)dimentica_prima(*std::max_element(dimentiche.begin(), dimentiche.end(), prima_di));
    }
    for (const year_month ym : indici_) {
        const unsigned giorni = static_cast<unsigned>((ym / last).day());
        const std::uint32_t tutti = (std::uint32_t{1} << giorni) - 1;
        if ((presenti_->del_mese(ym) & tutti) != tutti) (void)indice(ym);
    }
    return {};
}

void Archivio::turno_ripreso() {
    // Nothing held back is dropped: it was handed over before the turn was given back, or its
    // journals are still there for apri() of the next run.
    in_sospeso_.clear();
    mesi_.clear();
    // The listing is of a moment the run has left: other runs may have added copies since.
    presenti_.reset();
    tabelle_giorno_.reset();
}

bool GiorniDelMese::ha(year_month_day giorno) const {
    return (del_mese(mese_di(giorno)) & bit_giorno(giorno)) != 0;
}

void GiorniDelMese::metti(year_month_day giorno, bool presente) {
    std::uint32_t& bit = bit_[mese_di(giorno)];
    bit = presente ? bit | bit_giorno(giorno) : bit & ~bit_giorno(giorno);
}

std::uint32_t GiorniDelMese::del_mese(year_month mese) const {
    const auto trovato = bit_.find(mese);
    return trovato == bit_.end() ? 0 : trovato->second;
}

bool Archivio::copia_presente(year_month_day giorno) const {
    return presenti_ && presenti_->ha(giorno);
}

bool Archivio::tabella_forse(year_month_day giorno) const {
    return !tabelle_giorno_ || tabelle_giorno_->ha(giorno);
}

void Archivio::tabella_scritta(year_month_day giorno, bool presente) {
    if (tabelle_giorno_) tabelle_giorno_->metti(giorno, presente);
}

void Archivio::togli_giornale(year_month_day giorno) {
    const std::string giornale = cartella_ + nome_file(giorno, FileGiorno::giornale);
    if (auto tolto = platform::remove_file(giornale); !tolto && !tolto.error().absent()) {
        di(Racconto::Peso::nota, "archive journal", giornale,
           "cannot remove: " + tolto.error().text);
    }
}

std::vector<VoceArchivio> Archivio::ricostruisci(year_month ym) {
    std::vector<VoceArchivio> voci;
    const unsigned giorni = static_cast<unsigned>((ym / last).day());
    for (unsigned g = 1; g <= giorni; ++g) {
        const year_month_day giorno = ym / day{g};
        const std::string copia = cartella_ + nome_file(giorno, FileGiorno::copia);
        const auto tipo = platform::kind_at(copia);
        if (!tipo || *tipo != platform::Kind::regular) continue;
        // What the copy shows is what the table beside it says; a copy without one stays
        // unknown, and is replaced only by a chart with observations.
        const auto csv =
            platform::read_whole_file(cartella_ + nome_file(giorno, FileGiorno::tabella),
                                      max_tabella, platform::Links::refuse);
        if (!csv) continue;
        const auto righe = curves::leggi_tabella_giorno(platform::as_text(*csv));
        if (!righe) continue;
        const curves::ContenutoTabella contenuto = curves::contenuto_tabella(*righe);
        const auto quando = platform::modification_time(copia);
        voci.push_back({giorno, nome_file(giorno, FileGiorno::copia),
                        quando ? platform::local_timestamp(*quando) : std::string(),
                        contenuto.valori, contenuto.assenze, 0, contenuto.previsione,
                        nome_file(giorno, FileGiorno::tabella)});
    }
    return voci;
}

const IndiceMese& Archivio::indice(year_month ym) {
    if (const auto trovato = mesi_.find(ym); trovato != mesi_.end()) return trovato->second;
    // A backfill goes through the months in order: the ones before the last two are done with,
    // their entries handed over first.
    while (mesi_.size() >= 2) {
        (void)consegna(mesi_.begin()->first);
        mesi_.erase(mesi_.begin());
    }
    // The month is read whole before it is held: a failure on the way holds nothing of it.
    const std::string percorso = cartella_ + nome_file(ym, FileMese::indice);
    IndiceMese letto;
    const auto testo = platform::read_whole_file(percorso, max_indice, platform::Links::refuse);
    std::optional<platform::Error> perche;
    if (testo) {
        auto indice = leggi_indice_mese(platform::as_text(*testo), ym);
        if (indice) {
            letto = std::move(*indice);
        } else {
            perche = indice.error();
        }
    } else if (!testo.error().absent()) {
        perche = testo.error();
    }
    if (perche) {
        // There but unreadable: the copies of the month are kept this run, and the index is
        // made again from what the archive itself holds, the tables beside the copies.
        if (illeggibili_.insert(ym).second) {
            di(Racconto::Peso::illeggibile, "archive index", percorso,
               "cannot read: " + perche->text +
                   "; the month's archive copies are kept, and its index is made again from the "
                   "tables beside them");
        }
        letto.voci = ricostruisci(ym);
        if (auto scritto = scrivi_indice(ym, letto); !scritto) {
            di(Racconto::Peso::nota, "archive index", percorso,
               "cannot be made again: " + scritto.error().text);
        }
        return mesi_[ym] = std::move(letto);
    }
    // Entries of copies that are gone from the archive (a retention command, an operator's
    // hand) go from the index too, so that the page never links a chart that is not there.
    if (presenti_) {
        const std::size_t prima = letto.voci.size();
        std::erase_if(letto.voci, [&](const VoceArchivio& v) {
            if (copia_presente(v.giorno)) return false;
            di(Racconto::Peso::nota, "archive index", percorso,
               v.file + " is gone from the archive: its entry is dropped");
            return true;
        });
        if (letto.voci.size() != prima) {
            if (auto scritto = scrivi_indice(ym, letto); !scritto) {
                di(Racconto::Peso::nota, "archive index", percorso,
                   "cannot drop the entries of copies that are gone: " + scritto.error().text);
            }
        }
    }
    return mesi_[ym] = std::move(letto);
}

platform::Result<> Archivio::scrivi_indice(year_month ym, const IndiceMese& indice,
                                           platform::Durability durata) {
    const std::string percorso = cartella_ + nome_file(ym, FileMese::indice);
    const auto scritto = platform::replace_file(percorso, testo_indice(ym, indice), durata);
    if (!scritto) return scritto.error();
    // The index must be on the disk before the copy it tells of: a folder that could not be
    // flushed leaves that unsure, and the copy is not replaced.
    if (scritto->not_flushed) return platform::Error{percorso, scritto->not_flushed->text};
    return {};
}

platform::Result<> Archivio::metti_voce(year_month_day giorno,
                                        const std::optional<VoceArchivio>& voce, bool rinvia) {
    const year_month ym = mese_di(giorno);
    // The month changed on a copy held apart, and held only once it is written.
    IndiceMese nuovo = indice(ym);
    auto& nuove = nuovo.voci;
    const auto trovata = std::find_if(nuove.begin(), nuove.end(),
                                      [&](const VoceArchivio& v) { return v.giorno == giorno; });
    if (voce && trovata != nuove.end()) {
        *trovata = *voce;
    } else if (voce) {
        nuove.push_back(*voce);
    } else if (trovata != nuove.end()) {
        nuove.erase(trovata);
    } else {
        return {};
    }
    if (rinvia) {
        mesi_[ym] = std::move(nuovo);
        in_sospeso_[ym].push_back(giorno);
        return {};
    }
    if (auto scritto = scrivi_indice(ym, nuovo); !scritto) {
        // What is on the disk is not known: the month is read again when next needed.
        mesi_.erase(ym);
        return scritto.error();
    }
    mesi_[ym] = std::move(nuovo);
    return {};
}

platform::Result<> Archivio::consegna() {
    std::optional<platform::Error> primo;
    while (!in_sospeso_.empty()) {
        if (auto fatta = consegna(in_sospeso_.begin()->first); !fatta && !primo) {
            primo = fatta.error();
        }
    }
    if (primo) return *primo;
    return {};
}

platform::Result<> Archivio::consegna(year_month mese) {
    const auto sospesi = in_sospeso_.find(mese);
    if (sospesi == in_sospeso_.end()) return {};
    const std::vector<year_month_day> giorni = std::move(sospesi->second);
    in_sospeso_.erase(sospesi);
    const auto trovato = mesi_.find(mese);
    if (trovato == mesi_.end()) return {};
    if (auto scritto = scrivi_indice(mese, trovato->second); !scritto) {
        // The journals stay: the next run puts their entries in the index.
        mesi_.erase(trovato);
        di(Racconto::Peso::guasto, "archive index", scritto.error().path,
           scritto.error().text + "; the days' journals are kept for the next run");
        return scritto.error();
    }
    for (const year_month_day g : giorni) togli_giornale(g);
    return {};
}

namespace {

// Marks a month or a year with an empty file; one that is there already (another run's) marks it
// as well.
platform::Result<> metti_segno(const std::string& percorso) {
    if (auto fatto = platform::create_new_file(percorso, {}); !fatto) {
        const auto c = platform::kind_at(percorso);
        if (!c || *c != platform::Kind::regular) return fatto.error();
    }
    return {};
}

}  // namespace

platform::Result<> Archivio::segna(year_month mese) {
    if (segnati_.count(mese) > 0) return {};
    // The month's year, and each later year with a month in the record: their climatology and
    // persistence rest on this month.
    if (auto anno = segna(mese.year()); !anno) return anno;
    for (const year_month m : tabelle_mese_) {
        if (m.year() <= mese.year()) continue;
        if (auto dopo = segna(m.year()); !dopo) return dopo;
    }
    if (auto fatto = metti_segno(cartella_ + nome_file(mese, FileMese::da_ridisegnare)); !fatto) {
        return fatto;
    }
    segnati_.insert(mese);
    return {};
}

platform::Result<> Archivio::segna(year anno) {
    if (anni_segnati_.count(anno) > 0) return {};
    if (auto fatto = metti_segno(cartella_ + nome_file(anno, FileAnno::da_ridisegnare)); !fatto) {
        return fatto;
    }
    anni_segnati_.insert(anno);
    return {};
}

void Archivio::togli_segno(year_month mese) {
    if (segnati_.erase(mese) == 0) return;
    const std::string percorso = cartella_ + nome_file(mese, FileMese::da_ridisegnare);
    if (auto tolto = platform::remove_file(percorso); !tolto && !tolto.error().absent()) {
        di(Racconto::Peso::nota, "month chart", percorso, "cannot remove: " + tolto.error().text);
    }
}

void Archivio::togli_segno(year anno) {
    if (anni_segnati_.erase(anno) == 0) return;
    const std::string percorso = cartella_ + nome_file(anno, FileAnno::da_ridisegnare);
    if (auto tolto = platform::remove_file(percorso); !tolto && !tolto.error().absent()) {
        di(Racconto::Peso::nota, "year map", percorso, "cannot remove: " + tolto.error().text);
    }
}

std::vector<year> Archivio::anni_da_ridisegnare() const {
    return {anni_segnati_.begin(), anni_segnati_.end()};
}

platform::Result<curves::TabelleMesi> Archivio::tabelle(const std::vector<year_month>& mesi,
                                                        std::optional<year> con_righe) {
    // A month's table is some 3 KB; one of this size was not written here.
    constexpr std::size_t max_tabella_mese = std::size_t{256} * 1024;
    curves::TabelleMesi lette;
    for (const year_month m : mesi) {
        const std::string percorso = cartella_ + nome_file(m, FileMese::tabella);
        const auto testo =
            platform::read_whole_file(percorso, max_tabella_mese, platform::Links::refuse);
        if (!testo && testo.error().absent()) continue;
        if (!testo) return platform::Error{percorso, "cannot read: " + testo.error().text};
        // A table of the definitions of 1.5 is as good as none: the month's days make it again.
        if (platform::as_text(*testo).starts_with(
                "hour_ut,values,no_layer,not_available,no_sounding,")) {
            continue;
        }
        auto tabella = curves::leggi_tabella_mese(platform::as_text(*testo), con_righe == m.year());
        if (!tabella) return platform::Error{percorso, tabella.error().text};
        lette[static_cast<int>(m.year())][static_cast<unsigned>(m.month()) - 1] =
            std::move(*tabella);
    }
    return lette;
}

std::vector<year_month> Archivio::mesi_da_ridisegnare() const {
    return {segnati_.begin(), segnati_.end()};
}

void Archivio::completa_giornale(year_month_day giorno) {
    const std::string percorso = cartella_ + nome_file(giorno, FileGiorno::giornale);
    const std::string detto = platform::display_date(giorno);
    const auto non_fatto = [&](const std::string& perche) {
        di(Racconto::Peso::guasto, "archive journal", percorso,
           perche + "; the archive copy of " + detto +
               " may not match its table and index: the next run tries again");
    };
    const auto testo = platform::read_whole_file(percorso, max_giornale, platform::Links::refuse);
    if (!testo) return non_fatto("cannot read: " + testo.error().text);
    const auto g = leggi_giornale(platform::as_text(*testo));
    if (!g) return non_fatto("cannot read: " + g.error().text);
    if (g->giorno != giorno) return non_fatto("cannot read: the journal of another day");
    // The journal tells only of its own day's files, by their own names: a journal that names
    // others was not written by this program, and nothing it names is touched.
    const auto suo = [&](const VoceArchivio& v) {
        return v.giorno == giorno && v.file == nome_file(giorno, FileGiorno::copia) &&
               (v.tabella.empty() || v.tabella == nome_file(giorno, FileGiorno::tabella));
    };
    if (!suo(g->nuova) || (g->vecchia && !suo(*g->vecchia))) {
        return non_fatto("cannot read: a journal that names other files than its day's");
    }
    if (auto segnato = segna(mese_di(giorno)); !segnato) {
        return non_fatto("cannot write " + segnato.error().path + ": " + segnato.error().text);
    }
    // The new copy in place: the table and the entry are made to match it. Otherwise the copy
    // is the old one, with its old table, and its entry is put back as it was; with no copy
    // there (the days were forgotten since), no entry.
    const std::string copia = cartella_ + nome_file(giorno, FileGiorno::copia);
    const auto gif = platform::read_whole_file(
        copia, std::size_t{esportazione::Wpdlx::max_side} * esportazione::Wpdlx::max_side,
        platform::Links::refuse);
    const bool nuova = gif && gif->size() == g->byte_gif && impronta(*gif) == g->impronta_gif;
    const bool copia_li = gif || !gif.error().absent();
    if (nuova) {
        const std::string csv = cartella_ + nome_file(giorno, FileGiorno::tabella);
        if (auto scritta = platform::replace_file(csv, g->tabella, platform::Durability::ordinary);
            !scritta) {
            return non_fatto("cannot write " + csv + ": " + scritta.error().text);
        }
        tabella_scritta(giorno, true);
    }
    const std::optional<VoceArchivio> voce =
        nuova ? std::optional(g->nuova) : (copia_li ? g->vecchia : std::nullopt);
    if (auto indice = metti_voce(giorno, voce); !indice) {
        return non_fatto("cannot write " + indice.error().path + ": " + indice.error().text);
    }
    if (auto tolto = platform::remove_file(percorso); !tolto) {
        return non_fatto("cannot remove: " + tolto.error().text);
    }
    di(Racconto::Peso::nota, "archive journal", percorso,
       "the archive copy of " + detto + " was being written by a stopped run: " +
           (nuova ? "its table and index entry now match the new copy"
                  : "the copy is the old one, and its index entry is put back as it was"));
}

}  // namespace ftes::archivio
