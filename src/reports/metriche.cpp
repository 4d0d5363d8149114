// SPDX-License-Identifier: MIT
#include "reports/metriche.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "batch/stato_uscita.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/utf8.h"

namespace ftes::reports {

using batch::Arresto;
using batch::EsitoCorsa;
using batch::EsitoFigura;

namespace {

// Three decimals in fixed notation keep a time of some 1.7 billion seconds to the millisecond:
// 1700000000.25 becomes "1700000000.250", with no exponent.
std::string numero(double valore) {
    char testo[64];
    std::snprintf(testo, sizeof testo, "%.3f", valore);
    return testo;
}

// One metric: its HELP, its TYPE and its series, each "labels value".
class Scrittore {
  public:
    explicit Scrittore(std::string stazione) : stazione_(std::move(stazione)) {}

    // Sets the name that the calls of serie after it use, so it must come before them.
    void metrica(std::string_view nome, std::string_view aiuto) {
        nome_ = nome;
        ((((testo_ += "# HELP ") += nome) += ' ') += aiuto) += '\n';
        ((testo_ += "# TYPE ") += nome) += " gauge\n";
    }
    void serie(const std::string& valore, int slot = 0) {
        ((testo_ += nome_) += "{station=\"") += stazione_;
        // Closes the station's quote and leaves the slot's open; the line below closes whichever
        // came last. Slots count from 1, so 0 stands for no slot label, while serie("5", 2) ends
        // in ,slot="2"} 5.
        if (slot > 0) (testo_ += "\",slot=\"") += std::to_string(slot);
        ((testo_ += "\"} ") += valore) += '\n';
    }
    void aggiungi(std::string_view righe) { testo_ += righe; }
    const std::string& testo() const { return testo_; }

