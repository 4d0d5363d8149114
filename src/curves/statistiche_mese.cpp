// SPDX-License-Identifier: MIT
#include "curves/statistiche_mese.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include "curves/anno.h"

namespace ftes::curves {

namespace {

// The minute from which a sounding belongs to the next day's hour 00.
constexpr int mezzanotte_meno_mezzora = 23 * 60 + 30;

// The format must take exactly one double. snprintf() cuts the text at 31 characters rather than
// overrun the buffer, and its decimal point follows the C locale in force.
std::string con_formato(const char* formato, double valore) {
    char testo[32];
    std::snprintf(testo, sizeof testo, formato, valore);
    return testo;
}

// A figure of the table, or an empty field.
std::string campo(const std::optional<double>& valore, std::string (*testo)(double)) {
    // An absent figure becomes an empty field and not a 0, which would read as a measured value.
    return valore ? testo(*valore) : std::string();
}

// The median of the values and the "no layer"s, these below every value, by the inclusive
// method: nothing where it falls among or next to the "no layer"s.
std::optional<double> mediana_di_tutti(const std::vector<int>& ordinati, int assenze) {
    // The "no layer"s have no number of their own; they are counted as filling the first
    // positions, 0 to assenze - 1, ahead of the sorted values.
    const std::size_t n = ordinati.size() + static_cast<std::size_t>(assenze);
    if (ordinati.empty()) return std::nullopt;
    const double posizione = 0.5 * static_cast<double>(n - 1);
    const auto sotto = static_cast<std::size_t>(std::floor(posizione));
    // The lower neighbour is a "no layer", so there is nothing to interpolate from. Three values
    // and three "no layer"s give position 2.5, whose lower neighbour 2 is still among the three.
    if (sotto < static_cast<std::size_t>(assenze)) return std::nullopt;
    // From a position among all soundings to an index among the values. For 40, 50, 60 and one "no
    // layer" the position is 1.5, so i is 0, the fraction 0.5 and the median 45.
    const std::size_t i = sotto - static_cast<std::size_t>(assenze);
    const double frazione = posizione - static_cast<double>(sotto);
    if (frazione == 0 || i + 1 >= ordinati.size()) return ordinati[i];
    return ordinati[i] + frazione * (ordinati[i + 1] - ordinati[i]);
}

// The figures of an hour from what was gathered in it.
StatisticaOra statistica_ora(const OraMese& ora) {
    StatisticaOra s;
    s.valori = static_cast<int>(ora.decimi.size());
    s.assenze = ora.assenze;
    s.non_disponibili = ora.non_disponibili;
    // Each bit is a day, so several soundings of one day within the hour count as one day here,
    // while valori and assenze count them all.
    s.giorni_sondati = std::popcount(ora.giorni_sondati);
    s.giorni_con_valori = std::popcount(ora.giorni_con_valori);
    // The gathered values come in the order they were added and belong to the caller, so a copy is
    // sorted; the search for thresholds and the quantiles both depend on that order.
    std::vector<int> ordinati = ora.decimi;
    std::sort(ordinati.begin(), ordinati.end());
    // Only soundings that told whether there was a layer form the denominator; "not available"
    // ones would lower the occurrence without saying anything about it.
    const int dissero = s.valori + s.assenze;
    if (dissero > 0) {
        s.occorrenza = static_cast<double>(s.valori) / dissero;
        for (std::size_t t = 0; t < soglie.size(); ++t) {
            // lower_bound() finds the first value not below the threshold, so a value equal to it
            // counts. For 28, 30, 52 and one "no layer", the shares at 30 and 50 are 2/4 and 1/4.
            const auto oltre =
                ordinati.end() - std::lower_bound(ordinati.begin(), ordinati.end(), soglie[t]);
            s.quote_soglie[t] = static_cast<double>(oltre) / dissero;
        }
    }
    // aggiungi() sets a day's value bit only when it stores a value, so passing this test also
    // means that ordinati is not empty, as quantile() requires.
    if (s.giorni_con_valori >= giorni_per_mediana) {
        s.quartile_inferiore = quantile(ordinati, 0.25);
        s.mediana = quantile(ordinati, 0.5);
        s.quartile_superiore = quantile(ordinati, 0.75);
        s.rada = s.giorni_con_valori < giorni_per_mediana_piena;
        s.mediana_incondizionata = mediana_di_tutti(ordinati, s.assenze);
    }
    return s;
}

// The values of an hour against its forecast: how many lie above it, of those not equal to it.
void confronta(StatisticaOra& s, const OraMese& ora, int previsione) {
    s.previsione = previsione;
    // Values equal to the forecast favour neither side and are left out of both the count and the
    // trials. Against 50, the values 45, 50, 60, 62 give sopra 2 and confrontati 3.
    for (const int v : ora.decimi) {
        s.sopra += v > previsione;
        s.confrontati += v != previsione;
    }
    // When all values equal the forecast, or there are none, the share would divide by zero; it
    // and its p-value stay empty.
    if (s.confrontati > 0) {
        s.quota_sopra = static_cast<double>(s.sopra) / s.confrontati;
        s.p_sopra = p_binomiale(s.sopra, s.confrontati);
    }
}

}  // namespace

// Adds one day's table to the totals. Days may come in any order, but each must be given only
// once, since nothing detects a repeat and its soundings would count twice.
void RaccoltaMese::aggiungi(int giorno, int giorni_nel_mese, const std::vector<RigaGiorno>& righe) {
    if (giorno >= 1) ++giorni;
    for (const RigaGiorno& r : righe) {
        if (r.stato == RigaGiorno::Stato::nessun_sondaggio) continue;
        // The hour whose half-hour either side holds the sounding, and that hour's day.
        const bool domani = r.minuto >= mezzanotte_meno_mezzora;
        // For day 0 only the late soundings reach day 1; the rest keep d = 0 and are dropped
        // below. On the last day the late ones pass giorni_nel_mese and are dropped too.
        const int d = giorno + (domani ? 1 : 0);
        // A day of the month, and one of the 31 bits of the hour's days.
        if (d < 1 || d > giorni_nel_mese || d > 31) continue;
        // Adding 30 minutes centres the hour: 10:29 goes to hour 10 and 10:30 to hour 11. The
        // clamp keeps the index within the array even for a minute outside the day.
        OraMese& ora =
            ore[domani ? 0 : static_cast<std::size_t>(std::clamp((r.minuto + 30) / 60, 0, 23))];
        const std::uint32_t bit = std::uint32_t{1} << (d - 1);
        ora.giorni_sondati |= bit;
        if (r.stato == RigaGiorno::Stato::nessuno_strato) {
            ++ora.assenze;
        } else if (r.stato == RigaGiorno::Stato::valore && r.decimi > 0) {
            // The value and its day bit are recorded together, which keeps giorni_con_valori in
            // step with decimi.
            ora.decimi.push_back(r.decimi);
            ora.giorni_con_valori |= bit;
        } else {
            // Takes in both the "not available" soundings and the values of 0 or less; their day
            // still counts as sounded.
            ++ora.non_disponibili;
        }
    }
}

// For 40, 44, 50, 60 and p = 0.25 the position is 0.75, which gives 40 + 0.75 * 4 = 43. With an
// empty vector size() - 1 would wrap around, hence the precondition.
double quantile(const std::vector<int>& ordinati, double p) {
    const double posizione = p * static_cast<double>(ordinati.size() - 1);
    const auto sotto = static_cast<std::size_t>(std::floor(posizione));
    // There is no higher neighbour at p = 1 or with a single value, so the last value is the
    // answer.
    if (sotto + 1 >= ordinati.size()) return ordinati.back();
    const double frazione = posizione - static_cast<double>(sotto);
    return ordinati[sotto] + frazione * (ordinati[sotto + 1] - ordinati[sotto]);
}

double p_binomiale(int k, int n) {
    if (n <= 0 || k < 0 || k > n) return 1;
    // Each outcome's probability relative to the most likely one, C(n,i) / C(n,m): near 1 about
    // the middle, smaller and smaller out to the tails, so that no n overflows; their sum is the
    // whole, and a tail's share of it its probability.
    const int m = n / 2;
    // The middle outcome m has weight 1 and is counted before the loops, which start from its
    // neighbours. Outcome k itself belongs to both tails.
    long double tutto = 1, sotto = m <= k ? 1 : 0, sopra = m >= k ? 1 : 0;
    long double r = 1;
    for (int i = m; i < n; ++i) {
        // C(n,i+1) is C(n,i) * (n - i) / (i + 1). Working from left to right keeps this in long
        // double; dividing the two integers first would truncate.
        r = r * (n - i) / (i + 1);
        tutto += r;
        if (i + 1 <= k) sotto += r;
        if (i + 1 >= k) sopra += r;
    }
    // Back to the middle for the walk down, where C(n,i-1) is C(n,i) * i / (n - i + 1).
    r = 1;
    for (int i = m; i > 0; --i) {
        r = r * i / (n - i + 1);
        tutto += r;
        if (i - 1 <= k) sotto += r;
        if (i - 1 >= k) sopra += r;
    }
    // For k = 4 of n = 4 the weights are 1, twice 2/3 and twice 1/6, in all 8/3; the upper tail is
    // 1/6, so p = 2 * (1/6) / (8/3) = 0.125.
    const long double p = 2 * std::min(sotto, sopra) / tutto;
    // Both tails hold outcome k, so for k near the middle twice the smaller one can exceed 1.
    return p > 1 ? 1.0 : static_cast<double>(p);
}

std::optional<double> StatisticaOra::differenza() const {
    if (!mediana || !previsione) return std::nullopt;
    return *mediana - *previsione;
}

StatisticheMese calcola_mese(const RaccoltaMese& raccolta, PrevisioneMese previsione) {
    StatisticheMese mese;
    mese.giorni = raccolta.giorni;
    const bool valida = previsione.stato == PrevisioneMese::Stato::valida;
    Accordo accordo;
    double somma = 0, somma_assoluta = 0, somma_quadrati = 0;
    for (std::size_t h = 0; h < 24; ++h) {
        const OraMese& ora = raccolta.ore[h];
        // s refers to the entry inside mese, so what confronta() adds below is stored without
        // copying back.
        StatisticaOra& s = mese.ore[h] = statistica_ora(ora);
        // A forecast field that is no positive frequency forecasts nothing for its hour.
        if (!valida || previsione.valori[h] <= 0) continue;
        confronta(s, ora, previsione.valori[h]);
        // The counts are pooled from every hour with a forecast, even one with too few days for a
        // median; the differences below need the median as well.
        accordo.sopra += s.sopra;
        accordo.confrontati += s.confrontati;
        if (const auto d = s.differenza()) {
            somma += *d;
            // Differences of +2 and -4 tenths give a mean of -1, a mean absolute difference of 3
            // and a root mean square of about 3.16: the signs cancel only in the first.
            somma_assoluta += std::fabs(*d);
            somma_quadrati += *d * *d;
            ++accordo.ore;
        }
    }
    if (valida) {
        if (accordo.ore > 0) {
            accordo.media = somma / accordo.ore;
            accordo.media_assoluta = somma_assoluta / accordo.ore;
            accordo.rms = std::sqrt(somma_quadrati / accordo.ore);
        }
        if (accordo.confrontati > 0) {
            accordo.quota_sopra = static_cast<double>(accordo.sopra) / accordo.confrontati;
            // The test is made anew on the pooled counts, as p-values of single hours cannot be
            // averaged into one for the month.
            accordo.p_sopra = p_binomiale(accordo.sopra, accordo.confrontati);
        }
        // Set for any valid forecast, even when no hour had a median; ore is then 0, and
        // scrivi_statistiche() checks it before using the means.
        mese.accordo = accordo;
    }
    // Moved only here, after the loop has finished reading its values.
    mese.previsione = std::move(previsione);
    return mese;
}

void scrivi_statistiche(platform::json::Writer& w, const StatisticheMese& mese,
                        const MeseAnno* anno) {
    const auto numero = [&](const char* nome, const std::optional<double>& valore,
                            std::string (*testo)(double)) {
        w.key(nome);
        // The digits come from the same functions as the table's, so the two outputs agree; a
        // figure that does not exist is written as null and its key stays.
        valore ? w.number(testo(*valore)) : w.null();
    };
    using Stato = PrevisioneMese::Stato;
    const Stato stato = mese.previsione.stato;
    int con_mediana = 0;
    for (const StatisticaOra& o : mese.ore) con_mediana += o.mediana.has_value();
    const std::optional<Accordo>& a = mese.accordo;
    // Without a compared hour the three means are still their initial 0, which would pass for
    // perfect agreement, so they are written as null.
    const bool confronto = a && a->ore > 0;
    w.begin_object();
    w.key("definitions").integer(definizioni_mese);
    w.key("days").integer(mese.giorni);
    w.key("hours_with_median").integer(con_mediana);
    w.key("forecast").string(mese.previsione.detto);
    w.key("forecast_state")
        .string(stato == Stato::valida        ? "forecast"
                : stato == Stato::mancante    ? "missing"
                : stato == Stato::illeggibile ? "unreadable"
                                              : "not a forecast");
    w.key("hours_compared").integer(a ? a->ore : 0);
    numero("bias_mhz", confronto ? std::optional(a->media) : std::nullopt, testo_mhz);
    numero("mean_abs_diff_mhz", confronto ? std::optional(a->media_assoluta) : std::nullopt,
           testo_mhz);
    numero("rms_mhz", confronto ? std::optional(a->rms) : std::nullopt, testo_mhz);
    w.key("values_compared").integer(a ? a->confrontati : 0);
    numero("share_above_forecast", a ? a->quota_sopra : std::nullopt, testo_quota);
    numero("p_value_above", a ? a->p_sopra : std::nullopt, testo_p);
    if (anno) scrivi_abilita(w, *anno);
    w.end_object();
}

std::string testo_mhz(double decimi) {
    return con_formato("%.2f", decimi / 10.0);
}

std::string testo_quota(double quota) {
    return con_formato("%.3f", quota);
}

std::string testo_p(double p) {
    // Small values switch to an exponent: 16 of 16 above the forecast gives "3.052e-05".
    return con_formato("%.4g", p);
}

std::string tabella_mese_csv(const StatisticheMese& mese) {
    std::string testo(intestazione_tabella_mese);
    testo += '\n';
    // Why the month has no forecast is words: nothing in them may end a field or a line.
    std::string detto = mese.previsione.detto;
    // Replacing these characters with blanks lets the text go into the last field without quotes.
    // Only this copy changes; the JSON output gets detto as it is.
    std::replace_if(
        detto.begin(), detto.end(),
        [](char c) { return c == ',' || c == '"' || c == '\n' || c == '\r'; }, ' ');
    // Every hour gets its row, even with no soundings, so the table always has 24 rows under its
    // header.
    for (std::size_t h = 0; h < 24; ++h) {
        const StatisticaOra& s = mese.ore[h];
        testo += std::to_string(h);
        // The order here and below must match intestazione_tabella_mese, since nothing but
        // position ties a figure to its column.
        for (const int n :
             {s.valori, s.assenze, s.non_disponibili, s.giorni_sondati, s.giorni_con_valori}) {
            (testo += ',') += std::to_string(n);
        }
        (testo += ',') += campo(s.quartile_inferiore, testo_mhz);
        (testo += ',') += campo(s.mediana, testo_mhz);
        (testo += ',') += campo(s.quartile_superiore, testo_mhz);
        (testo += ',') += s.mediana ? (s.rada ? "1" : "0") : "";
        (testo += ',') += campo(s.mediana_incondizionata, testo_mhz);
        (testo += ',') += campo(s.occorrenza, testo_quota);
        // One field for each entry of soglie: a further threshold needs its own column name in the
        // header.
        for (const auto& q : s.quote_soglie) (testo += ',') += campo(q, testo_quota);
        (testo += ',') += s.previsione ? testo_mhz(*s.previsione) : std::string();
        (testo += ',') += s.previsione ? std::to_string(s.confrontati) : std::string();
        (testo += ',') += campo(s.quota_sopra, testo_quota);
        (testo += ',') += campo(s.p_sopra, testo_p);
        (testo += ',') += campo(s.differenza(), testo_mhz);
        (testo += ',') += detto;
        testo += '\n';
    }
    return testo;
}

}  // namespace ftes::curves
