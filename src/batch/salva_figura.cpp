// SPDX-License-Identifier: MIT
// Publishing one finished chart: the canvas goes to a temporary BMP, the image component turns
// it into the slot's current GIF and its archive GIF (only the archive GIF in a backfill), and
// the BMP is removed. The first step that fails ends the export; what was published before
// stays as it was. An archive copy is replaced only by a chart at least as full as it, and its
// table of values and its index entry always describe it.
#include "batch/form1.h"
#include "batch/giornale.h"
#include "export/nomi_file.h"
#include "platform/calendar.h"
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
    if (auto scritta = area.capture_bmp(bmp); !scritta) {
        return fallisce(figura, "BMP", {bmp, "cannot write: " + scritta.error().text});
    }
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

    const std::string archivio =
        esportazione::nome_gif_archivio(cartelle.percorso_base, giorno.data);
    const auto copia = platform::kind_at(archivio);
    if (!copia) {
        return fallisce(figura, "archive GIF",
                        {archivio, "cannot tell whether a copy is there: " + copia.error().text});
    }
    if (!indice_) indice_.emplace(preparazione_->archivio);
    const bool presente = *copia == platform::Kind::regular;
    const std::optional<VoceArchivio> voce = indice_->voce(giorno.data);
    const bool indice_illeggibile = indice_->illeggibile(giorno.data.year() / giorno.data.month());
    avvisi_indice();
    if (!opzioni_.sostituisci) {
        const Disegno disegno{figura.valori, figura.assenze, figura.illeggibili, figura.previsione,
                              figura.senza_stazione};
        std::optional<std::string> perche =
            presente && indice_illeggibile
                ? std::optional<std::string>("the archive index of the month cannot be read")
                : perche_conservare(presente, voce, disegno);
        if (perche) {
            nota("export: archive GIF", archivio, "kept as it is: " + *perche);
            e.copia = Copia::conservata;
            e.conservata = std::move(*perche);
        }
    }
    if (e.copia != Copia::conservata) scrivi_copia(cartelle, giorno, presente, voce, figura);
    if (e.copia == Copia::non_scritta) return;

    // The chart is published; what follows only tidies up.
    wpdlx1.chiudi_immagine();
    if (auto tolta = platform::remove_file(bmp); !tolta) {
        nota("export: remove BMP", bmp, tolta.error().text);
    }
}

void Form1::scrivi_copia(const Cartelle& cartelle, const Giornata& giorno, bool presente,
                         const std::optional<VoceArchivio>& vecchia, EsitoFigura& figura) {
    Esportazione& e = figura.esportazione;
    const std::string& cartella = preparazione_->archivio;
    const std::string archivio =
        esportazione::nome_gif_archivio(cartelle.percorso_base, giorno.data);
    const std::string csv = esportazione::nome_csv_archivio(cartelle.percorso_base, giorno.data);
    const std::string giornale = cartella + esportazione::nome_giornale(giorno.data);
    // A new station often lacks its archive folder; the message says what to do.
    const auto senza_cartella = [&](platform::Error errore) {
        if (const auto c = platform::kind_of_target(cartella); c && *c == platform::Kind::absent) {
            errore.text = "cannot create a file in the target folder (" + errore.text +
                          "); the folder " + cartella + " is missing: create it";
            errore.path = archivio;
            return std::pair<const char*, platform::Error>("archive GIF", errore);
        }
        return std::pair<const char*, platform::Error>(nullptr, errore);
    };
    const auto gif = wpdlx1.gif();
    if (!gif) return fallisce(figura, "archive GIF", {archivio, gif.error().text});

    // What the three files are to become is written down first; a stop at any point after it
    // is ended by the next run from this journal.
    const VoceArchivio nuova{giorno.data,
                             archivio.substr(cartella.size()),
                             platform::local_timestamp(),
                             figura.valori,
                             figura.assenze,
                             figura.illeggibili,
                             figura.previsione,
                             csv.substr(cartella.size())};
    const Giornale g{giorno.data, impronta(*gif), gif->size(), figura.tabella, nuova, vecchia};
    if (auto scritto =
            platform::replace_file(giornale, testo_giornale(g), platform::Durability::ordinary);
        !scritto) {
        const auto [passo, errore] = senza_cartella(scritto.error());
        return fallisce(figura, passo ? passo : "archive journal", errore);
    }
    const auto annulla = [&]() {
        // The day back as it was: its entry, then no journal.
        if (indice_->ripristina(giorno.data, vecchia)) (void)platform::remove_file(giornale);
    };
    // The index tells of the new copy before the copy is in place: after a stop in between it
    // tells of more than the old copy holds, never of less.
    if (auto registrata = indice_->registra(nuova); !registrata) {
        (void)platform::remove_file(giornale);
        return fallisce(figura, "archive index", registrata.error());
    }
    // The table is written whole before the copy is replaced, so that a table that cannot be
    // written keeps the copy, the table and the entry as they were.
    auto tabella = platform::ReplacementFile::create(csv, platform::Durability::ordinary);
    std::optional<platform::Error> non_scritta;
    if (!tabella) {
        non_scritta = tabella.error();
    } else if (auto scritta =
                   tabella->write(reinterpret_cast<const unsigned char*>(figura.tabella.data()),
                                  figura.tabella.size());
               !scritta) {
        non_scritta = scritta.error();
    }
    if (non_scritta) {
        annulla();
        return fallisce(figura, "archive table", {csv, "cannot write: " + non_scritta->text});
    }
    // The archive is the station's long-term record: it is on the disk before the run goes on.
    auto salvata = wpdlx1.salva_gif(archivio, platform::Durability::flushed);
    if (!salvata) {
        annulla();
        const auto [passo, errore] = senza_cartella(salvata.error());
        return fallisce(figura, "archive GIF", errore);
    }
    indice_->copia_scritta(giorno.data);
    e.copia = presente && opzioni_.sostituisci ? Copia::sostituita : Copia::scritta;
    if (salvata->not_flushed) {
        nota("export: archive GIF", archivio, salvata->not_flushed->text);
        e.non_sincronizzata = std::move(salvata->not_flushed);
    }
    if (auto messa = tabella->commit(); !messa) {
        return fallisce(figura, "archive table",
                        {csv, "cannot put in place: " + messa.error().text +
                                  "; the next run puts it in place from the journal"});
    }
    if (auto tolto = platform::remove_file(giornale); !tolto) {
        nota("archive journal", giornale, "cannot remove: " + tolto.error().text);
    }
}

}  // namespace ftes::batch
