// SPDX-License-Identifier: MIT
// Publishing one finished chart: the canvas goes to a temporary BMP, the image component turns
// it into the slot's current GIF (a daily run's), the archive's record takes it for the day's
// copy, and the BMP is removed. The first step that fails ends the export; what was published
// before stays as it was.
#include "batch/form1.h"
#include "export/nomi_file.h"
#include "platform/files.h"

namespace ftes::batch {

void Form1::fallisce(EsitoFigura& figura, std::string_view passo, const platform::Error& errore) {
    if (figura.perche.empty()) figura.perche = std::string(passo) + ": " + errore.text;
    segnala(&figura, Avviso::Genere::guasto, "export: " + std::string(passo), errore.path,
            errore.text);
}

void Form1::salva_figura(const Cartelle& cartelle, const Giornata& giorno, int indice_giorno,
                         EsitoFigura& figura) {
    Esportazione& e = figura.esportazione;
    const std::string bmp =
        esportazione::nome_bmp_temporaneo(cartelle.percorso_base, indice_giorno);
    auto scritta = area.capture_bmp(bmp);
    if (!scritta && scritta.error().code == platform::ErrorCode::exists) {
        // This run's own BMP of a chart whose export failed (a backfill draws every day in slot
        // 6): it served nothing since, and gives way.
        if (platform::remove_file(bmp)) scritta = area.capture_bmp(bmp);
    }
    if (!scritta) return fallisce(figura, "BMP", {bmp, "cannot write: " + scritta.error().text});
    if (auto caricata = wpdlx1.carica_bmp(bmp); !caricata) {
        return fallisce(figura, "load BMP", caricata.error());
    }
    if (!esito_.solo_archivio) {
        const std::string corrente =
            esportazione::nome_gif_corrente(cartelle.percorso_figure, indice_giorno);
        if (auto salvata = wpdlx1.salva_gif(corrente); !salvata) {
            return fallisce(figura, "current GIF", salvata.error());
        }
        e.corrente = true;
    }

    archivio::CopiaFatta copia =
        archivio_->pubblica({giorno.data,
                             [this] { return wpdlx1.gif(); },
                             figura.tabella,
                             {figura.valori, figura.assenze, figura.illeggibili, figura.previsione,
                              figura.senza_stazione}},
                            opzioni_.sostituisci);
    e.copia = copia.copia;
    e.conservata = std::move(copia.conservata);
    e.non_sincronizzata = std::move(copia.non_sincronizzata);
    if (copia.guasto) fallisce(figura, copia.guasto->passo, copia.guasto->errore);
    if (e.copia == Copia::non_scritta) return;

    // The chart is published; what follows only tidies up.
    wpdlx1.chiudi_immagine();
    if (auto tolta = platform::remove_file(bmp); !tolta) {
        racconta("export: remove BMP", bmp, tolta.error().text);
    }
}

}  // namespace ftes::batch