  private:
    std::string stazione_;
    std::string nome_;
    std::string testo_;
};

// ultimo_successo_in looks for this with the station label right after it, as serie writes them.
// If the metric's name changes, or serie puts another label first, the last success is no longer
// found.
constexpr std::string_view prefisso_successo = "ftes_charts_last_success_timestamp_seconds{";

// The metrics of the run itself, which every run writes anew.
constexpr std::array<std::string_view, 6> metriche_corsa = {
    "ftes_charts_last_run_timestamp_seconds", "ftes_charts_last_run_duration_seconds",
    "ftes_charts_last_run_exit_status",       "ftes_charts_last_success_timestamp_seconds",
    "ftes_charts_last_run_turn_refused",      "ftes_charts_last_run_without_turn"};

std::string intero(int n) {
    return std::to_string(n);
}

// A number as Prometheus' text format writes one, when it is finite; nothing otherwise.
std::optional<double> finito(std::string_view testo) {
    if (testo.empty() || testo.size() > 64 || testo.front() == ' ') return std::nullopt;
    const std::string copia(testo);
    char* fine = nullptr;
    const double v = std::strtod(copia.c_str(), &fine);
    // strtod also takes a number followed by other text, and reads "nan", "inf" and an overflowing
    // "1e999" without refusing them. The end pointer turns away the first kind, such as "12abc",
    // and the finite check the others.
    if (fine != copia.c_str() + copia.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::string etichetta(std::string_view testo) {
    // A label's value is UTF-8 text: every letter of the name kept, a quote and a backslash
    // escaped, a control character or a byte that is no UTF-8 as '_'.
    std::string e;
    while (!testo.empty()) {
        const auto c = platform::decode_utf8(testo);
        // A byte that does not decode counts as one, so the loop moves past it and takes up the
        // text again behind it: "A", a stray byte 0xFF and "B" give "A_B".
        const std::size_t lunghezza = c ? c->length : 1;
        // A line feed falls here too; left in, it would break the series in two, since the format
        // goes by lines.
        if (!c || c->code < 0x20 || c->code == 0x7F) {
            e += '_';
        } else if (c->code == '"' || c->code == '\\') {
            (e += '\\') += static_cast<char>(c->code);
        } else {
            e.append(testo.substr(0, lunghezza));
        }
        testo.remove_prefix(lunghezza);
    }
    return e;
}

std::string testo_metriche(const MetricheCorsa& corsa, const EsitoCorsa& esito) {
    Scrittore s(etichetta(corsa.stazione));
    const bool negato = esito.arresto == Arresto::turno_negato;
    s.metrica("ftes_charts_last_run_timestamp_seconds", "When the last run of the batch ended.");
    s.serie(numero(corsa.fine));
    s.metrica("ftes_charts_last_run_duration_seconds", "How long the last run took.");
    s.serie(numero(corsa.durata));
    std::string stati = "Exit status of the last run:";
    for (const batch::Significato& m : batch::significati) {
        ((stati += ' ') += std::to_string(batch::codice(m.stato)) += ' ') += m.breve;
        // The last entry is known by its state and gets the full stop, the others a comma. A state
        // listed twice could put the full stop in too early.
        stati += m.stato == batch::significati.back().stato ? '.' : ',';
    }
    s.metrica("ftes_charts_last_run_exit_status", stati);
    s.serie(intero(batch::codice(corsa.stato)));
    s.metrica("ftes_charts_last_success_timestamp_seconds",
              "When the last run that published every chart ended.");
    // With no success known the metric keeps its HELP and TYPE but has no series; a 0 would read
    // as a success in 1970.
    if (corsa.ultimo_successo) s.serie(numero(*corsa.ultimo_successo));
    s.metrica("ftes_charts_last_run_turn_refused",
              "Whether the last run gave up because another run of the station kept its turn "
              "(1) or not (0); the charts' figures are then the run's before.");
    s.serie(intero(negato));
    s.metrica("ftes_charts_last_run_without_turn",
              "Whether the last run went on without its turn in a folder, because its turn file "
              "cannot be opened or its file system gives no locks (1), or not (0).");
    s.serie(intero(!esito.senza_turno.empty()));
    // scrivi_metriche then adds the chart lines of the previous file. Going on here would write
    // those metrics a second time, with figures of a run that changed no chart.
    if (negato) return s.testo();

    const struct {
        const char* nome;
        const char* aiuto;
        int valore;
    } conteggi[] = {
        {"ftes_charts_charts_expected", "Charts the last run was to publish.", esito.attese},
        {"ftes_charts_charts_published", "Charts the last run published.", esito.pubblicate},
        {"ftes_charts_unreadable_inputs", "Input files the last run found but could not read.",
         esito.illeggibili},
        {"ftes_charts_station_not_recognised",
         "Whether the last run recognised no station in a data folder that holds files.",
         esito.senza_stazione},
        {"ftes_charts_archive_copies_kept",
         "Archive copies the last run kept rather than replace with a chart less full.",
         esito.conservate},
        {"ftes_charts_archive_copies_not_flushed",
         "Archive copies the last run put in place but could not flush to the disk.",
         esito.non_sincronizzate},
    };
    for (const auto& c : conteggi) {
        s.metrica(c.nome, c.aiuto);
        s.serie(intero(c.valore));
    }
    if (esito.figure.empty()) return s.testo();

    // One heading, then a series for each chart: the format wants the lines of a metric in one
    // group, so the charts are gone over anew for each metric. valore gives the number already as
    // text.
    const auto per_figura = [&](std::string_view nome, std::string_view aiuto, auto valore) {
        s.metrica(nome, aiuto);
        for (const EsitoFigura& f : esito.figure) s.serie(valore(f), f.indice_giorno);
    };
    per_figura(
        "ftes_charts_chart_day_timestamp_seconds", "The day a chart slot shows (00:00 UTC).",
        [](const EsitoFigura& f) {
            // 1 January 2024 is day 19,723 since 1970, so it gives 19,723 times 86,400, or
            // 1704067200.
            return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::sys_days{f.giorno.data}.time_since_epoch())
                                      .count());
        });
    per_figura("ftes_charts_chart_observed_values", "Observed values a chart shows.",
               [](const EsitoFigura& f) { return intero(f.valori); });
    per_figura("ftes_charts_chart_no_layer_ticks",
               "Soundings without a sporadic-E layer a chart shows.",
               [](const EsitoFigura& f) { return intero(f.assenze); });
    per_figura("ftes_charts_chart_unreadable_inputs",
               "Input files of a chart that could not be read.",
               [](const EsitoFigura& f) { return intero(f.illeggibili); });
    per_figura("ftes_charts_chart_forecast_drawn",
               "Whether a chart shows the forecast (1) or not (0).",
               [](const EsitoFigura& f) { return intero(f.previsione); });
    per_figura("ftes_charts_chart_published", "Whether a chart was published (1) or not (0).",
               [](const EsitoFigura& f) { return intero(f.pubblicata(false)); });
    return s.testo();
}

platform::Result<std::optional<double>> ultimo_successo_in(std::string_view testo,
                                                           std::string_view stazione,
                                                           double adesso) {
    // The closing quote and brace are part of what is looked for, so a station "Roma" does not
    // match the series of "Roma2". The name must go through etichetta here as it does in
    // testo_metriche, or one with a quote in it is not found.
    const std::string serie =
        std::string(prefisso_successo) + "station=\"" + etichetta(stazione) + "\"} ";
    std::optional<std::string_view> trovato;
    for (const std::string_view riga : platform::lines_of(testo)) {
        if (!trovato && riga.starts_with(serie)) trovato = riga.substr(serie.size());
    }
    if (!trovato) return std::optional<double>();
    const auto v = finito(*trovato);
    // finito gives nothing for text that is no finite number, and a time before 1970 is refused as
    // well. The Error carries no path; scrivi_metriche puts its own in the note it makes of it.
    if (!v || *v < 0) {
        return platform::Error{
            {}, "its last success \"" + std::string(trovato->substr(0, 40)) + "\" is no time"};
    }
    if (*v > adesso) {
        return platform::Error{{}, "its last success " + numero(*v) + " lies after now"};
    }
    return std::optional<double>(*v);
}

std::string figure_precedenti(std::string_view testo) {
    std::string tenute;
    for (const std::string_view riga : platform::lines_of(testo)) {
        std::string_view nome = riga;
        // Both openings are seven characters long, so from here on the metric's name comes first,
        // as it does in a series line.
        if (riga.starts_with("# HELP ") || riga.starts_with("# TYPE ")) nome.remove_prefix(7);
        nome = nome.substr(0, nome.find_first_of(" {"));
        if (!nome.starts_with("ftes_charts_")) continue;
        // testo_metriche writes these anew, and keeping the old ones would double them. A metric
        // added there before the return for a refused run must therefore be added to
        // metriche_corsa too.
        if (std::find(metriche_corsa.begin(), metriche_corsa.end(), nome) != metriche_corsa.end()) {
            continue;
        }
        if (std::any_of(riga.begin(), riga.end(), [](char c) { return c < 32 || c > 126; })) {
            continue;
        }
        if (!riga.starts_with('#')) {
            // The value follows the last space, as the station's name may hold spaces itself. HELP
            // and TYPE lines have no value and skip this check.
            const std::size_t spazio = riga.rfind(' ');
            if (spazio == std::string_view::npos || !finito(riga.substr(spazio + 1))) continue;
        }
        (tenute += riga) += '\n';
    }
    return tenute;
}

bool corsa_riuscita(batch::StatoUscita stato, const EsitoCorsa& esito) {
    // Status 3 published every chart too, its unreadable inputs told apart; a run that
    // recognised no station published empty charts, and is no success.
    return stato == batch::StatoUscita::riuscita ||
           (stato == batch::StatoUscita::illeggibili && !esito.senza_stazione);
}

platform::Result<std::vector<platform::Note>> scrivi_metriche(const std::string& percorso,
                                                              MetricheCorsa corsa,
                                                              const EsitoCorsa& esito) {
    std::vector<platform::Note> note;
    std::string precedente;
    const bool riuscita = corsa_riuscita(corsa.stato, esito);
    const bool negato = esito.arresto == Arresto::turno_negato;
    // A successful run that had its turn needs nothing from the file before, so that file is not
    // read and cannot give rise to a note.
    if (!riuscita || negato) {
        const auto letto =
            platform::read_whole_file(percorso, std::size_t{1} << 20, platform::Links::refuse);
        if (letto) {
            // Copied into a string, because letto and its bytes end with this block while the text
            // is used twice further down.
            precedente = platform::as_text(*letto);
        } else if (!letto.error().absent()) {
            // A file that is simply absent, as on a first run, brings no note.
            note.push_back({percorso, "the previous file cannot be read (" + letto.error().text +
                                          "): the last success is not carried over"});
        }
    }
    if (riuscita) {
        corsa.ultimo_successo = corsa.fine;
    } else if (!precedente.empty()) {
        // A file with no series of this station gives an empty optional, which is taken over
        // without a note. A value not to be believed gives a note instead, and the metrics are
        // still written, without a last success.
        const auto prima = ultimo_successo_in(precedente, corsa.stazione, corsa.fine);
        if (prima) {
            corsa.ultimo_successo = *prima;
        } else {
            note.push_back({percorso, prima.error().text + ": it is not carried over"});
        }
    }
    std::string testo = testo_metriche(corsa, esito);
    // A run refused its turn changed no chart: the charts' figures stay those of the run before.
    if (negato) testo += figure_precedenti(precedente);
    // The write comes last because it replaces the very file that the last success and the kept
    // chart lines were read from.
    const auto scritto = platform::replace_file(percorso, testo, platform::Durability::ordinary);
    if (!scritto) return scritto.error();
    return note;
}

}  // namespace ftes::reports
