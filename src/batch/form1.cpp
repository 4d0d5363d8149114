// SPDX-License-Identifier: MIT
// The daily batch driver, the archive backfill, the archive's retention and their preparation
// steps.
#include "batch/form1.h"

#include <algorithm>
#include <exception>
#include <map>
#include <new>
#include <set>

#include "batch/giornale.h"
#include "chart/cornice.h"
#include "curves/tabella_valori.h"
#include "export/nomi_file.h"
#include "platform/calendar.h"
#include "platform/files.h"

namespace ftes::batch {

Form1::Form1(std::chrono::year_month_day oggi_, Osservatore& osservatore, Opzioni opzioni)
    : oggi(oggi_), opzioni_(std::move(opzioni)), osservatore_(osservatore) {}

void Form1::segnala(EsitoFigura* figura, Avviso::Genere genere, std::string_view passo,
                    std::string percorso, std::string testo) {
    if (genere == Avviso::Genere::illeggibile)
        ++(figura ? figura->illeggibili : esito_.illeggibili);
    if (genere == Avviso::Genere::guasto) {
        ++(figura ? figura->guasti : esito_.guasti);
        if (figura && figura->perche.empty()) figura->perche = std::string(passo) + ": " + testo;
    }
    osservatore_.avviso({genere, std::string(passo), {std::move(percorso), std::move(testo)}});
}

void Form1::passo(std::string_view nome, EsitoFigura* figura, const std::function<void()>& azione) {
    // What is thrown is told in the words it carries; a failure to allocate says so plainly.
    try {
        azione();
    } catch (const std::bad_alloc&) {
        segnala(figura, Avviso::Genere::guasto, nome, "", "out of memory");
    } catch (const std::exception& e) {
        segnala(figura, Avviso::Genere::guasto, nome, "", e.what());
    } catch (...) {
        segnala(figura, Avviso::Genere::guasto, nome, "", "failed");
    }
}

void Form1::caricamento_form() {
    if (!prepara_corsa()) return;
    const Cartelle& cartelle = preparazione_->cartelle;
    if (!prendi_turno({cartelle.percorso_base, cartelle.percorso_figure}, "nothing written")) {
        return;
    }
    // From here the charts in the web folder change: the page is told first.
    osservatore_.prima_dei_grafici();
    passo("canvas setup", nullptr, [this] { impostazioni_dimensioni_e_scala_del_form(); });
    passo("station", nullptr, [&] { stazione_ = riconosci_stazione(cartelle.percorso_dati); });
    passo("tidying up", nullptr, [&] { ripulisci_avanzi(cartelle, true); });

    // Always six slots, whatever happened before; each step of a slot is guarded by itself.
    esito_.attese = 6;
    for (int indice_giorno = 1; indice_giorno <= 6; ++indice_giorno) {
        const Giornata& giorno = preparazione_->giorni[static_cast<std::size_t>(indice_giorno - 1)];
        conta(disegna_giornata(giorno, indice_giorno));
    }
    // The month of each of the six days against its forecast: two months in a month's first
    // days.
    std::set<std::chrono::year_month> mesi;
    for (const Giornata& giorno : preparazione_->giorni) {
        mesi.insert(giorno.data.year() / giorno.data.month());
    }
    for (const std::chrono::year_month mese : mesi) aggiorna_mese(mese);
}

void Form1::recupera_archivio(std::chrono::year_month_day primo,
                              std::chrono::year_month_day ultimo) {
    esito_.solo_archivio = true;
    if (!prepara_corsa()) return;
    const Cartelle& cartelle = preparazione_->cartelle;
    // A backfill writes only in the base folder: the temporary BMPs and the archive.
    const std::vector<std::string> scritte = {cartelle.percorso_base};
    if (!prendi_turno(scritte, "backfill stopped before " + calcola_giorno(primo, 0).data_estesa)) {
        return;
    }
    passo("canvas setup", nullptr, [this] { impostazioni_dimensioni_e_scala_del_form(); });
    passo("station", nullptr, [&] { stazione_ = riconosci_stazione(cartelle.percorso_dati); });
    passo("tidying up", nullptr, [&] { ripulisci_avanzi(cartelle, false); });

    // Each day takes the place of today in slot 6, so that its chart is the one the daily run
    // draws on that day in that slot. After a day the turn is given to a run that waits for it
    // (which rings its bell) and taken again, so that a daily or live run waits no longer than
    // about one chart for a long backfill; it is kept after the last, for the reports.
    using std::chrono::sys_days;
    for (sys_days d = sys_days{primo}; d <= sys_days{ultimo}; d += std::chrono::days{1}) {
        const Giornata giorno = calcola_giorno(std::chrono::year_month_day{d}, 0);
        if (d != sys_days{primo} && turno_ && turno_->awaited()) {
            turno_->release();
            if (!prendi_turno(scritte, "backfill stopped before " + giorno.data_estesa)) return;
        }
        ++esito_.attese;
        conta(disegna_giornata(giorno, 6));
        // Each month the backfill touched is drawn again once, after its last day of the range.
        const std::chrono::year_month_day dopo{d + std::chrono::days{1}};
        if (d == sys_days{ultimo} || dopo.month() != giorno.data.month()) {
            aggiorna_mese(giorno.data.year() / giorno.data.month());
        }
    }
}

void Form1::dimentica_archivio(std::chrono::year_month_day prima) {
    esito_.solo_archivio = true;
    if (!prepara_corsa()) return;
    const Cartelle& cartelle = preparazione_->cartelle;
    if (!prendi_turno({cartelle.percorso_base}, "nothing removed")) return;
    const std::string& archivio = preparazione_->archivio;
    // The days to forget, and every month an index of which may hold them.
    std::vector<std::string> nomi, nomi_mesi;
    std::set<std::chrono::year_month> mesi;
    const std::chrono::year_month mese_prima = prima.year() / prima.month();
    bool mese_tagliato = false;  // a day of the month of prima is forgotten
    const auto elenco = platform::sweep_temporaries(archivio, [&](std::string_view nome) {
        if (const auto g = esportazione::giorno_di_nome_archivio(nome);
            g && std::chrono::sys_days{*g} < std::chrono::sys_days{prima}) {
            nomi.emplace_back(nome);
            mesi.insert(g->year() / g->month());
            mese_tagliato = mese_tagliato || g->year() / g->month() == mese_prima;
        }
        // The charts of the months wholly forgotten go with them.
        if (const auto m = esportazione::mese_di_nome_archivio(nome); m && *m < mese_prima) {
            nomi_mesi.emplace_back(nome);
        }
        if (nome.size() == 12 && nome.ends_with(".json")) {
            const auto g = platform::parse_iso_date(std::string(nome.substr(0, 7)) + "-01");
            if (g) mesi.insert(g->year() / g->month());
        }
        return false;
    });
    if (!elenco) {
        segnala(nullptr, Avviso::Genere::guasto, "forget", archivio,
                "cannot list: " + elenco.error().text);
        return;
    }
    indice_.emplace(archivio);
    // The index first, so that it never names a copy that is gone; then the files.
    const auto tolte = indice_->dimentica_prima(prima, {mesi.begin(), mesi.end()});
    avvisi_indice();
    if (!tolte) {
        segnala(nullptr, Avviso::Genere::guasto, "forget", tolte.error().path,
                "cannot write: " + tolte.error().text + "; nothing removed");
        return;
    }
    std::set<std::string> giorni;
    for (const std::string& nome : nomi) {
        if (auto tolto = platform::remove_file(archivio + nome); !tolto) {
            segnala(nullptr, Avviso::Genere::guasto, "forget", archivio + nome,
                    "cannot remove: " + tolto.error().text);
        } else {
            giorni.insert(nome.substr(0, 7));
        }
    }
    for (const std::string& nome : nomi_mesi) {
        if (auto tolto = platform::remove_file(archivio + nome); !tolto) {
            segnala(nullptr, Avviso::Genere::guasto, "forget", archivio + nome,
                    "cannot remove: " + tolto.error().text);
        }
    }
    // The month cut in two is drawn again from the days it keeps.
    if (mese_tagliato) {
        passo("canvas setup", nullptr, [this] { impostazioni_dimensioni_e_scala_del_form(); });
        aggiorna_mese(mese_prima);
    }
    dimenticati_ = static_cast<int>(giorni.size());
    nota("forget", archivio,
         std::to_string(dimenticati_) + (dimenticati_ == 1 ? " day" : " days") + " before " +
             platform::iso_date(prima) + " removed, with " + std::to_string(*tolte) +
             (*tolte == 1 ? " index entry" : " index entries"));
}

void Form1::conta(EsitoFigura figura) {
    const bool pubblicata = figura.pubblicata(esito_.solo_archivio);
    esito_.pubblicate += pubblicata;
    esito_.illeggibili += figura.illeggibili;
    esito_.guasti += figura.guasti;
    esito_.conservate += figura.esportazione.copia == Copia::conservata;
    esito_.non_sincronizzate += figura.esportazione.non_sincronizzata.has_value();
    osservatore_.figura(figura, esito_.solo_archivio);
    // A backfill of years keeps no chart: the reports need only its counts.
    if (!esito_.solo_archivio) esito_.figure.push_back(std::move(figura));
}

bool Form1::prepara_corsa() {
    Preparato fatto = prepara(oggi, opzioni_.stazione);
    if (!fatto.preparazione) {
        const PreparazioneNegata& n = fatto.negata;
        esito_.arresto = n.errore.absent ? Arresto::configurazione_mancante
                                         : Arresto::configurazione_illeggibile;
        const std::string rimedio = rimedio_configurazione(n);
        // Without its folders a run would write where it was started, wherever that is.
        segnala(nullptr, Avviso::Genere::arresto, "configuration", n.errore.path,
                n.errore.text + "; nothing written" +
                    (rimedio.empty() ? std::string() : " (" + rimedio + ")"));
        return false;
    }
    preparazione_ = std::move(fatto.preparazione);
    for (const int riga : preparazione_->righe_mancanti) {
        nota("configuration", preparazione_->configurazione,
             "line " + std::to_string(riga) + " missing; that folder is empty");
    }
    osservatore_.configurazione_letta();
    return true;
}

bool Form1::prendi_turno(const std::vector<std::string>& cartelle, const std::string& altrimenti) {
    const bool prima_volta = !turno_;
    if (prima_volta) {
        turno_.emplace(platform::Turn::open(cartelle));
        for (const platform::Note& n : turno_->replaced()) nota("run lock", n.path, n.text);
    }
    const platform::Turn::Outcome preso = turno_->acquire(opzioni_.attesa_turno);
    if (preso.state == platform::Turn::State::kept) {
        esito_.arresto = Arresto::turno_negato;
        const auto secondi =
            std::chrono::duration_cast<std::chrono::seconds>(opzioni_.attesa_turno).count();
        segnala(nullptr, Avviso::Genere::arresto, "run lock", preso.kept_at,
                "another run of this station kept its turn for " + std::to_string(secondi) +
                    " s (a run that writes this folder: the daily or live run, a backfill, or a "
                    "run started from another station folder); " +
                    altrimenti);
        return false;
    }
    // A folder whose turn cannot be taken (its turn file cannot be opened, its file system
    // gives no lock): the run goes on, and says so in one line, once, in any case.
    if (prima_volta) {
        std::string detto;
        for (const platform::Error& e : preso.without) {
            // A folder that is not there needs no turn: nothing can be written into it.
            if (e.absent) {
                nota("run lock", e.path, "cannot open: " + e.text + "; the folder is not there");
                continue;
            }
            detto +=
                (esito_.senza_turno.empty() ? "" : "; " + e.path + ": ") + "cannot lock: " + e.text;
            esito_.senza_turno.push_back(e);
        }
        if (!esito_.senza_turno.empty()) {
            const bool una = esito_.senza_turno.size() == 1;
            segnala(nullptr, Avviso::Genere::avvertenza, "run lock", esito_.senza_turno[0].path,
                    detto + "; the run goes on without its turn in " +
                        (una ? "this folder" : "these folders") +
                        ", so another run writing it at the same time could overlap it");
        }
    }
    // Another run may have changed the archive's index while this one did not hold the turn.
    if (!prima_volta && indice_) indice_->dimentica();
    return true;
}

void Form1::avvisi_indice() {
    if (!indice_) return;
    IndiceArchivio::Avvisi avvisi = indice_->prendi_avvisi();
    for (platform::Note& n : avvisi.note) nota("archive index", n.path, std::move(n.text));
    for (platform::Note& n : avvisi.illeggibili) {
        segnala(nullptr, Avviso::Genere::illeggibile, "archive index", n.path, std::move(n.text));
    }
}

void Form1::ripulisci_avanzi(const Cartelle& cartelle, bool anche_web) {
    const std::string& archivio = preparazione_->archivio;
    // The archive's listing also tells which copies are there, which months have an index and
    // which days a stopped run left half written.
    std::map<std::chrono::year_month, std::uint32_t> copie;
    std::set<std::chrono::year_month> indici;
    std::vector<std::chrono::year_month_day> giornali;
    const auto nel_archivio = [&](std::string_view nome) {
        if (esportazione::e_avanzo_archivio(nome)) return true;
        if (nome.ends_with(".gif")) {
            if (const auto g = esportazione::giorno_di_nome_archivio(nome)) {
                copie[g->year() / g->month()] |= std::uint32_t{1}
                                                 << (static_cast<unsigned>(g->day()) - 1);
            }
        } else if (nome.size() == 12 && nome.ends_with(".json")) {
            const auto g = platform::parse_iso_date(std::string(nome.substr(0, 7)) + "-01");
            if (g) indici.insert(g->year() / g->month());
        } else if (const auto g = esportazione::giorno_del_giornale(nome)) {
            giornali.push_back(*g);
        }
        return false;
    };
    struct Dove {
        std::string cartella;
        std::function<bool(std::string_view)> nostro;
    };
    std::vector<Dove> dove = {{cartelle.percorso_base, esportazione::e_avanzo_base},
                              {archivio, nel_archivio}};
    if (anche_web) dove.push_back({cartelle.percorso_figure, esportazione::e_avanzo_web});
    bool archivio_elencato = false;
    for (const Dove& d : dove) {
        // A folder that cannot be listed is told where the run writes into it.
        const auto spazzata = platform::sweep_temporaries(d.cartella, d.nostro);
        if (!spazzata) continue;
        archivio_elencato = archivio_elencato || &d == &dove[1];
        if (spazzata->removed > 0) {
            nota("tidying up", d.cartella.empty() ? "." : d.cartella,
                 std::to_string(spazzata->removed) +
                     (spazzata->removed == 1 ? " temporary file" : " temporary files") +
                     " left by a stopped run removed");
        }
        for (const platform::Note& n : spazzata->left) nota("tidying up", n.path, n.text);
    }
    if (!archivio_elencato) return;
    indice_.emplace(archivio);
    indice_->elenco(std::move(copie), std::move(indici));
    // Days a stopped or failing run left half written are ended first, then the months whose
    // index may name copies that are gone are looked at while the listing is fresh.
    std::sort(giornali.begin(), giornali.end(),
              [](auto a, auto b) { return std::chrono::sys_days{a} < std::chrono::sys_days{b}; });
    for (const auto giorno : giornali) completa_giornale(archivio, giorno);
    for (const auto mese : indice_->mesi_con_lacune()) (void)indice_->illeggibile(mese);
    avvisi_indice();
}

void Form1::completa_giornale(const std::string& archivio, std::chrono::year_month_day giorno) {
    const std::string percorso = archivio + esportazione::nome_giornale(giorno);
    const std::string giorno_detto = calcola_giorno(giorno, 0).data_estesa;
    const auto non_fatto = [&](const std::string& perche) {
        segnala(nullptr, Avviso::Genere::guasto, "archive journal", percorso,
                perche + "; the archive copy of " + giorno_detto +
                    " may not match its table and index: the next run tries again");
    };
    const auto testo =
        platform::read_whole_file(percorso, std::size_t{4} << 20, platform::Links::refuse);
    if (!testo) return non_fatto("cannot read: " + testo.error().text);
    const auto g = leggi_giornale(platform::as_text(*testo));
    if (!g || g->giorno != giorno) {
        return non_fatto("cannot read: " +
                         (g ? std::string("the journal of another day") : g.error().text));
    }
    // The new GIF in place: the table and the entry are made to match it. Otherwise the copy is
    // the old one, with its old table, and the entry is put back as it was.
    const auto gif = platform::read_whole_file(
        archivio + g->nuova.file,
        std::size_t{esportazione::Wpdlx::max_side} * esportazione::Wpdlx::max_side,
        platform::Links::refuse);
    const bool nuova = gif && gif->size() == g->byte_gif && impronta(*gif) == g->impronta_gif;
    if (nuova) {
        const std::string csv = archivio + g->nuova.tabella;
        if (auto scritta = platform::replace_file(csv, g->tabella, platform::Durability::ordinary);
            !scritta) {
            return non_fatto("cannot write " + csv + ": " + scritta.error().text);
        }
    }
    if (auto indice = indice_->ripristina(giorno, nuova ? std::optional(g->nuova) : g->vecchia);
        !indice) {
        return non_fatto("cannot write " + indice.error().path + ": " + indice.error().text);
    }
    if (auto tolto = platform::remove_file(percorso); !tolto) {
        return non_fatto("cannot remove: " + tolto.error().text);
    }
    nota("archive journal", percorso,
         "the archive copy of " + giorno_detto + " was being written by a stopped run: " +
             (nuova ? "its table and index entry now match the new copy"
                    : "the copy is the old one, and its index entry is put back as it was"));
}

namespace {

// The whole hours of a day (UT) that are over now: 24 for a day gone, 0 for one to come.
int ore_passate(std::chrono::year_month_day giorno) {
    using namespace std::chrono;
    const auto trascorse = duration_cast<hours>(system_clock::now() - sys_days{giorno}).count();
    return static_cast<int>(std::clamp<long long>(trascorse, 0, 24));
}

}  // namespace

EsitoFigura Form1::disegna_giornata(const Giornata& giorno, int indice_giorno) {
    const Cartelle& cartelle = preparazione_->cartelle;
    EsitoFigura figura;
    figura.indice_giorno = esito_.solo_archivio ? 0 : indice_giorno;
    figura.giorno = giorno;
    figura.senza_stazione = esito_.senza_stazione;
    passo("chart frame", &figura, [this] { disegno_dello_stage(); });
    std::optional<curves::ValoriPrevisione> previsione;
    passo("forecast curve", &figura,
          [&] { previsione = grafico_previsione(cartelle, giorno, figura); });
    figura.previsione = previsione.has_value();
    passo("observed values", &figura,
          [&] { grafico_valori_autoscalati(cartelle.percorso_dati, stazione_, giorno, figura); });
    passo("caption", &figura,
          [&] { chart::disegna_didascalia(area, "Date: " + giorno.data_estesa); });
    passo("values table", &figura, [&] {
        figura.tabella = curves::tabella_csv(figura.sondaggi, previsione, ore_passate(giorno.data));
    });
    // A chart that a step failed to draw is not published: its current chart and its archive
    // copy stay as they were.
    if (figura.guasti == 0) {
        passo("export", &figura, [&] { salva_figura(cartelle, giorno, indice_giorno, figura); });
    }
    passo("clear", &figura, [this] { area.clear(); });
    return figura;
}

}  // namespace ftes::batch
