// SPDX-License-Identifier: MIT
#include "curves/statistiche_mese.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/text.h"

namespace ftes::curves {

namespace {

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
    mese.valori_previsione = previsione;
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
