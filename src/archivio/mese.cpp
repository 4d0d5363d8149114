// SPDX-License-Identifier: MIT
// The month against its forecast: the month's chart and table (yyyy-mm.gif, yyyy-mm.csv) and its
// figures in its index, drawn again whole from the archive's own record of the month (the tables
// of its days) and the month's forecast. They are derived files: nothing of them is kept from one
// drawing to the next.
#include "archivio/archivio.h"
#include "archivio/nomi.h"
#include "curves/tabella_giorno.h"
#include "export/wpdlx.h"
#include "platform/files.h"

namespace ftes::archivio {

namespace {

using namespace std::chrono;

// No day's table is larger: a sounding a minute all day is some 45 KB.
constexpr std::size_t max_tabella_giorno = std::size_t{1} << 20;

// As the run's summary names a file of the archive: within the base folder.
std::string detto(const std::string& nome) {
    return cartella_archivio("") + nome;
}

}  // namespace

Archivio::Raccolta Archivio::raccogli(year_month mese) {
    // The month's record: the table of each of its days that has one (a run of an earlier
    // --date may have charted days after this run's today: they are the month's too), and the
    // last day of the month before, whose soundings from 23:30 on are its first day's.
    curves::RaccoltaMese raccolta;
    const auto ultimo = static_cast<int>(static_cast<unsigned>((mese / last).day()));
    const year_month_day primo = mese / day{1};
    for (int d = 0; d <= ultimo; ++d) {
        const year_month_day giorno{sys_days{primo} + days{d - 1}};
        if (!tabella_forse(giorno)) continue;  // the listing has no table of the day
        const std::string tabella = cartella_ + nome_file(giorno, FileGiorno::tabella);
        const auto letta =
            platform::read_whole_file(tabella, max_tabella_giorno, platform::Links::refuse);
        if (!letta && letta.error().absent()) continue;
        auto righe = letta ? curves::leggi_tabella_giorno(platform::as_text(*letta))
                           : platform::Result<std::vector<curves::RigaGiorno>>(letta.error());
        if (!righe)
            return {std::nullopt, tabella, (letta ? "" : "cannot read: ") + righe.error().text};
        raccolta.aggiungi(d, ultimo, *righe);
    }
    return {std::move(raccolta), {}, {}};
}

std::vector<year_month> Archivio::riferimenti(year_month mese) const {
    std::vector<year_month> mesi;
    for (const year_month m : tabelle_mese_) {
        if ((m.month() == mese.month() && m.year() < mese.year()) || m == mese - months{1}) {
            mesi.push_back(m);
        }
    }
    return mesi;
}

EsitoMese Archivio::ridisegna_mese(year_month mese, Disegnatore& disegno) {
    // The month is done with: its entries held back go to its index first (a failure is told).
    (void)consegna(mese);
    EsitoMese esito;
    esito.mese = mese;
    const std::string gif = cartella_ + nome_file(mese, FileMese::grafico);
    const std::string csv = cartella_ + nome_file(mese, FileMese::tabella);
    const std::string detto_gif = detto(nome_file(mese, FileMese::grafico));
    Raccolta raccolta = raccogli(mese);
    if (!raccolta.raccolta) {
        // A month drawn without one of its days would tell less than the record holds.
        esito.stato = EsitoMese::Stato::tenuto;
        esito.perche = "a day's table cannot be read";
        di(Racconto::Peso::illeggibile, "month chart", raccolta.tabella,
           raccolta.perche + "; " + detto_gif + " and its table are kept as they were");
        return esito;
    }
    if (raccolta.raccolta->giorni == 0) {
        // A chart of no day would tell of days that are not in the record.
        bool tolti = false;
        for (const std::string& f : {gif, csv}) {
            if (auto tolto = platform::remove_file(f)) {
                tolti = true;
            } else if (!tolto.error().absent()) {
                di(Racconto::Peso::guasto, "month chart", f,
                   "cannot remove: " + tolto.error().text);
                esito.stato = EsitoMese::Stato::non_scritto;
                esito.perche = "cannot remove: " + tolto.error().text;
                return esito;
            }
        }
        tabelle_mese_.erase(mese);
        if (!indice(mese).statistiche.empty()) {
            IndiceMese senza = indice(mese);
            senza.statistiche.clear();
            if (scrivi_indice(mese, senza, platform::Durability::ordinary)) {
                mesi_[mese] = std::move(senza);
            }
        }
        di(Racconto::Peso::nota, "month chart", gif,
           tolti ? "no day of the month has its table in the archive: its chart and table are "
                   "removed"
                 : "no day of the month has its table in the archive; not drawn");
        togli_segno(mese);
        return esito;
    }
    esito.statistiche = curves::calcola_mese(*raccolta.raccolta, disegno.previsione(mese));

    std::vector<unsigned char> byte;
    auto guasto = disegno.grafico(esito.statistiche, mese, byte);
    const std::string tabella = curves::tabella_mese_csv(esito.statistiche);
    if (!guasto) guasto = metti_derivati("month chart", gif, byte, csv, tabella);
    if (guasto) {
        esito.stato = EsitoMese::Stato::non_scritto;
        esito.perche = non_scritto("month chart", *guasto);
        return esito;
    }
    tabelle_mese_.insert(mese);
    // The month's skill, against the same month of the years before and the month before.
    std::optional<curves::MeseAnno>& abilita = esito.abilita;
    auto riferite = tabelle(riferimenti(mese));
    auto questa = curves::leggi_tabella_mese(tabella);
    if (riferite && questa) {
        (*riferite)[static_cast<int>(mese.year())][static_cast<unsigned>(mese.month()) - 1] =
            std::move(*questa);
        abilita = curves::calcola_mese_anno(static_cast<int>(mese.year()),
                                            static_cast<unsigned>(mese.month()), *riferite);
    } else if (!riferite) {
        di(Racconto::Peso::illeggibile, "month chart", riferite.error().path,
           riferite.error().text + "; the month's skill is not computed");
    }
    // The month's figures in its index, for the page; derived, like the chart, and not flushed.
    IndiceMese con_statistiche = indice(mese);
    platform::json::Writer w;
    curves::scrivi_statistiche(w, esito.statistiche, abilita ? &*abilita : nullptr);
    con_statistiche.statistiche = w.take();
    if (auto scritto = scrivi_indice(mese, con_statistiche, platform::Durability::ordinary);
        !scritto) {
        esito.stato = EsitoMese::Stato::non_scritto;
        esito.perche = non_scritto("month chart", {"index", scritto.error()});
        return esito;
    }
    mesi_[mese] = std::move(con_statistiche);
    esito.stato = EsitoMese::Stato::pubblicato;
    togli_segno(mese);
    return esito;
}

std::optional<Guasto> Archivio::metti_derivati(std::string_view cosa, const std::string& gif,
                                               std::span<const unsigned char> byte,
                                               const std::string& csv, std::string_view tabella) {
    const std::string nome(cosa);
    auto salvata = esportazione::scrivi_gif(gif, byte, platform::Durability::flushed);
    if (!salvata) return Guasto{"GIF", salvata.error()};
    if (salvata->not_flushed)
        di(Racconto::Peso::nota, nome + ": GIF", gif, salvata->not_flushed->text);
    auto scritta = platform::replace_file(csv, tabella, platform::Durability::flushed);
    if (!scritta) return Guasto{"table", {csv, "cannot write: " + scritta.error().text}};
    if (scritta->not_flushed) {
        di(Racconto::Peso::nota, nome + ": table", csv, scritta->not_flushed->text);
    }
    return std::nullopt;
}

std::string Archivio::non_scritto(std::string_view cosa, const Guasto& guasto) {
    di(Racconto::Peso::guasto, std::string(cosa) + ": " + guasto.passo, guasto.errore.path,
       guasto.errore.text);
    return guasto.passo + ": " + guasto.errore.text;
}

}  // namespace ftes::archivio
