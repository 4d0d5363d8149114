// SPDX-License-Identifier: MIT
#include "batch/esito.h"

#include "batch/stato_uscita.h"

namespace ftes::batch {

// Turns a finished run's totals into its exit status, the gravest condition first: a stop, then
// charts not wholly made, then unreadable inputs.
StatoUscita stato_uscita(const EsitoCorsa& esito) {
    switch (esito.arresto) {
        case Arresto::turno_negato:
            return StatoUscita::turno_negato;
        case Arresto::configurazione_mancante:
        case Arresto::configurazione_illeggibile:
            return StatoUscita::non_pubblicata;
        case Arresto::nessuno:
            break;
    }
    // With 5 of 6 charts published and 2 inputs unreadable, this test answers first.
    if (esito.pubblicate != esito.attese || esito.guasti > 0 || esito.non_sincronizzate > 0) {
        return StatoUscita::non_pubblicata;
    }
    if (esito.illeggibili > 0 || esito.senza_stazione) return StatoUscita::illeggibili;
    return StatoUscita::riuscita;
}

}  // namespace ftes::batch
