// SPDX-License-Identifier: MIT
// The day table: the days a run charts, each made once, as a date and the caption's text.
#pragma once

#include <array>
#include <chrono>
#include <string>

namespace ftes::batch {

// A number of one or two digits written with two digits ("7" becomes "07").
std::string due_cifre(int numero);

// One charted day. Every name formed from it (the forecast's month, the soundings' year and day
// of the year, the archive copy's) is formed from the date itself.
struct Giornata {
    std::chrono::year_month_day data;
    std::string data_estesa;  // display date dd/mm/yyyy, the caption's
};

// The day that lies indice_data days (negative: before) from oggi, by the calendar.
Giornata calcola_giorno(std::chrono::year_month_day oggi, int indice_data);

// The six days of a daily run, oldest first: slot 1 (index 0) is five days before oggi, slot 6
// (index 5) is oggi.
using TabellaGiorni = std::array<Giornata, 6>;
TabellaGiorni tabella_giorni(std::chrono::year_month_day oggi);

}  // namespace ftes::batch
