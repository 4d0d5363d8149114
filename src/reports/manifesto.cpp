// SPDX-License-Identifier: MIT
#include "reports/manifesto.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "archivio/nomi.h"
#include "export/nomi_file.h"
#include "platform/calendar.h"
#include "platform/files.h"
#include "platform/json.h"

namespace ftes::reports {

namespace {

using batch::EsitoCorsa;
using batch::EsitoFigura;
using platform::iso_date;

// A time of day in hours, to the second's precision a sounding has.
std::string ore(int minuto_giorno) {
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.4f", minuto_giorno / 60.0);
    std::string s = testo;
    while (s.back() == '0') s.pop_back();
    // The loop above stops at the point at the latest, so the zeros of the whole hours stay:
    // minute 600 goes from "10.0000" to "10." and here to "10", minute 630 to "10.5", minute 0 to
    // "0".
    if (s.back() == '.') s.pop_back();
    return s;
}

// The value comes in tenths and goes out with one decimal: 57 becomes "5.7". Unlike ore, it keeps
// a closing zero, so 60 becomes "6.0".
std::string mhz(double decimi) {
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.1f", decimi / 10);
    return testo;
}

// What the page says of a chart in place.
const char* stato(const EsitoFigura& f) {
    // The first condition that holds decides: a chart not put in place says so even when inputs
    // were unreadable too. The counts and flags in figura are written whatever this returns, so
    // the other troubles can still be told from them.
    if (!f.esportazione.corrente) return "not published";
    if (f.illeggibili > 0) return "unreadable";
    if (f.senza_stazione) return "no station";
    return "published";
}

// Writes one object of "charts". prima matters just when the run put no current chart in this
// slot: it is then the day the chart left in place shows, or nothing when that is not known.
void figura(platform::json::Writer& w, const EsitoFigura& f,
            const std::optional<std::chrono::year_month_day>& prima) {
    using curves::Osservazione;
    w.begin_object();
    // "day" below is the day the run meant for the slot, "shows" the day of the chart in place.
    // With a run day of 12 May, no current chart exported and prima at 11 May, they come out as 12
    // and 11 May; with the chart exported, both are 12 May.
    const auto mostra = f.esportazione.corrente ? std::optional(f.giorno.data) : prima;
    w.key("slot").integer(f.indice_giorno);
    w.key("day").string(iso_date(f.giorno.data));
    w.key("shows");
    if (mostra) {
        w.string(iso_date(*mostra));
    } else {
        // giorni_mostrati finds no string in a null and leaves the slot without a day when the
        // next run reads this back.
        w.null();
    }
    w.key("file").string(esportazione::nome_gif_corrente("", f.indice_giorno));
    w.line(5).key("state").string(stato(f));
    w.key("published").boolean(f.pubblicata(false));
    w.key("values").integer(f.valori);
    w.key("no_layer").integer(f.assenze);
    w.key("unreadable").integer(f.illeggibili);
    w.key("station").boolean(!f.senza_stazione);
    w.key("forecast").boolean(f.previsione);
    // The soundings of each kind: a value with its time and MHz, the others by their time.
    const auto elenco = [&](const char* nome, Osservazione::Tipo tipo) {
        // Each call goes over all the soundings and keeps one kind, in the order of f.sondaggi; a
        // kind with none still gets its key, with an empty array. A value of 57 at minute 630
        // gives the pair 10.5 and 5.7 under "observed", while a sounding without a layer at that
        // minute gives a bare 10.5 under "no_layer_times".
        w.line(5).key(nome).begin_array();
        for (const curves::Sondaggio& s : f.sondaggi) {
            if (s.osservazione.tipo != tipo) continue;
            if (tipo != Osservazione::Tipo::valore) {
                w.number(ore(s.minuto_giorno));
                continue;
            }
            w.begin_array().number(ore(s.minuto_giorno)).number(mhz(s.osservazione.valore));
            w.end_array();
        }
        w.end_array();
    };
    elenco("observed", Osservazione::Tipo::valore);
    elenco("no_layer_times", Osservazione::Tipo::nessuno_strato);
    elenco("not_available_times", Osservazione::Tipo::non_disponibile);
    w.line(5).key("csv").string(f.tabella);
    w.end_object();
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
        // The range is checked before the number becomes an index: slots 1 to 6 go to 0 to 5, and
        // a slot 0 would otherwise wrap round to a huge index. An entry with a bad slot or a null
        // day is passed over by itself, and the others still count. Where two entries name one
        // slot, the later one wins.
        if (!n || *n < 1 || *n > 6 || !mostra || !mostra->string()) continue;
        giorni[static_cast<std::size_t>(*n - 1)] = platform::parse_iso_date(*mostra->string());
    }
    return giorni;
}

namespace {

// The derived charts the run published, an object a line, each with what voce writes of it.
template <class Esito, class Voce>
void pubblicati(platform::json::Writer& w, const std::vector<Esito>& esiti, Voce voce) {
    // Tells whether an object was written: if so the closing bracket goes on a line of its own,
    // otherwise the empty array closes at once.
    bool uno = false;
    w.begin_array();
    for (const Esito& e : esiti) {
        if (e.stato != Esito::Stato::pubblicato) continue;
        w.line(4).begin_object();
        voce(e, archivio::indirizzo_archivio());
        w.end_object();
        uno = true;
    }
    if (uno) w.line(2);
    w.end_array();
}

// The month charts the run drew again, each with its figures against its forecast and its
// skill: the page links this month against its forecast.
void mesi_pubblicati(platform::json::Writer& w, const EsitoCorsa& esito) {
    pubblicati(w, esito.mesi, [&](const batch::EsitoMese& m, const std::string& cartella) {
        w.key("month").string(archivio::nome_mese(m.mese));
        w.key("chart").string(cartella + archivio::nome_file(m.mese, archivio::FileMese::grafico));
        w.key("table").string(cartella + archivio::nome_file(m.mese, archivio::FileMese::tabella));
        curves::scrivi_statistiche(w.line(5).key("statistics"), m.statistiche,
                                   m.abilita ? &*m.abilita : nullptr);
    });
}

// The year maps the run drew again.
void anni_pubblicati(platform::json::Writer& w, const EsitoCorsa& esito) {
    pubblicati(w, esito.anni, [&](const batch::EsitoAnno& a, const std::string& cartella) {
        w.key("year").integer(static_cast<int>(a.anno));
        w.key("months").integer(a.mesi);
        w.key("chart").string(cartella + archivio::nome_file(a.anno, archivio::FileAnno::grafico));
        w.key("table").string(cartella + archivio::nome_file(a.anno, archivio::FileAnno::tabella));
    });
}

}  // namespace

std::string testo_manifesto(std::string_view generato, std::string_view versione,
                            std::string_view stazione, std::chrono::year_month_day oggi,
                            const EsitoCorsa& esito, const GiorniMostrati& prima) {
    // Made once at about the size it comes to: a manifest of six full days is some 64 KB, and is
    // not copied over again as it grows.
    std::size_t dimensione = 1024;
    // With six tables of 5,000 bytes this comes to 1,024 plus 6 times 10,512, or 64,096 bytes.
    for (const EsitoFigura& f : esito.figure) dimensione += 2 * f.tabella.size() + 512;
    platform::json::Writer w(dimensione);
    w.begin_object();
    w.line(2).key("generated").string(generato);
    w.line(2).key("version").string(versione);
    w.line(2).key("station").string(stazione);
    w.line(2).key("today").string(iso_date(oggi));
    w.line(2).key("charts").begin_array();
    for (const EsitoFigura& f : esito.figure) {
        // A slot counts from 1, the array from 0. An index of 0 would wrap round to the largest
        // std::size_t, so the one comparison below turns away numbers too low as well as too high,
        // and such a chart gets no earlier day.
        const std::size_t slot = static_cast<std::size_t>(f.indice_giorno - 1);
        figura(w.line(4), f, slot < prima.size() ? prima[slot] : std::nullopt);
    }
    w.line(2).end_array();
    w.line(2).key("months");
    mesi_pubblicati(w, esito);
    w.line(2).key("years");
    anni_pubblicati(w, esito);
    w.line(0).end_object();
    return w.take() + "\n";
}

ManifestoPrecedente togli_manifesto_precedente(const std::string& percorso_figure) {
    // The name is joined on as it stands, so percorso_figure must end with its separator for the
    // manifest to be in that folder.
    const std::string percorso = percorso_figure + std::string(nome_manifesto);
    ManifestoPrecedente prima;
    // A manifest that cannot be read (or is a link) tells of no day.
    if (const auto letto =
            platform::read_whole_file(percorso, std::size_t{1} << 20, platform::Links::refuse)) {
        prima.giorni = giorni_mostrati(platform::as_text(*letto));
    }
    // This comes after the reading, as the days are gone with the file. It is tried whether or not
    // the reading worked, and a failure is kept beside the days, so the caller gets both.
    if (auto tolto = togli_manifesto(percorso_figure); !tolto) prima.non_tolto = tolto.error();
    return prima;
}

platform::Result<std::optional<platform::Note>> scrivi_manifesto(
    const std::string& percorso_figure, std::string_view versione, std::string_view stazione,
    std::chrono::year_month_day oggi, const EsitoCorsa& esito, const GiorniMostrati& prima) {
    const std::string percorso = percorso_figure + std::string(nome_manifesto);
    if (auto adatto = platform::writable_target(percorso); !adatto) {
        return platform::Error{percorso, "cannot write: " + adatto.error().text};
    }
    const std::string testo =
        testo_manifesto(platform::local_timestamp(), versione, stazione, oggi, esito, prima);
    const auto scritto = platform::replace_file(percorso, testo, platform::Durability::ordinary);
    if (scritto) return std::optional<platform::Note>();
    // togli_manifesto succeeds also when no file is there, as after togli_manifesto_precedente has
    // removed it, so the Error below is left for a removal that failed.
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
    // What is not a file the program could have written stays as it is.
    if (*c == platform::Kind::folder || *c == platform::Kind::other) {
        return platform::Error{percorso, platform::not_regular_text,
                               platform::ErrorCode::not_regular};
    }
    return platform::remove_file(percorso);
}

}  // namespace ftes::reports
