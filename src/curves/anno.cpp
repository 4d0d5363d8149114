// SPDX-License-Identifier: MIT
#include "curves/anno.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "curves/statistiche_mese.h"
#include "platform/text.h"

namespace ftes::curves {

namespace {

// The fields of a month's table, and where the year's figures are among them.
constexpr std::size_t campi_mese = 21;
// Zero-based positions in a row as campi splits it. Column 0 is the hour, which leggi_tabella_mese
// checks against the row's place. A column added to the month's table or moved in it has to be
// matched here and in campi_mese.
constexpr std::size_t campo_valori = 1, campo_assenze = 2, campo_mediana = 7, campo_occorrenza = 11,
                      campo_previsione = 15;

// A number written with exactly `decimali` decimals ("4.35", "-0.30", "0.125"), as a whole number
// of its last decimal's units; nothing for an empty field or anything else.
std::optional<int> in_unita(std::string_view testo, std::size_t decimali) {
    // The sign is taken off first, so the length limits and the position of the point below count
    // from the first digit.
    const bool negativo = testo.starts_with('-');
    if (negativo) testo.remove_prefix(1);
    // At least one digit and at most five stand before the point. The lower limit, tested first,
    // keeps the index of the point from wrapping below zero. The upper one keeps the result within
    // an int: with three decimals the largest is 99999.999, read as 99999999.
    if (testo.size() < decimali + 2 || testo.size() > decimali + 6 ||
        testo[testo.size() - decimali - 1] != '.') {
        return std::nullopt;
    }
    int valore = 0;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        // The point is stepped over and the digits run together: "4.35" goes 4, 43, 435.
        if (i == testo.size() - decimali - 1) continue;
        if (testo[i] < '0' || testo[i] > '9') return std::nullopt;
        valore = valore * 10 + (testo[i] - '0');
    }
    return negativo ? -valore : valore;
}

// A whole number without a sign, of one to seven digits, so that the sum cannot overflow an int.
// Leading zeros are accepted.
std::optional<int> intero(std::string_view testo) {
    if (testo.empty() || testo.size() > 7) return std::nullopt;
    int valore = 0;
    for (const char c : testo) {
        if (c < '0' || c > '9') return std::nullopt;
        valore = valore * 10 + (c - '0');
    }
    return valore;
}

// Splits a line at its commas and keeps empty fields, so n commas give n + 1 fields and an empty
// line gives one. Quotes have no special meaning. The fields are views into the line and last no
// longer than its text.
std::vector<std::string_view> campi(std::string_view riga) {
    std::vector<std::string_view> c;
    for (std::size_t da = 0;;) {
        const std::size_t virgola = riga.find(',', da);
        c.push_back(riga.substr(da, virgola == std::string_view::npos ? riga.npos : virgola - da));
        if (virgola == std::string_view::npos) return c;
        da = virgola + 1;
    }
}

// The month's table, or null when the year is not in the archive or lacks that month. A pointer
// that is not null leads to an optional that holds a table, so callers dereference it twice
// without another test. The month must be 1 to 12.
const std::optional<TabellaMese>* tabella_di(const TabelleMesi& tabelle, int anno, unsigned mese) {
    const auto trovato = tabelle.find(anno);
    if (trovato == tabelle.end()) return nullptr;
    const auto& t = trovato->second[mese - 1];
    return t ? &t : nullptr;
}

// The skill against a reference over the hours where the month has a median, a forecast and the
// reference: 1 - MAE(forecast) / MAE(reference).
template <class Riferimento>
Abilita abilita(const TabellaMese& t, const Riferimento& riferimento, const char* senza) {
    // All the figures are in hundredths of a MHz, so the unit cancels in the ratio. The sums stand
    // in for the means because both run over the same hours. With 30 in total for the forecast and
    // 60 for the reference the skill is 0.5; a forecast worse than the reference gives a negative
    // one.
    Abilita a;
    double errore_previsione = 0, errore_riferimento = 0;
    for (std::size_t h = 0; h < 24; ++h) {
        const OraTabella& o = t.ore[h];
        if (!o.mediana || !o.previsione || !riferimento[h]) continue;
        errore_previsione += std::fabs(*o.previsione - *o.mediana);
        errore_riferimento += std::fabs(static_cast<double>(*riferimento[h]) - *o.mediana);
        ++a.ore;
    }
    if (a.ore == 0) {
        // Both cases without a skill leave valore empty and say why; the second also avoids a
        // division by zero.
        a.perche = senza;
    } else if (errore_riferimento == 0) {
        a.perche = "the reference is the month's medians exactly";
    } else {
        a.valore = 1 - errore_previsione / errore_riferimento;
    }
    return a;
}

// The CSV and the JSON both take a skill's text from here, so they show the same three decimals.
// No skill gives an empty text.
std::string testo_abilita(const std::optional<double>& valore) {
    if (!valore) return {};
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.3f", *valore);
    return testo;
}

}  // namespace

