// SPDX-License-Identifier: MIT
#include "curves/osservazioni.h"

#include <string>

#include "chart/colori.h"
#include "curves/lettura_numeri.h"
#include "curves/stazione.h"

namespace ftes::curves {

Osservazione leggi_osservazione(std::string_view riga_otto) {
    // substr() throws when its start lies past the end, so a short line gives an empty column
    // instead; a line that ends inside the column gives what is there.
    const std::string_view colonna =
        riga_otto.size() < 16 ? std::string_view{} : riga_otto.substr(15, 4);
    const std::string_view parola = senza_spazi(colonna);
    if (parola == "N/A") return {Osservazione::Tipo::non_disponibile};
    if (parola == "NO") return {Osservazione::Tipo::nessuno_strato};
    // The number is read from the column with its blanks, not from parola: its digits are found by
    // position, and trimming " 4.5" would shift them.
    return {Osservazione::Tipo::valore, leggi_decimi(colonna)};
}

int scarto_minuto(int minuto) {
    // Adding 2 before the whole division rounds halves down: minute 15 gives 17 / 6 = 2, 30 gives
    // 5, 45 gives 7, and 59 gives 10, the next hour's position.
    return (minuto + 2) / 6;
}

bool collegamento_dovuto(int x_punto, int x_prec, int valore_prec) {
    return (x_punto == x_prec + 2 || x_punto == x_prec + 3) && valore_prec != 0;
}

platform::Result<platform::LineRead> leggi_riga_otto(platform::LineReader& file,
                                                     std::string& riga) {
    // Lines 1 to 7 are passed over; line 8 holds the value.
    for (int n = 1; n < 8; ++n) {
        auto saltata = file.skip_line();
        // An early end or a failed read is passed on as it is, and riga is then left untouched.
        if (!saltata || *saltata == platform::LineRead::end) return saltata;
    }
    return file.read_line(riga);
}

OsservazioniGiorno leggi_osservazioni(TipoStazione tipo, std::string_view percorso_dati,
                                      std::chrono::year_month_day data,
                                      const std::bitset<1440>* presenti) {
    OsservazioniGiorno giorno;
    NomiSondaggio nomi(tipo, percorso_dati, data);
    std::string riga;
    const auto salta = [&](const std::string& nome, std::string testo, bool illeggibile) {
        giorno.saltati.push_back({{nome, std::move(testo) + "; skipped"}, illeggibile});
    };
    for (const OraMinuto quando : ordine_sondaggi()) {
        // The listing has one bit per minute of the day, so 10:15 is bit 615. Without a listing
        // each name is tried by opening it.
        if (presenti && !presenti->test(static_cast<std::size_t>(quando.ora) * 60 +
                                        static_cast<std::size_t>(quando.minuto)))
            continue;
        const std::string& nome = nomi.nome(quando);
        {
            auto aperto = platform::InputFile::open(nome);
            if (!aperto) {
                // A file that does not exist is the normal case of no sounding at that time and
                // leaves no note; other failures to open are recorded.
                if (!aperto.error().absent())
                    salta(nome, "cannot open: " + aperto.error().text, true);
                continue;
            }
            platform::LineReader file(std::move(*aperto));
            const auto letta = leggi_riga_otto(file, riga);
            if (!letta) {
                salta(nome, "cannot read: " + letta.error().text, true);
                continue;
            }
            if (*letta == platform::LineRead::end) {
                salta(nome,
                      file.cut_short() ? "no line 8 within its first 4 MiB" : "fewer than 8 lines",
                      false);
                continue;
            }
        }  // at most one sounding file is open at a time

        const Osservazione o = leggi_osservazione(riga);
        // A sounding at 10:15 gets x = 100 + 2 = 102 and minute 615; the exact minute is kept
        // because x has lost it to rounding.
        giorno.sondaggi.push_back(
            {static_cast<std::int16_t>(quando.ora * 10 + scarto_minuto(quando.minuto)), o,
             static_cast<std::int16_t>(quando.ora * 60 + quando.minuto)});
    }
    return giorno;
}

std::vector<Segno> segni_osservazioni(const std::vector<Sondaggio>& sondaggi) {
    std::vector<Segno> segni;
    std::int16_t x_prec = 0;
    // Starting from 0 keeps the day's first value from being linked to a point that does not
    // exist.
    std::int16_t valore_prec = 0;
    for (const Sondaggio& s : sondaggi) {
        const auto x = static_cast<float>(s.x);
        switch (s.osservazione.tipo) {
            case Osservazione::Tipo::non_disponibile:
                // This continues the loop over the soundings, so x_prec and valore_prec still
                // describe the last value point.
                continue;
            case Osservazione::Tipo::nessuno_strato:
                segni.push_back({Segno::Tipo::assenza, x, 1, x, 8});
                continue;
            case Osservazione::Tipo::valore:
                break;
        }
        const auto v = static_cast<float>(s.osservazione.valore);
        segni.push_back({Segno::Tipo::punto, x, v, 0, 0});
        // With 45 at x 100, 0 at 102 and 50 at 105, the second point is linked to the first, but
        // the third is not linked to the 0.
        if (collegamento_dovuto(s.x, x_prec, valore_prec)) {
            segni.push_back({Segno::Tipo::collegamento, x, v, static_cast<float>(x_prec),
                             static_cast<float>(valore_prec)});
        }
        x_prec = s.x;
        if (const auto intero = intero16(s.osservazione.valore)) valore_prec = *intero;
    }
    return segni;
}

Disegnati disegna_osservazioni(canvas::Canvas& area, const std::vector<Sondaggio>& sondaggi) {
    Disegnati disegnati;
    for (const Segno& s : segni_osservazioni(sondaggi)) {
        switch (s.tipo) {
            case Segno::Tipo::assenza:
                area.draw_line(s.x1, s.y1, s.x2, s.y2, chart::colori::assenza_strato);
                ++disegnati.assenze;
                break;
            case Segno::Tipo::punto:
                area.draw_circle(s.x1, s.y1, chart::colori::raggio_punto, chart::colori::osservato,
                                 chart::colori::osservato);
                ++disegnati.valori;
                break;
            case Segno::Tipo::collegamento:
                area.draw_line(s.x1, s.y1, s.x2, s.y2, chart::colori::osservato);
                break;
        }
    }
    return disegnati;
}

}  // namespace ftes::curves
