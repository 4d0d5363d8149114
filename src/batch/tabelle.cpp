// SPDX-License-Identifier: MIT
#include "batch/tabelle.h"

namespace ftes::batch {

std::string due_cifre(int numero) {
    const std::string testo = std::to_string(numero);
    // Only a single character gets the zero; longer text is returned whole, so 12 stays "12" and
    // nothing is cut.
    return testo.size() == 1 ? "0" + testo : testo;
}

Giornata calcola_giorno(std::chrono::year_month_day oggi, int indice_data) {
    using namespace std::chrono;
    // Adding to the count of days, not to the day field, carries over month ends and leap years:
    // 2024-03-01 with -1 gives 2024-02-29.
    const year_month_day data{sys_days{oggi} + days{indice_data}};
    return {data, due_cifre(static_cast<int>(static_cast<unsigned>(data.day()))) + "/" +
                      due_cifre(static_cast<int>(static_cast<unsigned>(data.month()))) + "/" +
                      std::to_string(static_cast<int>(data.year()))};
}

TabellaGiorni tabella_giorni(std::chrono::year_month_day oggi) {
    TabellaGiorni giorni;
    for (std::size_t indice = 0; indice < giorni.size(); ++indice) {
        giorni[indice] = calcola_giorno(oggi, static_cast<int>(indice) - 5);
    }
    return giorni;
}

}  // namespace ftes::batch
