// SPDX-License-Identifier: MIT
#include "batch/archivio.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "export/nomi_file.h"
#include "platform/calendar.h"
#include "platform/files.h"
#include "platform/text.h"

namespace ftes::batch {

namespace {

namespace json = platform::json;

// An index holds a month of entries of a hundred bytes: one of this size was not written here.
constexpr std::size_t max_indice = std::size_t{256} * 1024;
// A day's table: a sounding a minute would be some 40 KB.
constexpr std::size_t max_tabella = std::size_t{1} << 20;

// The same text names the index file and fills its "month" member, and leggi_indice compares the
// two to recognise the right month.
std::string testo_mese(std::chrono::year_month mese) {
    char nome[16];
    std::snprintf(nome, sizeof nome, "%04d-%02u", static_cast<int>(mese.year()),
                  static_cast<unsigned>(mese.month()));
    return nome;
}

std::string plurale(int n, const char* una, const char* tante) {
    return std::to_string(n) + " " + (n == 1 ? una : tante);
}

std::chrono::year_month mese_di(std::chrono::year_month_day giorno) {
    return giorno.year() / giorno.month();
}

// Day 1 is bit 0 and day 31 is bit 30, so a whole month fits in 32 bits. The listing given to
// elenco must follow the same order.
std::uint32_t bit_giorno(std::chrono::year_month_day giorno) {
    return std::uint32_t{1} << (static_cast<unsigned>(giorno.day()) - 1);
}

}  // namespace

std::string nome_indice(std::chrono::year_month mese) {
    return testo_mese(mese) + ".json";
}

// The member names must match those voce_da_json looks up. "csv" is left out when there is no
// table, and is read back as an empty name.
std::string json_voce(const VoceArchivio& v) {
    const auto si = [](bool b) { return b ? "true" : "false"; };
    return "{\"day\": " + json::quoted(platform::iso_date(v.giorno)) +
           ", \"file\": " + json::quoted(v.file) + ", \"drawn\": " + json::quoted(v.disegnata) +
           ", \"values\": " + std::to_string(v.valori) +
           ", \"no_layer\": " + std::to_string(v.assenze) +
           ", \"unreadable\": " + std::to_string(v.illeggibili) +
           ", \"forecast\": " + si(v.previsione) +
           (v.tabella.empty() ? std::string() : ", \"csv\": " + json::quoted(v.tabella)) + "}";
}

platform::Result<VoceArchivio> voce_da_json(const json::Value& valore) {
    const auto testo = [&](const char* nome) -> std::optional<std::string_view> {
        const json::Value* m = valore.member(nome);
        return m ? m->string() : std::nullopt;
    };
    const auto numero = [&](const char* nome) -> std::optional<int> {
        const json::Value* m = valore.member(nome);
        const auto n = m ? m->integer() : std::nullopt;
        // Counts outside 0 to 1000000 are treated as damage; the bound also keeps the conversion
        // to int exact.
        if (!n || *n < 0 || *n > 1000000) return std::nullopt;
        return static_cast<int>(*n);
    };
    const auto giorno = testo("day") ? platform::parse_iso_date(*testo("day")) : std::nullopt;
    const json::Value* previsione = valore.member("forecast");
    const auto file = testo("file"), disegnata = testo("drawn");
    const auto valori = numero("values"), assenze = numero("no_layer"),
               illeggibili = numero("unreadable");
    const json::Value* tabella = valore.member("csv");
    // The test on "forecast" asks whether a boolean is there, not whether it is true, so false is
    // a good value. "csv" may be missing, but if it is there it must be a string.
    if (!giorno || !file || !disegnata || !valori || !assenze || !illeggibili || !previsione ||
        !previsione->boolean() || (tabella && !tabella->string())) {
        return platform::Error{{}, "an entry that is damaged"};
    }
    return VoceArchivio{*giorno,
                        std::string(*file),
                        std::string(*disegnata),
                        *valori,
                        *assenze,
                        *illeggibili,
                        *previsione->boolean(),
                        tabella ? std::string(*tabella->string()) : std::string()};
}

// The index is taken whole or not at all: one damaged entry refuses it, and mese then makes the
// month again from the tables.
platform::Result<std::vector<VoceArchivio>> leggi_indice(std::string_view testo,
                                                         std::chrono::year_month mese) {
    auto letto = json::parse(testo);
    if (!letto) return letto.error();
    const json::Value* nome = letto->member("month");
    const json::Value* giorni = letto->member("days");
    if (!nome || !nome->string() || !giorni || giorni->kind() != json::Value::Kind::array) {
        return platform::Error{{}, "not an archive index (no month and days)"};
    }
    // This refuses an index copied or renamed from another month. The message quotes at most
    // sixteen characters of what it found, however long that is.
    if (*nome->string() != testo_mese(mese)) {
        return platform::Error{
            {}, "the index of another month (" + std::string(nome->string()->substr(0, 16)) + ")"};
    }
    std::vector<VoceArchivio> voci;
    for (const json::Value& v : giorni->items()) {
        auto voce = voce_da_json(v);
        if (!voce) return voce.error();
        // Entries are matched to the listing by their day's bit within the month. An entry of 5
        // February in January's index would be checked against the copy of 5 January.
        if (mese_di(voce->giorno) != mese) {
            return platform::Error{
                {}, "an entry of another month (" + platform::iso_date(voce->giorno) + ")"};
        }
        voci.push_back(std::move(*voce));
    }
    return voci;
}

std::string testo_indice(std::chrono::year_month mese, const std::vector<VoceArchivio>& voci) {
    // Pointers are sorted instead of the entries, so the caller's list keeps its order and no
    // entry is copied. ripristina appends new days at the end, and this puts them in their place
    // in the file.
    std::vector<const VoceArchivio*> ordinate;
    ordinate.reserve(voci.size());
    for (const VoceArchivio& v : voci) ordinate.push_back(&v);
    std::sort(ordinate.begin(), ordinate.end(), [](const VoceArchivio* a, const VoceArchivio* b) {
        return std::chrono::sys_days{a->giorno} < std::chrono::sys_days{b->giorno};
    });
    std::string testo = "{\"month\": " + json::quoted(testo_mese(mese)) + ", \"days\": [\n";
    for (std::size_t i = 0; i < ordinate.size(); ++i) {
        // A comma follows each entry but the last. With no entries the loop does not run and the
        // text is still valid JSON with an empty array.
        testo += "    " + json_voce(*ordinate[i]) + (i + 1 < ordinate.size() ? ",\n" : "\n");
    }
    return testo + "]}\n";
}

std::optional<ContenutoTabella> leggi_tabella(std::string_view csv) {
    // The header must match exactly, because the fields below are found by their position.
    const auto righe = platform::lines_of(csv);
    if (righe.empty() || righe.front() != "time_ut,ftes_mhz,state,forecast_mhz")
        return std::nullopt;
    ContenutoTabella c;
    for (std::size_t i = 1; i < righe.size(); ++i) {
        // time_ut,ftes_mhz,state,forecast_mhz: the state is the third field, the forecast the
        // fourth.
        const std::string_view r = righe[i];
        // When a comma is missing, find gives npos, and npos + 1 wraps to 0, so the next search
        // starts again from the beginning of the line. In "10:00,5" the second search fails but
        // the third finds the first comma again at 5. All three results must therefore be tested,
        // not just the last.
        const std::size_t a = r.find(','), b = r.find(',', a + 1), c3 = r.find(',', b + 1);
        if (a == std::string_view::npos || b == std::string_view::npos ||
            c3 == std::string_view::npos) {
            return std::nullopt;
        }
        // For "12:05,7.3,value,6.9" the commas are at 5, 9 and 15: the state is the five
        // characters from 10, and text after position 15 means a forecast.
        const std::string_view stato = r.substr(b + 1, c3 - b - 1);
        // Each comparison adds 0 or 1, and a row in another state counts in neither total. A
        // single row with a forecast is enough to mark the whole table as having one.
        c.valori += stato == "value";
        c.assenze += stato == "no layer";
        c.previsione = c.previsione || c3 + 1 < r.size();
    }
    return c;
}

std::optional<std::string> perche_conservare(bool copia_presente,
                                             const std::optional<VoceArchivio>& voce,
                                             const Disegno& nuovo) {
    // The answer is the reason to keep the copy, and nothing means that the chart may be written.
    // With no copy there is nothing to lose, so even a chart without observations passes.
    if (!copia_presente) return std::nullopt;
    if (nuovo.illeggibili > 0) {
        return plurale(nuovo.illeggibili, "input file", "input files") +
               " of this day could not be read";
    }
    if (nuovo.senza_stazione) return std::string("no station recognised");
    // A chart without observations does not replace a copy that is there, whether or not the copy
    // has an entry. The entry only makes the reason more precise.
    if (nuovo.valori == 0 && nuovo.assenze == 0) {
        if (voce && voce->valori > 0) {
            return std::to_string(voce->valori) + " values in the copy, 0 now";
        }
        if (voce && voce->assenze > 0) {
            return std::to_string(voce->assenze) + " no-layer in the copy, 0 now";
        }
        return std::string("this chart shows no observation");
    }
    // The tests above have already stopped a chart without observations, so a copy of unknown
    // content gives way only to one that shows some.
    if (!voce) return std::nullopt;
    // Values and no-layer soundings are compared separately, and a gain in one does not make up
    // for a loss in the other. A copy with 40 values and 3 no-layer is kept against a chart with
    // 45 and 1, for the no-layer. Equal counts let the new chart through.
    if (nuovo.valori < voce->valori) {
        return std::to_string(voce->valori) + " values in the copy, " +
               std::to_string(nuovo.valori) + " now";
    }
    if (nuovo.assenze < voce->assenze) {
        return std::to_string(voce->assenze) + " no-layer in the copy, " +
               std::to_string(nuovo.assenze) + " now";
    }
    if (voce->previsione && !nuovo.previsione) {
        return std::string("the copy shows the forecast, this chart does not");
    }
    return std::nullopt;
}

void IndiceArchivio::dimentica() {
    // The next call to mese reads the index from the disk again. The months found unreadable and
    // the notices not yet taken are kept.
    mesi_.clear();
    // The listing is of a moment the run has left: other runs may have added copies since.
    presenti_.reset();
}

void IndiceArchivio::elenco(std::map<std::chrono::year_month, std::uint32_t> copie,
                            std::set<std::chrono::year_month> indici) {
    // From here on mese drops entries whose copy is not in this listing, and a month missing from
    // the map counts as having no copies. Until a listing is given, entries are not checked.
    presenti_ = std::move(copie);
    indici_ = std::move(indici);
}

void IndiceArchivio::copia_scritta(std::chrono::year_month_day giorno) {
    // The listing is older than this copy. Without the bit, the next reading of the month from
    // disk would take the new copy for one that is gone and drop its entry.
    if (presenti_) (*presenti_)[mese_di(giorno)] |= bit_giorno(giorno);
}

// Only months that have an index are looked at, and without a listing the answer is empty, which
// then does not mean that there are no gaps.
std::vector<std::chrono::year_month> IndiceArchivio::mesi_con_lacune() const {
    std::vector<std::chrono::year_month> lacune;
    if (!presenti_) return lacune;
    for (const std::chrono::year_month ym : indici_) {
        const unsigned giorni = static_cast<unsigned>((ym / std::chrono::last).day());
        const auto trovato = presenti_->find(ym);
        // One bit for each day of the month: 30 days give 0x3FFFFFFF. The shift is at most 31, so
        // it stays within the 32 bits.
        const std::uint32_t tutti = (std::uint32_t{1} << giorni) - 1;
        if (trovato == presenti_->end() || (trovato->second & tutti) != tutti) lacune.push_back(ym);
    }
    return lacune;
}

// This only gathers the entries, in day order; keeping them in mesi_ and writing them is left to
// mese.
std::vector<VoceArchivio> IndiceArchivio::ricostruisci(std::chrono::year_month ym) {
    using namespace std::chrono;
    std::vector<VoceArchivio> voci;
    const unsigned giorni = static_cast<unsigned>((ym / last).day());
    for (unsigned g = 1; g <= giorni; ++g) {
        const year_month_day giorno = ym / day{g};
        const std::string nome = esportazione::nome_giorno_archivio(giorno);
        const auto tipo = platform::kind_at(cartella_ + nome + ".gif");
        if (!tipo || *tipo != platform::Kind::regular) continue;
        // What the copy shows is what the table beside it says; a copy without one stays
        // unknown, and is replaced only by a chart with observations.
        const auto csv = platform::read_whole_file(cartella_ + nome + ".csv", max_tabella,
                                                   platform::Links::refuse);
        // A copy whose table is missing or unreadable gets no entry rather than one with zero
        // counts, which would claim to know what it shows.
        if (!csv) continue;
        const auto contenuto = leggi_tabella(platform::as_text(*csv));
        if (!contenuto) continue;
        const auto quando = platform::modification_time(cartella_ + nome + ".gif");
        // The table does not say when the chart was drawn, so the copy's modification time stands
        // in, or an empty text if it cannot be had. Nor does it tell of unreadable input files,
        // hence the 0.
        voci.push_back(
            {giorno, nome + ".gif", quando ? platform::local_timestamp(*quando) : std::string(),
             contenuto->valori, contenuto->assenze, 0, contenuto->previsione, nome + ".csv"});
    }
    return voci;
}

std::vector<VoceArchivio>& IndiceArchivio::mese(std::chrono::year_month ym) {
    // A month already held is returned as it is, without reading the file or checking the listing
    // again. The reference is into mesi_: a later call for another month may drop this one, so it
    // must not be kept across such calls.
    if (const auto trovato = mesi_.find(ym); trovato != mesi_.end()) return trovato->second;
    // A backfill goes through the months in order: the ones before the last two are done with.
    while (mesi_.size() >= 2) mesi_.erase(mesi_.begin());
    // The month enters mesi_ before its file is read. An index that does not exist thus leaves an
    // empty list and no notice, as for a month with no entries yet.
    std::vector<VoceArchivio>& voci = mesi_[ym];
    const std::string percorso = cartella_ + nome_indice(ym);
    const auto letto = platform::read_whole_file(percorso, max_indice, platform::Links::refuse);
    std::optional<platform::Error> perche;
    if (letto) {
        auto lette = leggi_indice(platform::as_text(*letto), ym);
        if (lette) {
            voci = std::move(*lette);
        } else {
            perche = lette.error();
        }
    } else if (!letto.error().absent) {
        perche = letto.error();
    }
    if (perche) {
        // There but unreadable: the copies of the month are kept this run, and the index is
        // made again from what the archive itself holds, the tables beside the copies.
        if (illeggibili_.insert(ym).second) {
            // This is told once for a month: insert reports whether the month is new to the set,
            // which still holds it after its entries were dropped from mesi_ and read again.
            avvisi_.illeggibili.push_back(
                {percorso, "cannot read: " + perche->text +
                               "; the month's archive copies are kept, and its index is made "
                               "again from the tables beside them"});
        }
        // The list must be filled before scrivi, which takes the entries from mesi_. If the write
        // fails, the run goes on with the rebuilt entries in memory and a note is left.
        voci = ricostruisci(ym);
        if (auto scritto = scrivi(ym); !scritto) {
            avvisi_.note.push_back({percorso, "cannot be made again: " + scritto.error().text});
        }
        // The listing is not consulted here, since the rebuilt entries come from copies just found
        // in the folder.
        return voci;
    }
    // Entries of copies that are gone from the archive (a retention command, an operator's
    // hand) go from the index too, so that the page never links a chart that is not there.
    if (presenti_) {
        const auto trovato = presenti_->find(ym);
        // A month that the listing lacks gives 0, so all of its entries are dropped below.
        const std::uint32_t bit = trovato == presenti_->end() ? 0 : trovato->second;
        const std::size_t prima = voci.size();
        std::erase_if(voci, [&](const VoceArchivio& v) {
            if ((bit & bit_giorno(v.giorno)) != 0) return false;
            avvisi_.note.push_back(
                {percorso, v.file + " is gone from the archive: its entry is dropped"});
            return true;
        });
        // The file is written again only if an entry went. A failure is just a note, because the
        // list in memory is already right.
        if (voci.size() != prima) {
            if (auto scritto = scrivi(ym); !scritto) {
                avvisi_.note.push_back({percorso,
                                        "cannot drop the entries of copies that are "
                                        "gone: " +
                                            scritto.error().text});
            }
        }
    }
    return voci;
}

// The entry is returned as a copy, so it stays good when its month is later dropped from mesi_.
// Looking it up may read the index, rebuild it and add notices.
std::optional<VoceArchivio> IndiceArchivio::voce(std::chrono::year_month_day giorno) {
    const auto& voci = mese(mese_di(giorno));
    const auto trovata = std::find_if(voci.begin(), voci.end(),
                                      [&](const VoceArchivio& v) { return v.giorno == giorno; });
    if (trovata == voci.end()) return std::nullopt;
    return *trovata;
}

bool IndiceArchivio::illeggibile(std::chrono::year_month ym) {
    (void)mese(ym);
    // The month has to be loaded first, because it is mese that fills this set. The answer stays
    // true after the index was made again, so the month's copies are still treated as kept.
    return illeggibili_.count(ym) > 0;
}

// The month must already be loaded with mese: mesi_[ym] would otherwise create an empty list, and
// the index would be written without its entries.
platform::Result<> IndiceArchivio::scrivi(std::chrono::year_month ym) {
    const std::string percorso = cartella_ + nome_indice(ym);
    const auto scritto = platform::replace_file(percorso, testo_indice(ym, mesi_[ym]),
                                                platform::Durability::flushed);
    if (!scritto) return scritto.error();
    // The index must be on the disk before the copy it tells of: a folder that could not be
    // flushed leaves that unsure, and the copy is not replaced.
    if (scritto->not_flushed) return platform::Error{percorso, scritto->not_flushed->text};
    return {};
}

platform::Result<> IndiceArchivio::registra(const VoceArchivio& voce) {
    return ripristina(voce.giorno, voce);
}

// With an entry, the day's entry is replaced or added; without one, it is removed, which puts back
// a day that had none. The entry's own day must be the day given, since the search and the month
// go by the latter.
platform::Result<> IndiceArchivio::ripristina(std::chrono::year_month_day giorno,
                                              const std::optional<VoceArchivio>& voce) {
    const std::chrono::year_month ym = mese_di(giorno);
    auto& voci = mese(ym);
    const auto trovata = std::find_if(voci.begin(), voci.end(),
                                      [&](const VoceArchivio& v) { return v.giorno == giorno; });
    if (voce && trovata != voci.end()) {
        *trovata = *voce;
    } else if (voce) {
        voci.push_back(*voce);
    } else if (trovata != voci.end()) {
        voci.erase(trovata);
    } else {
        // There was no entry and none is wanted: the index is already as asked and is not written.
        return {};
    }
    return scrivi(ym);
}

platform::Result<int> IndiceArchivio::dimentica_prima(
    std::chrono::year_month_day prima, const std::vector<std::chrono::year_month>& mesi) {
    // The day given is itself kept. With 2025-03-10, February's entries all go, March loses days 1
    // to 9, and April is not even opened. Only the months passed in are treated, and the first
    // failure ends the work with the earlier months already done.
    int tolte = 0;
    const std::chrono::year_month mese_prima = mese_di(prima);
    for (const std::chrono::year_month ym : mesi) {
        if (ym > mese_prima) continue;
        auto& voci = mese(ym);
        const std::size_t prime = voci.size();
        std::erase_if(voci, [&](const VoceArchivio& v) {
            return std::chrono::sys_days{v.giorno} < std::chrono::sys_days{prima};
        });
        // The count must be taken before the branch below, where erasing the month from mesi_ ends
        // the life of the list that voci refers to.
        tolte += static_cast<int>(prime - voci.size());
        const std::string percorso = cartella_ + nome_indice(ym);
        // A month left without entries loses its index file instead of keeping an empty one. This
        // also holds for a month that was already empty, whose file may not exist, hence the look
        // at its kind before removing it.
        if (voci.empty()) {
            mesi_.erase(ym);
            const auto c = platform::kind_at(percorso);
            if (c && *c != platform::Kind::absent) {
                if (auto tolto = platform::remove_file(percorso); !tolto) return tolto.error();
            }
        } else if (prime != voci.size()) {
            if (auto scritto = scrivi(ym); !scritto) return scritto.error();
        }
    }
    return tolte;
}

IndiceArchivio::Avvisi IndiceArchivio::prendi_avvisi() {
    // The notices are handed over and an empty set is left in their place, so each is told once
    // however often this is called.
    return std::exchange(avvisi_, {});
}

}  // namespace ftes::batch
