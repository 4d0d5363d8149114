// SPDX-License-Identifier: MIT
#include "reports/manifesto.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "export/nomi_file.h"
#include "platform/calendar.h"
#include "platform/files.h"
#include "platform/json.h"

namespace ftes::reports {

namespace {

using batch::EsitoCorsa;
using batch::EsitoFigura;
using platform::iso_date;
using platform::json::quoted;

// A time of day in hours, to the second's precision a sounding has.
std::string ore(int minuto_giorno) {
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.4f", minuto_giorno / 60.0);
    std::string s = testo;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string mhz(double decimi) {
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.1f", decimi / 10);
    return testo;
}

// What the page says of a chart in place.
const char* stato(const EsitoFigura& f) {
    if (!f.esportazione.corrente) return "not published";
    if (f.illeggibili > 0) return "unreadable";
    if (f.senza_stazione) return "no station";
    return "published";
}

std::string figura(const EsitoFigura& f, const std::optional<std::chrono::year_month_day>& prima) {
    std::string osservati, assenze, mancanti;
    const auto accoda = [](std::string& lista, const std::string& voce) {
        (lista += lista.empty() ? "" : ", ") += voce;
    };
    using curves::Osservazione;
    for (const curves::Sondaggio& s : f.sondaggi) {
        switch (s.osservazione.tipo) {
            case Osservazione::Tipo::valore:
                accoda(osservati, std::string(1, '[') + ore(s.minuto_giorno) + ", " +
                                      mhz(s.osservazione.valore) + "]");
                break;
            case Osservazione::Tipo::nessuno_strato:
                accoda(assenze, ore(s.minuto_giorno));
                break;
            case Osservazione::Tipo::non_disponibile:
                accoda(mancanti, ore(s.minuto_giorno));
                break;
        }
    }
    const auto si = [](bool b) { return b ? "true" : "false"; };
    const auto mostra = f.esportazione.corrente ? std::optional(f.giorno.data) : prima;
    return "    {\"slot\": " + std::to_string(f.indice_giorno) +
           ", \"day\": " + quoted(iso_date(f.giorno.data)) +
           ", \"shows\": " + (mostra ? quoted(iso_date(*mostra)) : std::string("null")) +
           ", \"file\": " + quoted(esportazione::nome_gif_corrente("", f.indice_giorno)) +
           ",\n     \"state\": " + quoted(stato(f)) +
           ", \"published\": " + si(f.pubblicata(false)) +
           ", \"values\": " + std::to_string(f.valori) +
           ", \"no_layer\": " + std::to_string(f.assenze) +
           ", \"unreadable\": " + std::to_string(f.illeggibili) +
           ", \"station\": " + si(!f.senza_stazione) + ", \"forecast\": " + si(f.previsione) +
           ",\n     \"observed\": [" + osservati + "],\n     \"no_layer_times\": [" + assenze +
           "],\n     \"not_available_times\": [" + mancanti +
           "],\n     \"csv\": " + quoted(f.tabella) + "}";
}

}  // namespace

GiorniMostrati giorni_mostrati(std::string_view testo) {
    GiorniMostrati giorni;
    const auto letto = platform::json::parse(testo);
    if (!letto) return giorni;
    const platform::json::Value* grafici = letto->member("charts");
    if (!grafici) return giorni;
    for (const platform::json::Value& g : grafici->items()) {
        const platform::json::Value* slot = g.member("slot");
        const platform::json::Value* mostra = g.member("shows");
        const auto n = slot ? slot->integer() : std::nullopt;
        if (!n || *n < 1 || *n > 6 || !mostra || !mostra->string()) continue;
        giorni[static_cast<std::size_t>(*n - 1)] = platform::parse_iso_date(*mostra->string());
    }
    return giorni;
}

namespace {

// The month charts the run drew again, each with the month's agreement with its forecast: the
// page links this month against its forecast.
std::string mesi_pubblicati(const EsitoCorsa& esito) {
    std::string testo;
    for (const batch::EsitoMese& m : esito.mesi) {
        if (m.stato != batch::EsitoMese::Stato::pubblicato) continue;
        const std::string nome = esportazione::nome_mese_archivio(m.mese);
        const auto& accordo = m.statistiche.accordo;
        const auto mhz = [&](double decimi) {
            char cifre[32];
            std::snprintf(cifre, sizeof cifre, "%.2f", decimi / 10.0);
            return std::string(cifre);
        };
        testo +=
            std::string(testo.empty() ? "\n" : ",\n") + "    {\"month\": " + quoted(nome) +
            ", \"chart\": " + quoted("previous_ftEs_plots/" + nome + ".gif") +
            ", \"table\": " + quoted("previous_ftEs_plots/" + nome + ".csv") +
            ", \"days\": " + std::to_string(m.statistiche.giorni) +
            ", \"forecast\": " + (m.statistiche.previsione ? "true" : "false") +
            ", \"hours_compared\": " + std::to_string(accordo ? accordo->ore : 0) +
            ", \"mean_median_minus_forecast_mhz\": " + (accordo ? mhz(accordo->media) : "null") +
            ", \"rms_median_minus_forecast_mhz\": " + (accordo ? mhz(accordo->rms) : "null") + "}";
    }
    return testo.empty() ? testo : testo + "\n  ";
}

}  // namespace

std::string testo_manifesto(std::string_view generato, std::string_view versione,
                            std::string_view stazione, std::chrono::year_month_day oggi,
                            const EsitoCorsa& esito, const GiorniMostrati& prima) {
    // The charts' entries first, then the text made once at the size they add up to: a manifest
    // of six full days is some 64 KB, and is not copied over again as it grows.
    std::vector<std::string> voci;
    voci.reserve(esito.figure.size());
    for (const EsitoFigura& f : esito.figure) {
        const std::size_t slot = static_cast<std::size_t>(f.indice_giorno - 1);
        voci.push_back(figura(f, slot < prima.size() ? prima[slot] : std::nullopt));
    }
    const std::string mesi = mesi_pubblicati(esito);
    const std::string testa = "{\n  \"generated\": " + quoted(generato) +
                              ",\n  \"version\": " + quoted(versione) +
                              ",\n  \"station\": " + quoted(stazione) +
                              ",\n  \"today\": " + quoted(iso_date(oggi)) + ",\n  \"charts\": [\n";
    const std::string coda = "  ],\n  \"months\": [" + mesi + "]\n}\n";
    std::size_t dimensione = testa.size() + coda.size();
    for (const std::string& v : voci) dimensione += v.size() + 2;
    std::string testo;
    testo.reserve(dimensione);
    testo += testa;
    for (std::size_t i = 0; i < voci.size(); ++i) {
        testo += voci[i];
        testo += i + 1 < voci.size() ? ",\n" : "\n";
    }
    testo += coda;
    return testo;
}

ManifestoPrecedente togli_manifesto_precedente(const std::string& percorso_figure) {
    const std::string percorso = percorso_figure + std::string(nome_manifesto);
    ManifestoPrecedente prima;
    // A manifest that cannot be read (or is a link) tells of no day.
    if (const auto letto =
            platform::read_whole_file(percorso, std::size_t{1} << 20, platform::Links::refuse)) {
        prima.giorni = giorni_mostrati(platform::as_text(*letto));
    }
    if (auto tolto = togli_manifesto(percorso_figure); !tolto) prima.non_tolto = tolto.error();
    return prima;
}

platform::Result<std::optional<platform::Note>> scrivi_manifesto(
    const std::string& percorso_figure, std::string_view versione, std::string_view stazione,
    std::chrono::year_month_day oggi, const EsitoCorsa& esito, const GiorniMostrati& prima) {
    const std::string percorso = percorso_figure + std::string(nome_manifesto);
    const std::string testo =
        testo_manifesto(platform::local_timestamp(), versione, stazione, oggi, esito, prima);
    const auto scritto = platform::replace_file(percorso, testo, platform::Durability::ordinary);
    if (scritto) return std::optional<platform::Note>();
    const auto tolto = togli_manifesto(percorso_figure);
    if (tolto) {
        return std::optional<platform::Note>(
            platform::Note{percorso, "cannot write: " + scritto.error().text +
                                         "; the old one is removed, so that the page shows no "
                                         "days but the charts' own"});
    }
    return platform::Error{percorso, "cannot write: " + scritto.error().text +
                                         "; nor remove the old one: " + tolto.error().text};
}

platform::Result<> togli_manifesto(const std::string& percorso_figure) {
    const std::string percorso = percorso_figure + std::string(nome_manifesto);
    const auto c = platform::kind_at(percorso);
    if (!c) return c.error();
    if (*c == platform::Kind::absent) return {};
    return platform::remove_file(percorso);
}

}  // namespace ftes::reports