// Reads all or nothing: the first line that does not fit ends the reading with an Error, and no
// partly filled table is returned.
platform::Result<TabellaMese> leggi_tabella_mese(std::string_view csv, bool con_righe) {
    const auto righe = platform::lines_of(csv);
    if (righe.empty() || righe.front() != intestazione_tabella_mese) {
        return platform::Error{{},
                               "not a month's table of the definitions of version " +
                                   std::to_string(definizioni_mese) +
                                   ": its first line is not its header"};
    }
    if (righe.size() != 25) {
        return platform::Error{
            {}, "not a month's table: " + std::to_string(righe.size() - 1) + " rows, not 24"};
    }
    TabellaMese t;
    if (con_righe) t.righe.reserve(24);
    for (std::size_t h = 0; h < 24; ++h) {
        const auto c = campi(righe[h + 1]);
        const std::string dove = "line " + std::to_string(h + 2) + ": ";
        // The number of fields is tested before any is indexed. An hour that is no number gives an
        // empty optional, which differs from every h, so it is refused as well.
        if (c.size() != campi_mese || intero(c[0]) != static_cast<int>(h)) {
            return platform::Error{
                {}, "not a month's table: " + dove + "not the row of hour " + std::to_string(h)};
        }
        OraTabella& o = t.ore[h];
        const auto valori = intero(c[campo_valori]), assenze = intero(c[campo_assenze]);
        // in_unita gives nothing both for an empty field and for a malformed one. The test below
        // tells them apart by the field's text: an empty figure is allowed, a malformed one
        // refuses the table. The two counts may not be empty.
        o.mediana = in_unita(c[campo_mediana], 2);
        o.occorrenza = in_unita(c[campo_occorrenza], 3);
        o.previsione = in_unita(c[campo_previsione], 2);
        if (!valori || !assenze || (!o.mediana && !c[campo_mediana].empty()) ||
            (!o.occorrenza && !c[campo_occorrenza].empty()) ||
            (!o.previsione && !c[campo_previsione].empty())) {
            return platform::Error{{}, "not a month's table: " + dove + "a figure that is none"};
        }
        o.valori = *valori;
        o.assenze = *assenze;
        if (con_righe) t.righe.emplace_back(righe[h + 1]);
    }
    return t;
}

MeseAnno calcola_mese_anno(int anno, unsigned mese, const TabelleMesi& tabelle) {
    MeseAnno m;
    if (const auto* t = tabella_di(tabelle, anno, mese)) m.tabella = **t;
    // The climatology: the median, hour by hour, of the same month's medians in the years before.
    std::array<std::vector<int>, 24> medie;
    for (const auto& [altro, mesi] : tabelle) {
        // Only years before this one count, so tables of later years in the archive do not change
        // the climatology.
        if (altro >= anno || !mesi[mese - 1]) continue;
        // A year counts once, and only if at least one of its hours has a median; a table without
        // any adds nothing.
        bool una = false;
        for (std::size_t h = 0; h < 24; ++h) {
            if (const auto& med = mesi[mese - 1]->ore[h].mediana) {
                medie[h].push_back(*med);
                una = true;
            }
        }
        m.contro_climatologia.anni += una;
    }
    for (std::size_t h = 0; h < 24; ++h) {
        // An hour without an earlier median keeps an empty climatology and a count of 0. The count
        // is per hour, so it can be lower than the month's number of years.
        if (medie[h].empty()) continue;
        std::sort(medie[h].begin(), medie[h].end());
        m.climatologia[h] = quantile(medie[h], 0.5);
        m.anni_climatologia[h] = static_cast<int>(medie[h].size());
    }
    // The persistence: the month before's medians.
    const auto* prima =
        mese == 1 ? tabella_di(tabelle, anno - 1, 12) : tabella_di(tabelle, anno, mese - 1);
    // January looks to December of the year before. Without that table the persistence stays empty
    // at every hour; with it, an hour that lacks a median stays empty.
    if (prima) {
        for (std::size_t h = 0; h < 24; ++h) m.persistenza[h] = (*prima)->ore[h].mediana;
    }
    // The references do not depend on the month's own table, so they are already filled in when it
    // is missing; only the skills are given up here.
    if (!m.tabella) {
        m.contro_climatologia.perche = m.contro_persistenza.perche = "no data of this month";
        return m;
    }
    // abilita returns a fresh result whose anni is 0, so the count made above is kept aside and
    // put back after the assignment.
    const int anni = m.contro_climatologia.anni;
    m.contro_climatologia = abilita(*m.tabella, m.climatologia,
                                    anni == 0 ? "no earlier year of this month"
                                              : "no hour that has a median and a forecast and "
                                                "a climatology");
    m.contro_climatologia.anni = anni;
    m.contro_persistenza =
        abilita(*m.tabella, m.persistenza,
                prima ? "no hour that has a median and a forecast and the month before's "
                        "median"
                      : "no month before in the archive");
    return m;
}

