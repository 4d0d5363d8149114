// SPDX-License-Identifier: MIT
// What a run will use, as it prepares: the folder it was started in, its configuration, the
// folders by their roles, the archive folder, the station's label and the six days. A run and
// --check both start from it, so that what the check looks at is what a run uses.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "batch/configurazione.h"
#include "batch/tabelle.h"
#include "platform/error.h"

namespace ftes::batch {

struct Preparazione {
    std::string cartella_corrente;    // the folder the run was started in, with its separator
    std::string configurazione;       // varnel.ini there
    ConfigurazioneLetta letta;        // its six lines, and what they were written in
    Cartelle cartelle;                // the three folders
    std::string archivio;             // the archive folder in the base folder
    std::string stazione;             // the station's label, in the metrics and on the page
    TabellaGiorni giorni;             // the six days ending on oggi
    std::vector<int> righe_mancanti;  // folder lines (2, 4, 6) the file does not have
};

// Why a run cannot start: the current folder cannot be known, or varnel.ini is missing (the
// Error is absent), cannot be read, or is UTF-16 and too long to be one. The Error names the
// file; its text is the system's words, without advice.
struct PreparazioneNegata {
    platform::Error errore;
    // A varnel.ini.txt stands beside the missing varnel.ini (hidden extensions made it).
    bool varnel_txt = false;
};

// The preparation of a run in the current folder, charting the six days ending on oggi.
// etichetta: the station's label given by the operator (--station), if any.
struct Preparato {
    std::optional<Preparazione> preparazione;
    PreparazioneNegata negata;  // when there is none
};
Preparato prepara(std::chrono::year_month_day oggi, const std::optional<std::string>& etichetta);

// The station's label by default: the name of the folder the run is started in, without its
// separators ("C:\" gives "C:").
std::string etichetta_stazione(const std::string& cartella_corrente);

// What an operator does about a varnel.ini that stops the run, in a few words.
std::string rimedio_configurazione(const PreparazioneNegata& negata);

}  // namespace ftes::batch
