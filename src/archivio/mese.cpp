// SPDX-License-Identifier: MIT
// The month against its forecast: the month's chart and table (yyyy-mm.gif, yyyy-mm.csv), drawn
// again whole from the archive's own record of the month (the tables of its days) and the
// month's forecast. They are derived files: nothing of them is kept from one drawing to the next.
#include "archivio/archivio.h"
#include "archivio/nomi.h"
#include "curves/tabella_giorno.h"
#include "export/wpdlx.h"
#include "platform/files.h"

namespace ftes::archivio {

namespace {

// No day's table is larger: a sounding a minute all day is some 45 KB.
constexpr std::size_t max_tabella_giorno = std::size_t{1} << 20;

}  // namespace

EsitoMese Archivio::ridisegna_mese(std::chrono::year_month mese, DisegnoMese& disegno) {
    using namespace std::chrono;
    EsitoMese esito;
    esito.mese = mese;
    const std::string gif = cartella_ + nome_file(mese, FileMese::grafico);
    const std::string csv = cartella_ + nome_file(mese, FileMese::tabella);
    // As the run's summary names it: within the base folder.
    const std::string detto_gif = cartella_archivio("") + nome_file(mese, FileMese::grafico);
    // The month's record: the table of each of its days that has one (a run of an earlier
    // --date may have charted days after this run's today: they are the month's too), and the
    // last day of the month before, whose soundings from 23:30 on are its first day's.
    curves::RaccoltaMese raccolta;
    const auto ultimo = static_cast<int>(static_cast<unsigned>((mese / last).day()));
    const year_month_day primo = mese / day{1};
    for (int d = 0; d <= ultimo; ++d) {
        const year_month_day giorno{sys_days{primo} + days{d - 1}};
        const std::string tabella = cartella_ + nome_file(giorno, FileGiorno::tabella);
        const auto letta =
            platform::read_whole_file(tabella, max_tabella_giorno, platform::Links::refuse);
        if (!letta && letta.error().absent()) continue;
        auto righe = letta ? curves::leggi_tabella_giorno(platform::as_text(*letta))
                           : platform::Result<std::vector<curves::RigaGiorno>>(letta.error());
        if (!righe) {
            // A month drawn without one of its days would tell less than the record holds.
            esito.stato = EsitoMese::Stato::tenuto;
            esito.perche = "a day's table cannot be read";
            di(Racconto::Peso::illeggibile, "month chart", tabella,
               (letta ? "" : "cannot read: ") + righe.error().text + "; " + detto_gif +
                   " and its table are kept as they were");
            return esito;
        }
        raccolta.aggiungi(d, ultimo, *righe);
    }
    if (raccolta.giorni == 0) {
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
    esito.statistiche = curves::calcola_mese(raccolta, disegno.previsione(mese));

    const auto fallito = [&](std::string_view passo, const platform::Error& errore) {
        esito.stato = EsitoMese::Stato::non_scritto;
        esito.perche = std::string(passo) + ": " + errore.text;
        di(Racconto::Peso::guasto, "month chart: " + std::string(passo), errore.path, errore.text);
        return esito;
    };
    std::vector<unsigned char> byte;
    if (const auto guasto = disegno.grafico(esito.statistiche, mese, byte)) {
        return fallito(guasto->passo, guasto->errore);
    }
    auto salvata = esportazione::scrivi_gif(gif, byte, platform::Durability::flushed);
    if (!salvata) return fallito("GIF", salvata.error());
    if (salvata->not_flushed) {
        di(Racconto::Peso::nota, "month chart: GIF", gif, salvata->not_flushed->text);
    }
    // The table after the chart: a table that cannot be written leaves the new chart beside the
    // old table, and the month marked for the next run.
    if (auto scritta = platform::replace_file(csv, curves::tabella_mese_csv(esito.statistiche),
                                              platform::Durability::flushed);
        !scritta) {
        return fallito("table", {csv, "cannot write: " + scritta.error().text});
    } else if (scritta->not_flushed) {
        di(Racconto::Peso::nota, "month chart: table", csv, scritta->not_flushed->text);
    }
    // The month's figures in its index, for the page; derived, like the chart, and not flushed.
    IndiceMese con_statistiche = indice(mese);
    platform::json::Writer w;
    curves::scrivi_statistiche(w, esito.statistiche);
    con_statistiche.statistiche = w.take();
    if (auto scritto = scrivi_indice(mese, con_statistiche, platform::Durability::ordinary);
        !scritto) {
        return fallito("index", scritto.error());
    }
    mesi_[mese] = std::move(con_statistiche);
    esito.stato = EsitoMese::Stato::pubblicato;
    togli_segno(mese);
    return esito;
}

}  // namespace ftes::archivio
