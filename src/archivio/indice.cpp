// SPDX-License-Identifier: MIT
#include "archivio/indice.h"

#include <algorithm>

#include "archivio/nomi.h"
#include "platform/calendar.h"

namespace ftes::archivio {

namespace json = platform::json;

// Writes one object at the writer's current position, so the caller first places the key or the
// line: the journal uses it after "new" and "old", the index inside its array. An empty table name
// leaves "csv" out, and voce_da_json() turns the missing key back into an empty name.
void scrivi_voce(json::Writer& w, const VoceArchivio& v) {
    w.begin_object();
    w.key("day").string(platform::iso_date(v.giorno));
    w.key("file").string(v.file);
    w.key("drawn").string(v.disegnata);
    w.key("values").integer(v.valori);
    w.key("no_layer").integer(v.assenze);
    w.key("unreadable").integer(v.illeggibili);
    w.key("forecast").boolean(v.previsione);
    if (!v.tabella.empty()) w.key("csv").string(v.tabella);
    w.end_object();
}

platform::Result<VoceArchivio> voce_da_json(const json::Value& valore) {
    // The view points into the parsed value, so it holds only while that value lives; the entry
    // returned at the end takes its own copies.
    const auto testo = [&](const char* nome) -> std::optional<std::string_view> {
        const json::Value* m = valore.member(nome);
        return m ? m->string() : std::nullopt;
    };
    // A count must lie between 0 and 1000000: -1 and 1000001 both give nullopt, and what passes
    // fits an int without loss.
    const auto numero = [&](const char* nome) -> std::optional<int> {
        const json::Value* m = valore.member(nome);
        const auto n = m ? m->integer() : std::nullopt;
        if (!n || *n < 0 || *n > 1000000) return std::nullopt;
        return static_cast<int>(*n);
    };
    const auto giorno = testo("day") ? platform::parse_iso_date(*testo("day")) : std::nullopt;
    const json::Value* previsione = valore.member("forecast");
    const auto file = testo("file"), disegnata = testo("drawn");
    const auto valori = numero("values"), assenze = numero("no_layer"),
               illeggibili = numero("unreadable");
    const json::Value* tabella = valore.member("csv");
    // previsione->boolean() is tested for being there, not for being true, so a forecast of false
    // passes. Only "csv" may be missing, but when present it must be a string.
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

platform::Result<IndiceMese> leggi_indice_mese(std::string_view testo,
                                               std::chrono::year_month mese) {
    auto letto = json::parse(testo);
    if (!letto) return letto.error();
    const json::Value* nome = letto->member("month");
    const json::Value* giorni = letto->member("days");
    if (!nome || !nome->string() || !giorni || giorni->kind() != json::Value::Kind::array) {
        return platform::Error{{}, "not an archive index (no month and days)"};
    }
    // The month inside the text must be the one asked for, so an index file under another month's
    // name is refused. The message quotes at most 16 characters of what was found.
    if (*nome->string() != nome_mese(mese)) {
        return platform::Error{
            {}, "the index of another month (" + std::string(nome->string()->substr(0, 16)) + ")"};
    }
    IndiceMese indice;
    for (const json::Value& v : giorni->items()) {
        auto voce = voce_da_json(v);
        // One bad entry refuses the whole month. A shortened list would look complete to the
        // caller, and writing it back would lose the entries left out.
        if (!voce) return voce.error();
        if (voce->giorno.year() / voce->giorno.month() != mese) {
            return platform::Error{
                {}, "an entry of another month (" + platform::iso_date(voce->giorno) + ")"};
        }
        indice.voci.push_back(std::move(*voce));
    }
    // The figures are optional: when missing, or not an object, they stay empty without an error.
    // An object is turned back into text without looking at its members, so new figures need no
    // change here.
    if (const json::Value* statistiche = letto->member("statistics");
        statistiche && statistiche->kind() == json::Value::Kind::object) {
        indice.statistiche = json::Writer().value(*statistiche).take();
    }
    return indice;
}

platform::Result<std::vector<VoceArchivio>> leggi_indice(std::string_view testo,
                                                         std::chrono::year_month mese) {
    auto indice = leggi_indice_mese(testo, mese);
    if (!indice) return indice.error();
    return std::move(indice->voci);
}

std::string testo_indice(std::chrono::year_month mese, const IndiceMese& indice) {
    const std::vector<VoceArchivio>& voci = indice.voci;
    // Pointers are sorted in place of the entries, so the caller's list keeps its order and no
    // entry is copied. They stay valid because the list is not changed before the text is written.
    // Two entries of the same day are both written, in no promised order.
    std::vector<const VoceArchivio*> ordinate;
    ordinate.reserve(voci.size());
    for (const VoceArchivio& v : voci) ordinate.push_back(&v);
    std::sort(ordinate.begin(), ordinate.end(), [](const VoceArchivio* a, const VoceArchivio* b) {
        return std::chrono::sys_days{a->giorno} < std::chrono::sys_days{b->giorno};
    });
    json::Writer w(64 + voci.size() * 192 + indice.statistiche.size());
    w.begin_object();
    w.key("month").string(nome_mese(mese));
    w.key("days").begin_array();
    for (const VoceArchivio* v : ordinate) scrivi_voce(w.line(4), *v);
    w.line(0).end_array();
    // The text goes in as it stands, so it must already be one whole JSON value;
    // leggi_indice_mese() fills it from a writer's output.
    if (!indice.statistiche.empty()) w.key("statistics").raw(indice.statistiche);
    w.end_object();
    return w.take() + "\n";
}

}  // namespace ftes::archivio
