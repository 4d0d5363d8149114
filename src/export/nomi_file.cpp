// SPDX-License-Identifier: MIT
#include "export/nomi_file.h"

#include "platform/files.h"

namespace ftes::esportazione {

namespace {

// Takes the slot's digit (1 to 6) from the front of the name.
bool togli_indice_giorno(std::string_view& nome) {
    if (nome.empty() || nome.front() < '1' || nome.front() > '6') return false;
    nome.remove_prefix(1);
    return true;
}

// Takes the text from the front of the name, when the name begins with it.
bool togli(std::string_view& nome, std::string_view testo) {
    if (!nome.starts_with(testo)) return false;
    nome.remove_prefix(testo.size());
    return true;
}

}  // namespace

std::string nome_bmp_temporaneo(const std::string& percorso_base, int indice_giorno) {
    return percorso_base + "grafico" + std::to_string(indice_giorno) + "." + platform::run_mark() +
           ".bmp";
}

std::string nome_gif_corrente(const std::string& percorso_figure, int indice_giorno) {
    return percorso_figure + "plotftEs" + std::to_string(indice_giorno) + ".gif";
}

std::string nome_bmp_mese(const std::string& percorso_base) {
    return percorso_base + "grafico_mese." + platform::run_mark() + ".bmp";
}

bool e_avanzo_base(std::string_view nome) {
    // "graficoN.MARK.bmp", or "graficoN.bmp" of the runs before marks; "grafico_mese.MARK.bmp".
    if (!togli(nome, "grafico") || !nome.ends_with(".bmp")) return false;
    nome.remove_suffix(4);
    if (togli(nome, "_mese.")) return platform::is_run_mark(nome);
    if (!togli_indice_giorno(nome)) return false;
    return nome.empty() || (togli(nome, ".") && platform::is_run_mark(nome));
}

bool e_avanzo_web(std::string_view nome) {
    const auto bersaglio = platform::target_of_temporary(nome);
    if (!bersaglio) return false;
    std::string_view b = *bersaglio;
    if (b == "plotftEs.json") return true;
    return togli(b, "plotftEs") && togli_indice_giorno(b) && b == ".gif";
}

}  // namespace ftes::esportazione
