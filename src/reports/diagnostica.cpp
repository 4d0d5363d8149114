// SPDX-License-Identifier: MIT
#include "reports/diagnostica.h"

#include <cstdio>
#include <string>

#include "archivio/nomi.h"
#include "batch/stato_uscita.h"
#include "export/nomi_file.h"
#include "platform/utf8.h"

namespace ftes::reports {

namespace {

// Turns the events of a run into single lines of text and sends them to the verbose stream, the
// error stream and, once registra() is called, a kept text. Free functions word the summaries of a
// day, a month and a year; Diagnostica passes them through testo_stampabile and emetti. While
// events arrive it remembers the first unreadable input, the first failed step and the first chart
// not wholly made. concludi draws on these for the closing line, so it has to be called after the
// events it sums up.
std::string riga_avviso(std::string_view passo, std::string_view percorso,
                        std::string_view motivo) {
    std::string riga = "ftes-charts: " + testo_stampabile(passo);
    if (!percorso.empty()) riga += ": " + testo_stampabile(percorso);
    if (!motivo.empty()) riga += ": " + testo_stampabile(motivo);
    return riga;
}

using batch::Copia;

// How a chart was published, the end of its summary line.
std::string esito_pubblicazione(const EsitoFigura& f, bool solo_archivio) {
    const batch::Esportazione& e = f.esportazione;
    // With solo_archivio the archive copy alone decides the wording, and only a copy newly written
    // goes on to the flush check. Otherwise the current file is looked at first, and a replaced
    // copy reads the same as a written one.
    if (solo_archivio) {
        switch (e.copia) {
            case Copia::non_scritta:
                return "not published (" + f.perche + ")";
            case Copia::conservata:
                return "archive copy kept (" + e.conservata + ")";
            case Copia::sostituita:
                return "replaced";
            case Copia::scritta:
                break;
        }
    } else if (!e.corrente) {
        return "not published (" + f.perche + ")";
    } else if (e.copia == Copia::non_scritta) {
        return "published, archive copy not written (" + f.perche + ")";
    } else if (e.copia == Copia::conservata) {
        return "published, archive copy kept (" + e.conservata + ")";
    }
    if (e.non_sincronizzata) {
        return std::string(solo_archivio ? "" : "published, ") +
               "archive copy in place but not flushed (" + e.non_sincronizzata->text + ")";
    }
    return "published";
}

// What became of a month's forecast, in the month's summary line.
const char* stato_previsione(curves::PrevisioneMese::Stato stato) {
    // The last state leaves the switch for the final return, so every path gives a text.
    switch (stato) {
        case curves::PrevisioneMese::Stato::valida:
            return "drawn";
        case curves::PrevisioneMese::Stato::mancante:
            return "missing";
        case curves::PrevisioneMese::Stato::illeggibile:
            return "unreadable";
        case curves::PrevisioneMese::Stato::non_previsione:
            break;
    }
    return "not a forecast";
}

}  // namespace

// The limit is tested before each character and a character is never split, so the result can pass
// massimo by up to three bytes: at 999 of 1000 a four-byte letter still goes in. The cut leaves no
// mark.
std::string testo_stampabile(std::string_view testo, std::size_t massimo) {
    std::string s;
    while (!testo.empty() && s.size() < massimo) {
        // Control characters, C0 and C1 alike, and bytes that are no UTF-8 become '?': a
        // damaged file never sends escape sequences to the operator's terminal.
        const auto c = platform::decode_utf8(testo);
        const bool controllo =
            !c || c->code < 0x20 || c->code == 0x7F || (c->code >= 0x80 && c->code <= 0x9F);
        // A byte that does not decode is passed over alone, so decoding picks up again at the very
        // next one. ESC [ 2 J becomes "?[2J", and the two bytes C2 9B, one C1 control, become a
        // single '?'.
        const std::size_t lunghezza = c ? c->length : 1;
        if (controllo) {
            s.push_back('?');
        } else {
            s.append(testo.substr(0, lunghezza));
        }
        testo.remove_prefix(lunghezza);
    }
    return s;
}

std::string riepilogo(const EsitoFigura& f, bool solo_archivio) {
    // The published file, named within its folder.
    const std::string file =
        solo_archivio ? archivio::cartella_archivio("") +
                            archivio::nome_file(f.giorno.data, archivio::FileGiorno::copia)
                      : esportazione::nome_gif_corrente("", f.indice_giorno);
    std::string riga = f.giorno.data_estesa + " " + file + ": " + std::to_string(f.valori) +
                       " values, " + std::to_string(f.assenze) + " no-layer";
    if (f.illeggibili > 0) riga += ", " + std::to_string(f.illeggibili) + " unreadable";
    if (f.senza_stazione) riga += ", no station recognised";
    // Not one sounding file of the day read: a station that had not begun, or a gap.
    if (!f.senza_stazione && f.illeggibili == 0 && f.valori == 0 && f.assenze == 0 &&
        f.sondaggi.empty()) {
        riga += ", no sounding";
    }
    riga += std::string(", forecast ") + (f.previsione ? "drawn" : "missing") + ", ";
    riga += esito_pubblicazione(f, solo_archivio);
    // Published, but a step after it failed: the chart's files are not all as they should be.
    if (f.pubblicata(solo_archivio) && f.guasti > 0) riga += ", but " + f.perche;
    return riga;
}

std::optional<std::string> riepilogo_mese(const batch::EsitoMese& m) {
    using Stato = batch::EsitoMese::Stato;
    // With no text returned, mese() writes no line for this month.
    if (m.stato == Stato::senza_tabelle) return std::nullopt;
    char mese[16];
    std::snprintf(mese, sizeof mese, "%02u/%04d", static_cast<unsigned>(m.mese.month()),
                  static_cast<int>(m.mese.year()));
    std::string riga = std::string(mese) + " " + archivio::cartella_archivio("") +
                       archivio::nome_file(m.mese, archivio::FileMese::grafico) + ": ";
    // A month left as it was returns before its statistics are read, so the line shows no counts.
    if (m.stato == Stato::tenuto) return riga + "kept as it was (" + m.perche + ")";
    const curves::StatisticheMese& s = m.statistiche;
    int con_mediana = 0;
    // Each hour that has a median adds 1, the others 0.
    for (const curves::StatisticaOra& o : s.ore) con_mediana += o.mediana.has_value();
    riga += std::to_string(s.giorni) + (s.giorni == 1 ? " day, " : " days, ") +
            std::to_string(con_mediana) + (con_mediana == 1 ? " hour" : " hours") +
            " with a median, forecast " + stato_previsione(s.previsione.stato) + ", ";
    return riga + (m.stato == Stato::pubblicato ? "published" : "not published (" + m.perche + ")");
}

std::optional<std::string> riepilogo_anno(const batch::EsitoAnno& a) {
    using Stato = batch::EsitoAnno::Stato;
    if (a.stato == Stato::senza_dati) return std::nullopt;
    const int anno = static_cast<int>(a.anno);
    std::string riga = std::to_string(anno) + " " + archivio::cartella_archivio("") +
                       archivio::nome_file(a.anno, archivio::FileAnno::grafico) + ": ";
    // As for a month, a year left as it was is told without counts.
    if (a.stato == Stato::tenuto) return riga + "kept as it was (" + a.perche + ")";
    riga += std::to_string(a.mesi) + (a.mesi == 1 ? " month" : " months") + ", " +
            std::to_string(a.abili) + " scored against climatology, ";
    return riga + (a.stato == Stato::pubblicato ? "published" : "not published (" + a.perche + ")");
}

// Either stream may be empty: emetti then writes nowhere, and lines meant for the error stream go
// to the verbose one.
Diagnostica::Diagnostica(Flusso verboso, Flusso errori)
    : verboso_(std::move(verboso)), errori_(std::move(errori)) {}

void Diagnostica::avviso(const Avviso& a) {
    const std::string riga = riga_avviso(a.passo, a.nota.path, a.nota.text);
    // An empty string means none has been told yet, so later ones do not overwrite the first. The
    // prefix is cut off because concludi puts its own at the start of the line it builds from
    // this.
    if (a.genere == Avviso::Genere::illeggibile && prima_illeggibile_.empty()) {
        prima_illeggibile_ = riga.substr(std::string_view("ftes-charts: ").size());
    }
    if (a.genere == Avviso::Genere::guasto && primo_guasto_.empty()) {
        primo_guasto_ = riga.substr(std::string_view("ftes-charts: ").size());
    }
    // Both kinds go to the error stream, but only arresto sets arrestata_, which keeps concludi
    // silent. After a mere avvertenza the closing line is still written.
    if (a.genere == Avviso::Genere::arresto || a.genere == Avviso::Genere::avvertenza) {
        arrestata_ = arrestata_ || a.genere == Avviso::Genere::arresto;
        emetti(errori_ ? errori_ : verboso_, riga);
    } else {
        emetti(verboso_, riga);
    }
}

void Diagnostica::figura(const EsitoFigura& f, bool solo_archivio) {
    // The reasons and names inside the summary are made printable here, as riepilogo joins them
    // untouched; this also limits the whole line to about 1000 bytes.
    const std::string riga = testo_stampabile(riepilogo(f, solo_archivio));
    // Counted for concludi whether or not a verbose stream is there to show the line.
    if (!f.intera(solo_archivio)) {
        ++non_intere_;
        if (prima_non_pubblicata_.empty()) prima_non_pubblicata_ = riga;
    }
    emetti(verboso_, riga);
}

void Diagnostica::mese(const batch::EsitoMese& m) {
    if (const auto riga = riepilogo_mese(m)) emetti(verboso_, testo_stampabile(*riga));
}

void Diagnostica::anno(const batch::EsitoAnno& a) {
    if (const auto riga = riepilogo_anno(a)) emetti(verboso_, testo_stampabile(*riga));
}

void Diagnostica::racconta(std::string_view passo, std::string_view percorso,
                           std::string_view motivo, Avviso::Genere genere) {
    // Goes through avviso, so a guasto, illeggibile or arresto told this way also counts for the
    // closing line.
    avviso({genere, std::string(passo), {std::string(percorso), std::string(motivo)}});
}

void Diagnostica::concludi(batch::StatoUscita stato, const EsitoCorsa& esito) {
    // Nothing to explain after a success, and a line already told what stopped the run.
    if (stato == batch::StatoUscita::riuscita || arrestata_) return;
    std::string causa;
    if (stato == batch::StatoUscita::non_pubblicata) {
        // With 31 expected and 29 published the cause reads "2 of 31 charts not published or not
        // archived". The branches below run from the gravest cause to the mildest, and only the
        // first that fits is told.
        const int mancanti = esito.attese - esito.pubblicate;
        const std::string di =
            " of " + std::to_string(esito.attese) + (esito.attese == 1 ? " chart" : " charts");
        if (mancanti > 0) {
            causa = std::to_string(mancanti) + di + " not published or not archived";
        } else if (esito.guasti > 0 && non_intere_ > 0) {
            // This count comes from the calls of figura, not from esito; at zero the failure lies
            // outside the charts and the failed step is named instead.
            causa = std::to_string(non_intere_) + di + " not wholly written";
        } else if (esito.guasti > 0) {
            causa = "a step of the run failed: " + primo_guasto_;
        } else {
            causa = std::to_string(esito.non_sincronizzate) +
                    " archive copies in place but not flushed";
        }
        if (!prima_non_pubblicata_.empty() && (mancanti > 0 || non_intere_ > 0)) {
            causa += "; the first: " + prima_non_pubblicata_;
        }
    } else if (stato == batch::StatoUscita::illeggibili) {
        // With no unreadable input counted, the status is put down to the station.
        causa = esito.illeggibili > 0
                    ? "every chart published, but " + std::to_string(esito.illeggibili) +
                          (esito.illeggibili == 1 ? " input file" : " input files") +
                          " there could not be read"
                    : "every chart published, but no station recognised";
        if (!prima_illeggibile_.empty()) causa += "; " + prima_illeggibile_;
    } else {
        // Any other status is told by its number and its meaning.
        causa = "exit status " + std::to_string(batch::codice(stato)) + " (" +
                std::string(batch::significato_uscita(stato)) + ")";
    }
    emetti(errori_ ? errori_ : verboso_, "ftes-charts: " + causa);
}

// Adds the line end itself, so callers pass a line without one. Keeping the line does not depend
// on the stream: once registra() is called, righe_ also gets the lines that an empty stream drops.
void Diagnostica::emetti(const Flusso& uscita, const std::string& riga) {
    if (uscita) uscita(riga + '\n');
    if (registrando_) (righe_ += riga) += '\n';
}

}  // namespace ftes::reports
