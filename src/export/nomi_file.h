// SPDX-License-Identifier: MIT
// Names of the files one chart is exported through and published as, outside the archive (whose
// names are the record's own). Each is a plain concatenation of a configured folder text and
// fixed parts; nothing adds a separator and nothing creates folders.
#pragma once

#include <string>
#include <string_view>

namespace ftes::esportazione {

// percorso_base + "grafico" + indice_giorno + "." + this run's mark + ".bmp": the temporary BMP
// of a chart, a name that no other run uses.
std::string nome_bmp_temporaneo(const std::string& percorso_base, int indice_giorno);
// percorso_figure + "plotftEs" + indice_giorno + ".gif"
std::string nome_gif_corrente(const std::string& percorso_figure, int indice_giorno);
// percorso_base + "grafico_mese." + this run's mark + ".bmp": the temporary BMP of a month chart.
std::string nome_bmp_mese(const std::string& percorso_base);

// What a killed run may leave in the base folder, its temporary BMPs (also of the runs before
// marks, "graficoN.bmp"), and in the web folder, the temporaries of the current charts and of
// the manifest, for the next run to sweep.
bool e_avanzo_base(std::string_view nome);
bool e_avanzo_web(std::string_view nome);

}  // namespace ftes::esportazione
