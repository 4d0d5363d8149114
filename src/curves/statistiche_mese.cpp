// SPDX-License-Identifier: MIT
#include "curves/statistiche_mese.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text.h"

namespace ftes::curves {

namespace {

constexpr std::string_view intestazione_giorno = "time_ut,ftes_mhz,state,forecast_mhz";

bool cifra(char c) {
    return c >= '0' && c <= '9';
}

// A frequency as the day tables write it, "12.3" (a station may write a value below zero,
// "-0.5"): digits, the point, one digit; in tenths.
std::optional<int> decimi(std::string_view testo) {
    const bool negativo = testo.starts_with('-');
    if (negativo) testo.remove_prefix(1);
    if (testo.size() < 3 || testo.size() > 7 || testo[testo.size() - 2] != '.') {
        return std::nullopt;
    }
    int valore = 0;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        if (i == testo.size() - 2) continue;
        if (!cifra(testo[i])) return std::nullopt;
        valore = valore * 10 + (testo[i] - '0');
    }
    return negativo ? -valore : valore;
}

// "hh:mm" as a minute of the day.
std::optional<int> minuto(std::string_view testo) {
    if (testo.size() != 5 || testo[2] != ':' || !cifra(testo[0]) || !cifra(testo[1]) ||
        !cifra(testo[3]) || !cifra(testo[4])) {
        return std::nullopt;
    }
    const int ora = (testo[0] - '0') * 10 + (testo[1] - '0');
    const int m = (testo[3] - '0') * 10 + (testo[4] - '0');
    if (ora > 23 || m > 59) return std::nullopt;
    return ora * 60 + m;
}

std::optional<RigaGiorno::Stato> stato(std::string_view testo) {
    if (testo == "value") return RigaGiorno::Stato::valore;
    if (testo == "no layer") return RigaGiorno::Stato::nessuno_strato;
    if (testo == "not available") return RigaGiorno::Stato::non_disponibile;
    if (testo == "no sounding") return RigaGiorno::Stato::nessun_sondaggio;
    return std::nullopt;
}

// One row, or why it is none.
std::optional<std::string> riga(std::string_view testo, RigaGiorno& r) {
    std::array<std::string_view, 4> campi;
    std::size_t da = 0;
    for (std::size_t i = 0; i < campi.size(); ++i) {
        const std::size_t virgola = testo.find(',', da);
        if ((virgola == std::string_view::npos) != (i == campi.size() - 1)) {
            return std::string("not four fields");
        }
        campi[i] = testo.substr(da, virgola == std::string_view::npos ? testo.npos : virgola - da);
        da = virgola + 1;
    }
    const auto m = minuto(campi[0]);
    if (!m) return "no time hh:mm: \"" + std::string(campi[0]) + "\"";
    const auto s = stato(campi[2]);
    if (!s) return "no state: \"" + std::string(campi[2]) + "\"";
    r.minuto = *m;
    r.stato = *s;
    r.decimi = 0;
    if (*s == RigaGiorno::Stato::valore) {
        const auto v = decimi(campi[1]);
        if (!v) return "no value in MHz: \"" + std::string(campi[1]) + "\"";
        r.decimi = *v;
    } else if (!campi[1].empty()) {
        return "a value where the state is \"" + std::string(campi[2]) + "\"";
    }
    if (!campi[3].empty() && !decimi(campi[3])) {
        return "no forecast in MHz: \"" + std::string(campi[3]) + "\"";
    }
    return std::nullopt;
}

// A figure in tenths of a MHz written in MHz with two decimals; "" for none.
std::string mhz(const std::optional<double>& decimi_mhz) {
    if (!decimi_mhz) return {};
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.2f", *decimi_mhz / 10.0);
    return testo;
}

std::string fra_zero_e_uno(const std::optional<double>& valore) {
    if (!valore) return {};
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.3f", *valore);
    return testo;
}

}  // namespace

platform::Result<std::vector<RigaGiorno>> leggi_righe_giorno(std::string_view csv) {
    const auto righe = platform::lines_of(csv);
    if (righe.empty() || righe.front() != intestazione_giorno) {
        return platform::Error{
            {}, "not a day's table: its first line is not " + std::string(intestazione_giorno)};
    }
    std::vector<RigaGiorno> lette(righe.size() - 1);
    for (std::size_t i = 1; i < righe.size(); ++i) {
        if (const auto perche = riga(righe[i], lette[i - 1])) {
            return platform::Error{
                {}, "not a day's table: line " + std::to_string(i + 1) + ": " + *perche};
        }
    }
    return lette;
}

