// SPDX-License-Identifier: MIT
// Names of the files one chart is published as. Each is a plain concatenation of a configured
// folder text and fixed parts; nothing adds a separator and nothing creates folders.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace ftes::esportazione {

// percorso_base + "grafico" + slot + "." + this run's mark + ".bmp": the temporary BMP of a
// chart, a name that no other run uses.
std::string nome_bmp_temporaneo(const std::string& percorso_base, int slot);
// percorso_figure + "plotftEs" + slot + ".gif"
std::string nome_gif_corrente(const std::string& percorso_figure, int slot);
// percorso_base + "previous_ftEs_plots" + separator: the folder of the archive copies.
std::string cartella_archivio(const std::string& percorso_base);
// The name of a day in the archive: its year and its day of the year, yyyyddd ("2025005").
std::string nome_giorno_archivio(std::chrono::year_month_day giorno);
// percorso_base + "previous_ftEs_plots" + separator + yyyyddd + ".gif"
std::string nome_gif_archivio(const std::string& percorso_base, std::chrono::year_month_day giorno);
// The table of the day's values beside its archive copy: "yyyyddd.csv".
std::string nome_csv_archivio(const std::string& percorso_base, std::chrono::year_month_day giorno);
// The name of a month in the archive: "yyyy-mm" ("2025-01").
std::string nome_mese_archivio(std::chrono::year_month mese);
// The month's chart against its forecast, and its table: percorso_base + "previous_ftEs_plots"
// + separator + yyyy-mm + ".gif" or ".csv".
std::string nome_gif_mese(const std::string& percorso_base, std::chrono::year_month mese);
std::string nome_csv_mese(const std::string& percorso_base, std::chrono::year_month mese);
// The month a name yyyy-mm.gif or yyyy-mm.csv of the archive folder stands for; nothing for any
// other name.
std::optional<std::chrono::year_month> mese_di_nome_archivio(std::string_view nome);
// percorso_base + "grafico_mese." + this run's mark + ".bmp": the temporary BMP of a month chart.
std::string nome_bmp_mese(const std::string& percorso_base);
// The journal of a day's copy while a run writes it: ".yyyyddd.journal" in the archive folder.
std::string nome_giornale(std::chrono::year_month_day giorno);
// The day a name of the archive folder is the journal of; nothing for any other name.
std::optional<std::chrono::year_month_day> giorno_del_giornale(std::string_view nome);

// The day an archive name yyyyddd.gif or yyyyddd.csv (or yyyyddd alone) stands for; nothing for
// any other name.
std::optional<std::chrono::year_month_day> giorno_di_nome_archivio(std::string_view nome);

// What a killed run may leave in each folder it writes, for the next run to sweep: in the base
// folder its temporary BMPs (also of the runs before marks, "graficoN.bmp"); in the archive
// folder the temporaries of its copies, their tables, their journals, its index and its month
// charts and tables; in the web folder those of the current charts and of the manifest.
bool e_avanzo_base(std::string_view nome);
bool e_avanzo_archivio(std::string_view nome);
bool e_avanzo_web(std::string_view nome);

}  // namespace ftes::esportazione