// The tables must also hold the earlier years: the climatology draws on all of them, and January's
// persistence on the last December.
Anno calcola_anno(int anno, const TabelleMesi& tabelle) {
    Anno a;
    a.anno = anno;
    for (unsigned m = 1; m <= 12; ++m) a.mesi[m - 1] = calcola_mese_anno(anno, m, tabelle);
    return a;
}

std::string tabella_anno_csv(const Anno& anno) {
    std::string testo = "month,";
    testo += intestazione_tabella_mese;
    testo +=
        ",climatology_mhz,climatology_years,persistence_mhz,skill_climatology,"
        "skill_climatology_hours,skill_climatology_years,skill_persistence,"
        "skill_persistence_hours,skill_note\n";
    for (std::size_t m = 0; m < 12; ++m) {
        const MeseAnno& mese = anno.mesi[m];
        // The note joins the reasons of the skills that are missing, as in "climatology: no
        // earlier year of this month; persistence: no month before in the archive". It goes into
        // the CSV unquoted, so a reason must not contain a comma.
        std::string nota;
        for (const auto& [nome, a] :
             {std::pair<const char*, const Abilita*>{"climatology", &mese.contro_climatologia},
              {"persistence", &mese.contro_persistenza}}) {
            if (a->valore) continue;
            if (!nota.empty()) nota += "; ";
            (nota += nome) += ": " + a->perche;
        }
        // The skills, their counts and the note belong to the month and are repeated on each of
        // its 24 rows. testo_mhz is handed tenths, so hundredths are divided by 10, 435 giving
        // 43.5; the persistence is an int and needs 10.0 to keep the fraction.
        for (std::size_t h = 0; h < 24; ++h) {
            testo += std::to_string(m + 1);
            if (mese.tabella) {
                // The row's text is there only if the table was read with con_righe, which the
                // months of the year shown therefore need.
                const std::vector<std::string>& righe = mese.tabella->righe;
                (testo += ',') += h < righe.size() ? righe[h] : std::string();
            } else {
                (testo += ',') += std::to_string(h);
                // The hour is already written, so 20 commas add the 20 empty fields that bring the
                // month's part to 21 and keep the later columns in place.
                testo.append(campi_mese - 1, ',');
            }
            (testo += ',') += mese.climatologia[h] ? testo_mhz(*mese.climatologia[h] / 10) : "";
            (testo += ',') += mese.anni_climatologia[h] > 0
                                  ? std::to_string(mese.anni_climatologia[h])
                                  : std::string();
            (testo += ',') += mese.persistenza[h] ? testo_mhz(*mese.persistenza[h] / 10.0) : "";
            (testo += ',') += testo_abilita(mese.contro_climatologia.valore);
            (testo += ',') += std::to_string(mese.contro_climatologia.ore);
            (testo += ',') += std::to_string(mese.contro_climatologia.anni);
            (testo += ',') += testo_abilita(mese.contro_persistenza.valore);
            (testo += ',') += std::to_string(mese.contro_persistenza.ore);
            (testo += ',') += nota;
            testo += '\n';
        }
    }
    return testo;
}

void scrivi_abilita(platform::json::Writer& w, const MeseAnno& mese) {
    const auto abilita = [&](const char* nome, const Abilita& a) {
        w.key(nome);
        // The number is written from its rounded text; a missing skill is null, not 0, which would
        // mean a forecast as good as the reference.
        a.valore ? w.number(testo_abilita(a.valore)) : w.null();
    };
    abilita("skill_climatology", mese.contro_climatologia);
    w.key("skill_climatology_hours").integer(mese.contro_climatologia.ore);
    w.key("skill_climatology_years").integer(mese.contro_climatologia.anni);
    abilita("skill_persistence", mese.contro_persistenza);
    w.key("skill_persistence_hours").integer(mese.contro_persistenza.ore);
    // Built to the same wording as skill_note in tabella_anno_csv; a change to one belongs in the
    // other too.
    std::string nota;
    if (!mese.contro_climatologia.valore) nota = "climatology: " + mese.contro_climatologia.perche;
    if (!mese.contro_persistenza.valore) {
        if (!nota.empty()) nota += "; ";
        nota += "persistence: " + mese.contro_persistenza.perche;
    }
    // Written even when both skills exist, so the member is present for every month.
    w.key("skill_note").string(nota);
}

}  // namespace ftes::curves