void RaccoltaMese::aggiungi(const std::vector<RigaGiorno>& righe) {
    ++giorni;
    for (const RigaGiorno& r : righe) {
        OraMese& ora = ore[static_cast<std::size_t>(std::clamp(r.minuto / 60, 0, 23))];
        switch (r.stato) {
            case RigaGiorno::Stato::valore:
                ++ora.valori;
                ora.decimi.push_back(r.decimi);
                break;
            case RigaGiorno::Stato::nessuno_strato:
                ++ora.assenze;
                break;
            case RigaGiorno::Stato::non_disponibile:
                ++ora.non_disponibili;
                break;
            case RigaGiorno::Stato::nessun_sondaggio:
                ++ora.senza_sondaggio;
                break;
        }
    }
}

double quantile(const std::vector<int>& ordinati, double p) {
    const double posizione = p * static_cast<double>(ordinati.size() - 1);
    const auto sotto = static_cast<std::size_t>(std::floor(posizione));
    if (sotto + 1 >= ordinati.size()) return ordinati.back();
    const double frazione = posizione - static_cast<double>(sotto);
    return ordinati[sotto] + frazione * (ordinati[sotto + 1] - ordinati[sotto]);
}

std::optional<double> StatisticaOra::differenza() const {
    if (!mediana || !previsione) return std::nullopt;
    return *mediana - *previsione;
}

StatisticheMese calcola_mese(const RaccoltaMese& raccolta,
                             const std::optional<ValoriPrevisione>& previsione) {
    StatisticheMese mese;
    mese.giorni = raccolta.giorni;
    mese.previsione = previsione.has_value();
    double somma = 0, somma_quadrati = 0;
    int confrontate = 0;
    for (std::size_t h = 0; h < 24; ++h) {
        const OraMese& ora = raccolta.ore[h];
        StatisticaOra& s = mese.ore[h];
        s.valori = ora.valori;
        s.assenze = ora.assenze;
        s.non_disponibili = ora.non_disponibili;
        s.senza_sondaggio = ora.senza_sondaggio;
        if (ora.valori + ora.assenze > 0) {
            s.occorrenza = static_cast<double>(ora.valori) / (ora.valori + ora.assenze);
        }
        if (previsione) s.previsione = (*previsione)[h];
        if (ora.valori >= valori_per_mediana) {
            std::vector<int> ordinati = ora.decimi;
            std::sort(ordinati.begin(), ordinati.end());
            s.quartile_inferiore = quantile(ordinati, 0.25);
            s.mediana = quantile(ordinati, 0.5);
            s.quartile_superiore = quantile(ordinati, 0.75);
        }
        if (const auto d = s.differenza()) {
            somma += *d;
            somma_quadrati += *d * *d;
            ++confrontate;
        }
    }
    if (confrontate > 0) {
        mese.accordo =
            Accordo{confrontate, somma / confrontate, std::sqrt(somma_quadrati / confrontate)};
    }
    return mese;
}

std::string tabella_mese_csv(const StatisticheMese& mese, std::string_view previsione) {
    std::string testo =
        "hour_ut,values,no_layer,not_available,no_sounding,lower_quartile_mhz,median_mhz,"
        "upper_quartile_mhz,occurrence,forecast_mhz,median_minus_forecast_mhz\n";
    for (std::size_t h = 0; h < 24; ++h) {
        const StatisticaOra& s = mese.ore[h];
        const char ora[] = {static_cast<char>('0' + h / 10), static_cast<char>('0' + h % 10), 0};
        testo += ora;
        for (const int n : {s.valori, s.assenze, s.non_disponibili, s.senza_sondaggio}) {
            (testo += ',') += std::to_string(n);
        }
        (testo += ',') += mhz(s.quartile_inferiore);
        (testo += ',') += mhz(s.mediana);
        (testo += ',') += mhz(s.quartile_superiore);
        (testo += ',') += fra_zero_e_uno(s.occorrenza);
        (testo += ',') += s.previsione ? mhz(*s.previsione) : std::string();
        (testo += ',') += mhz(s.differenza());
        testo += '\n';
    }
    testo += "month,days=" + std::to_string(mese.giorni) +
             ",hours_compared=" + std::to_string(mese.accordo ? mese.accordo->ore : 0) +
             ",mean_median_minus_forecast_mhz=" +
             mhz(mese.accordo ? std::optional<double>(mese.accordo->media) : std::nullopt) +
             ",rms_median_minus_forecast_mhz=" +
             mhz(mese.accordo ? std::optional<double>(mese.accordo->rms) : std::nullopt) +
             ",forecast=" + std::string(previsione) + "\n";
    return testo;
}

}  // namespace ftes::curves
