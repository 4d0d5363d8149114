// SPDX-License-Identifier: MIT
// A day's archive copy: kept when the new chart is less full, or written with its table and its
// index entry, by way of the day's journal.
#include "archivio/archivio.h"
#include "archivio/giornale.h"
#include "archivio/nomi.h"
#include "export/wpdlx.h"
#include "platform/calendar.h"
#include "platform/files.h"

namespace ftes::archivio {

std::optional<VoceArchivio> Archivio::voce(std::chrono::year_month_day giorno) {
    const auto& tutte = indice(giorno.year() / giorno.month()).voci;
    const auto trovata = std::find_if(tutte.begin(), tutte.end(),
                                      [&](const VoceArchivio& v) { return v.giorno == giorno; });
    if (trovata == tutte.end()) return std::nullopt;
    return *trovata;
}

CopiaFatta Archivio::pubblica(const GiornoDisegnato& d, bool sostituisci) {
    const std::string copia = cartella_ + nome_file(d.giorno, FileGiorno::copia);
    const auto tipo = platform::kind_at(copia);
    if (!tipo) {
        return {Copia::non_scritta,
                {},
                {},
                Guasto{"archive GIF",
                       {copia, "cannot tell whether a copy is there: " + tipo.error().text}}};
    }
    const bool presente = *tipo == platform::Kind::regular;
    const std::optional<VoceArchivio> vecchia = voce(d.giorno);
    if (!sostituisci) {
        const bool indice_illeggibile = illeggibili_.count(d.giorno.year() / d.giorno.month()) > 0;
        std::optional<std::string> perche =
            presente && indice_illeggibile
                ? std::optional<std::string>("the archive index of the month cannot be read")
                : perche_conservare(presente, vecchia, d.disegno);
        if (perche) {
            di(Racconto::Peso::nota, "export: archive GIF", copia, "kept as it is: " + *perche);
            return {Copia::conservata, std::move(*perche), {}, {}};
        }
    }
    return scrivi_copia(d, presente, sostituisci, vecchia);
}

CopiaFatta Archivio::scrivi_copia(const GiornoDisegnato& d, bool presente, bool sostituisci,
                                  const std::optional<VoceArchivio>& vecchia) {
    CopiaFatta fatta;
    const std::string copia = cartella_ + nome_file(d.giorno, FileGiorno::copia);
    const std::string csv = cartella_ + nome_file(d.giorno, FileGiorno::tabella);
    const std::string giornale = cartella_ + nome_file(d.giorno, FileGiorno::giornale);
    const auto fallisce = [&](std::string passo, platform::Error errore) {
        fatta.guasto = Guasto{std::move(passo), std::move(errore)};
        return fatta;
    };
    // A new station often lacks its archive folder; the message says what to do.
    const auto senza_cartella = [&](const char* passo, platform::Error errore) {
        if (const auto c = platform::kind_of_target(cartella_); c && *c == platform::Kind::absent) {
            errore.text = "cannot create a file in the target folder (" + errore.text +
                          "); the folder " + cartella_ + " is missing: create it";
            errore.path = copia;
            return fallisce("archive GIF", std::move(errore));
        }
        return fallisce(passo, std::move(errore));
    };
    const auto gif = d.gif();
    if (!gif) return fallisce("archive GIF", {copia, gif.error().text});

    // The month is marked to be drawn again before its record changes; then what the three
    // files are to become is written down: a stop at any point after it is ended by the next
    // run from this journal.
    if (auto segnato = segna(d.giorno.year() / d.giorno.month()); !segnato) {
        return senza_cartella("archive journal", segnato.error());
    }
    const VoceArchivio nuova{d.giorno,
                             nome_file(d.giorno, FileGiorno::copia),
                             platform::local_timestamp(),
                             d.disegno.valori,
                             d.disegno.assenze,
                             d.disegno.illeggibili,
                             d.disegno.previsione,
                             nome_file(d.giorno, FileGiorno::tabella)};
    const Giornale g{d.giorno, impronta(*gif), gif->size(), std::string(d.tabella), nuova, vecchia};
    if (auto scritto =
            platform::replace_file(giornale, testo_giornale(g), platform::Durability::ordinary);
        !scritto) {
        return senza_cartella("archive journal", scritto.error());
    }
    const auto annulla = [&]() {
        // The day back as it was: its entry, then no journal.
        if (metti_voce(d.giorno, vecchia)) (void)platform::remove_file(giornale);
    };
    // The index tells of the new copy before the copy is in place: after a stop in between it
    // tells of more than the old copy holds, never of less. Held back, the entry is in the
    // journal until the month's index is written.
    if (auto registrata = metti_voce(d.giorno, nuova, rinvio_); !registrata) {
        (void)platform::remove_file(giornale);
        return fallisce("archive index", registrata.error());
    }
    // The table is written whole before the copy is replaced, so that a table that cannot be
    // written keeps the copy, the table and the entry as they were.
    auto tabella = platform::ReplacementFile::create(csv, platform::Durability::ordinary);
    std::optional<platform::Error> non_scritta;
    if (!tabella) {
        non_scritta = tabella.error();
    } else if (auto scritta = tabella->write(
                   reinterpret_cast<const unsigned char*>(d.tabella.data()), d.tabella.size());
               !scritta) {
        non_scritta = scritta.error();
    }
    if (non_scritta) {
        annulla();
        return fallisce("archive table", {csv, "cannot write: " + non_scritta->text});
    }
    // The archive is the station's long-term record: it is on the disk before the run goes on.
    auto salvata = esportazione::scrivi_gif(copia, *gif, platform::Durability::flushed);
    if (!salvata) {
        annulla();
        return senza_cartella("archive GIF", salvata.error());
    }
    if (presenti_) presenti_->metti(d.giorno);
    fatta.copia = presente && sostituisci ? Copia::sostituita : Copia::scritta;
    if (salvata->not_flushed) {
        di(Racconto::Peso::nota, "export: archive GIF", copia, salvata->not_flushed->text);
        fatta.non_sincronizzata = std::move(salvata->not_flushed);
    }
    if (auto messa = tabella->commit(); !messa) {
        return fallisce("archive table",
                        {csv, "cannot put in place: " + messa.error().text +
                                  "; the next run puts it in place from the journal"});
    }
    tabella_scritta(d.giorno, true);
    // Held back, the journal goes once the month's index is written.
    if (!rinvio_) togli_giornale(d.giorno);
    return fatta;
}

}  // namespace ftes::archivio
