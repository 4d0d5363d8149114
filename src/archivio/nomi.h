// SPDX-License-Identifier: MIT
// The names of the archive's files, each made from the typed day or month it stands for, and the
// names of the archive folder's listing read back as what they stand for. Only the record names
// its files, and only by these.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ftes::archivio {

// The archive folder's name in the base folder.
inline constexpr std::string_view nome_cartella = "previous_ftEs_plots";
// percorso_base + "previous_ftEs_plots" + the platform's separator: the archive folder.
std::string cartella_archivio(const std::string& percorso_base);
// Where the web page finds the archive folder published beside it: "previous_ftEs_plots/".
std::string indirizzo_archivio();

// A day in the archive: its year and its day of the year, yyyyddd ("2025005").
std::string nome_giorno(std::chrono::year_month_day giorno);
// A month in the archive: "yyyy-mm" ("2025-01").
std::string nome_mese(std::chrono::year_month mese);

// A day's files: its archive copy "yyyyddd.gif", the table of its values "yyyyddd.csv", and the
// journal of its copy while a run writes it, ".yyyyddd.journal".
enum class FileGiorno { copia, tabella, giornale };
std::string nome_file(std::chrono::year_month_day giorno, FileGiorno file);
// A month's files: its index "yyyy-mm.json", its chart against its forecast "yyyy-mm.gif" and
// that chart's table "yyyy-mm.csv"; ".yyyy-mm.redraw" while its chart and table are to be drawn
// again, because a run changed the month's record and has not yet drawn them.
enum class FileMese { indice, grafico, tabella, da_ridisegnare };
std::string nome_file(std::chrono::year_month mese, FileMese file);
// A year's files: its map of months and hours "yyyy.gif", its table "yyyy.csv", and
// ".yyyy.redraw" while they are to be drawn again.
enum class FileAnno { grafico, tabella, da_ridisegnare };
std::string nome_file(std::chrono::year anno, FileAnno file);
// The retention's journal while it removes the days before a day: ".forget-before-yyyy-mm-dd".
std::string nome_dimentica(std::chrono::year_month_day prima);

// A name of the archive folder, as what it stands for: nothing for a name the record does not
// write (an operator's own file, a temporary).
struct NomeArchivio {
    enum class Tipo {
        copia,                // yyyyddd.gif
        tabella,              // yyyyddd.csv
        giornale,             // .yyyyddd.journal
        indice,               // yyyy-mm.json
        grafico_mese,         // yyyy-mm.gif
        tabella_mese,         // yyyy-mm.csv
        da_ridisegnare,       // .yyyy-mm.redraw
        dimentica,            // .forget-before-yyyy-mm-dd
        grafico_anno,         // yyyy.gif
        tabella_anno,         // yyyy.csv
        anno_da_ridisegnare,  // .yyyy.redraw
    };
    Tipo tipo;
    std::chrono::year_month_day giorno{};  // of a day's file; the retention's first day kept
    std::chrono::year_month mese{};        // of every file: the day's month, or the month's
                                           // (a year's: its January)
};
std::optional<NomeArchivio> leggi_nome(std::string_view nome);

// Whether a name of the archive folder is what a killed run leaves: the temporary of one of the
// record's files.
bool e_avanzo(std::string_view nome);

}  // namespace ftes::archivio
