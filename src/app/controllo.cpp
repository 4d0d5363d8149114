// SPDX-License-Identifier: MIT
#include "app/controllo.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/pianificazione.h"
#include "archivio/archivio.h"
#include "archivio/nomi.h"
#include "batch/configurazione.h"
#include "batch/preparazione.h"
#include "batch/stato_uscita.h"
#include "batch/tabelle.h"
#include "curves/previsione.h"
#include "curves/stazione.h"
#include "export/nomi_file.h"
#include "platform/account.h"
#include "platform/calendar.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/line_reader.h"
#include "platform/text.h"
#include "platform/turn.h"
#include "reports/registro.h"

namespace ftes::app {

namespace {

using batch::Cartelle;
using batch::Giornata;
using batch::RigaCartella;
using reports::Flusso;
using reports::testo_stampabile;

#ifdef _WIN32
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

class Resoconto {
  public:
    explicit Resoconto(Flusso out) : out_(std::move(out)) {}
    void bene(const std::string& testo) { out_("ok       " + testo_stampabile(testo) + '\n'); }
    void nota(const std::string& testo) { out_("note     " + testo_stampabile(testo) + '\n'); }
    void problema(const std::string& testo, const std::string& rimedio) {
        ++problemi_;
        out_("PROBLEM  " + testo_stampabile(testo) +
             "\n         fix: " + testo_stampabile(rimedio) + '\n');
    }
    void riga(const std::string& testo) { out_(testo + '\n'); }
    int problemi() const { return problemi_; }

  private:
    Flusso out_;
    int problemi_ = 0;
};

// The account the check looks as, for the fixes it gives, and whether root asked for the check:
// its fixes are then root's commands, without sudo (which a minimal system lacks).
struct Chi {
    std::string account;
    bool da_root = false;
};

// What a fix's command that needs root begins with.
std::string come_root(const Chi& chi) {
    return chi.da_root ? std::string() : std::string("sudo ");
}

// A path in quotes for a Windows command: without its final backslash, which would escape the
// closing quote.
std::string tra_virgolette(std::string testo) {
    while (testo.size() > 3 && (testo.back() == '\\' || testo.back() == '/')) testo.pop_back();
    return "\"" + testo + "\"";
}

// How the account is let write into a folder, or read one, in this system's terms.
std::string rimedio_scrittura(const Chi& chi, const std::string& cartella) {
    if (windows) {
        return "let " + chi.account + " change it: icacls " + tra_virgolette(cartella) +
               " /grant " + tra_virgolette(chi.account) + ":(OI)(CI)M";
    }
    return "let " + chi.account + " write there: " + come_root(chi) + "chown " + chi.account +
           ": " + cartella;
}

std::string rimedio_lettura(const Chi& chi, const std::string& percorso) {
    if (windows) {
        return "let " + chi.account + " read it: icacls " + tra_virgolette(percorso) + " /grant " +
               tra_virgolette(chi.account) + ":(OI)(CI)RX";
    }
    return "let " + chi.account + " read it: " + come_root(chi) + "chmod o+rX " + percorso;
}

// The fix of a file that could not be opened: another program that holds it is closed; an
// account that may not read it is let read it.
std::string rimedio_apertura(const Chi& chi, const std::string& percorso,
                             const platform::Error& errore) {
    if (errore.held())
        return "close the program that holds it (an editor, a viewer), then check again";
    return rimedio_lettura(chi, percorso);
}

std::string rimedio_creazione(const Chi& chi, const std::string& cartella) {
    if (windows) return "create it: mkdir " + tra_virgolette(cartella);
    return "create it: " + come_root(chi) + "install -d -o " + chi.account + " -g " + chi.account +
           " " + cartella;
}

// A value as it stands in the file, its blanks and tabs made visible.
std::string visibile(const std::string& valore) {
    std::string v = "[";
    for (const char c : valore) {
        v += c == ' ' || c == '\t' ? std::string("\xC2\xB7") : std::string(1, c);
    }
    return v + "]";
}

bool vuoto(char c) {
    return c == ' ' || c == '\t';
}

// Whether a folder text ends with a separator this system takes.
bool separatore_finale(const std::string& cartella) {
    return !cartella.empty() &&
           (cartella.back() == platform::separator() || (windows && cartella.back() == '/'));
}

// One folder line of varnel.ini: the folder as a run uses it, and whether it is sound enough to
// look at the folder (a line with quotes, blanks or no final separator names files beside the
// folder, and one cause is told once).
struct Riga {
    std::string cartella;
    bool sana = false;
};

// A name a run would really form from a folder line written without its separator.
std::string esempio_senza_separatore(const std::string& cartella, const RigaCartella& rc,
                                     std::chrono::year_month_day oggi) {
    if (rc.campo == &Cartelle::percorso_base) {
        return "the forecast would be read as " +
               curves::nome_file_previsione(cartella, oggi.year() / oggi.month()) +
               " and the archive copy written as " + archivio::cartella_archivio(cartella) +
               archivio::nome_file(oggi, archivio::FileGiorno::copia);
    }
    if (rc.campo == &Cartelle::percorso_dati) {
        // The folder the operator meant, with its separator, may tell the station's names.
        const auto stazione = curves::trova_stazione(cartella + platform::separator());
        return "the soundings would be looked for as " +
               (stazione.tipo ? curves::NomiSondaggio(*stazione.tipo, cartella, oggi).nome({12, 0})
                              : cartella + "<sounding file name>");
    }
    return "the charts would be written as " + esportazione::nome_gif_corrente(cartella, 1);
}

Riga riga_cartella(Resoconto& r, const std::optional<std::string>& riga, const RigaCartella& rc,
                   std::chrono::year_month_day oggi) {
    const std::string nome =
        "line " + std::to_string(rc.numero) + " (" + std::string(rc.cosa) + ")";
    if (!riga) {
        r.problema(nome + " is missing", "give varnel.ini six lines; line " +
                                             std::to_string(rc.numero) + " names the " + rc.cosa);
        return {};
    }
    const std::string& v = *riga;
    const std::string mostrata = nome + " " + visibile(v);
    if (v.empty()) {
        r.problema(mostrata + " is empty: its files would land in the current folder",
                   "write the folder there, ending with its separator");
        return {};
    }
    std::string adattata = batch::adatta_cartella(v);
    if (vuoto(v.front()) || vuoto(v.back())) {
        r.problema(mostrata + " has blanks before or after the folder (shown as \xC2\xB7)",
                   "remove them: they become part of every file name");
        return {adattata, false};
    }
    if (v.front() == '"' || v.back() == '"') {
        r.problema(mostrata + " is in quotes",
                   "remove the quotes, even around a name with spaces: they become part of "
                   "every name");
        return {adattata, false};
    }
    if (!separatore_finale(adattata)) {
        r.problema(mostrata + " does not end with a separator: names would be joined to it, and " +
                       esempio_senza_separatore(adattata, rc, oggi),
                   "end it with " + std::string(1, platform::separator()));
        return {adattata, false};
    }
    r.bene(nome + ": " + visibile(v));
    return {adattata, true};
}

// Whether a folder is there and the run can use it: write into it and lock there (scritta), or
// list it. Each finding in the system's words.
bool cartella_usabile(Resoconto& r, const Chi& chi, const std::string& c, const std::string& cosa,
                      bool scritta) {
    // Looked at without its final separator, so that a file at its name is told as a file.
    std::string nome = c;
    if (nome.size() > 1 && separatore_finale(nome) && !(windows && nome.ends_with(":\\"))) {
        nome.pop_back();
    }
    // A letter mapped by a user to a share: the task, in a session of its own, does not see it.
    if (const auto rete = platform::mapped_drive(c)) {
        r.problema("the " + cosa + " " + c + " is on a drive letter mapped to a network share, " +
                       "which a scheduled task does not see",
                   rete->empty() ? std::string("write the share's network name instead, "
                                               "\\\\server\\share\\...: net use " +
                                               c.substr(0, 2) + " shows it")
                                 : "write its network name instead: " + *rete);
        return false;
    }
    const auto tipo = platform::kind_of_target(nome);
    if (!tipo) {
        r.problema(
            "the " + cosa + " " + c + " cannot be reached: " + tipo.error().text,
            "check that its disk or share answers, and that " + chi.account + " may reach it");
        return false;
    }
    if (*tipo == platform::Kind::absent) {
        r.problema("the " + cosa + " " + c + " does not exist", rimedio_creazione(chi, c));
        return false;
    }
    if (*tipo != platform::Kind::folder) {
        r.problema("the " + cosa + " " + c + " is a file, not a folder",
                   "move that file away and create the folder");
        return false;
    }
    if (scritta) {
        const auto prova = platform::try_folder(c);
        if (!prova.write) {
            r.problema(chi.account + " cannot write into the " + cosa + " " + c + ": " +
                           prova.write.error().text,
                       rimedio_scrittura(chi, c));
            return false;
        }
        if (!prova.lock) {
            r.problema("the " + cosa + " " + c +
                           " is on a file system that gives no lock: " + prova.lock.error().text +
                           "; two runs of the station could overlap there",
                       "keep the folder on a disk that gives locks (a local disk, or NFS with its "
                       "lock service running), or schedule one run of the station at a time");
            return false;
        }
        // The file the runs take their turn on, as this account would open it.
        const auto turno = platform::look_at_turn_file(c);
        if (!turno) {
            r.problema("the turn file " + turno.error().path + " cannot be opened by " +
                           chi.account + ": " + turno.error().text +
                           "; its runs would go without their turn there, and could overlap "
                           "other runs",
                       windows ? "remove it (a run makes it again): del /a:h " +
                                     tra_virgolette(turno.error().path)
                               : "let every account open it: " + come_root(chi) + "chmod 644 " +
                                     turno.error().path + " (or remove it: a run makes it again)");
            return false;
        }
        if (*turno) r.nota((*turno)->path + ": " + (*turno)->text);
        r.bene("the " + cosa + " " + c + " exists, and " + chi.account +
               " can write and lock there");
        return true;
    }
    if (auto elenco = platform::FolderListing::open(c); !elenco) {
        r.problema(chi.account + " cannot list the " + cosa + " " + c + ": " + elenco.error().text,
                   rimedio_lettura(chi, c));
        return false;
    }
    r.bene("the " + cosa + " " + c + " exists, and " + chi.account + " can list it");
    return true;
}

// The folder part of a file's path, empty for a bare name.
std::string cartella_di(const std::string& percorso) {
    const std::size_t taglio = percorso.find_last_of(windows ? "\\/" : "/");
    return taglio == std::string::npos ? std::string() : percorso.substr(0, taglio + 1);
}

// A report's file (--metrics, --log): its folder can be written, and nothing but a file of the
// run's stands at its name.
bool file_rapporto(Resoconto& r, const Chi& chi, const std::string& percorso, const char* cosa) {
    // A bare name is in the current folder, named as such.
    std::string cartella = cartella_di(percorso);
    if (cartella.empty()) {
        const auto corrente = platform::current_directory();
        cartella = corrente ? batch::con_separatore_finale(*corrente) : std::string(".");
    }
    if (!cartella_usabile(r, chi, cartella, std::string("folder of the ") + cosa, true)) {
        return false;
    }
    const auto tipo = platform::kind_at(percorso);
    if (tipo && *tipo == platform::Kind::folder) {
        r.problema("a folder stands at the " + std::string(cosa) + " " + percorso,
                   "move it away, or name another file");
        return false;
    }
    if (tipo && *tipo == platform::Kind::link) {
        r.nota("a link stands at the " + std::string(cosa) + " " + percorso +
               ": a run replaces it with a file, and never reads or writes what it leads to");
    }
    return true;
}

// The soundings of a day as a run tries their names.
void sondaggi_del_giorno(Resoconto& r, const curves::StazioneTrovata& stazione,
                         const std::string& dati, const Giornata& g) {
    curves::NomiSondaggio nomi(*stazione.tipo, dati, g.data);
    int trovati = 0;
    std::string primo;
    for (const curves::OraMinuto quando : curves::ordine_sondaggi()) {
        const std::string& nome = nomi.nome(quando);
        if (primo.empty()) primo = nome;
        const auto tipo = platform::kind_at(nome);
        trovati += tipo && *tipo == platform::Kind::regular;
    }
    const std::string detto = g.data_estesa + ": " + std::to_string(trovati) +
                              " soundings (the first name tried is " + primo + ")";
    if (trovati > 0) {
        r.bene(detto);
    } else {
        r.nota(detto);
    }
}

// The forecast of a month: there, readable, in the fixed format.
void previsione_del_mese(Resoconto& r, const Chi& chi, const std::string& base,
                         std::chrono::year_month mese) {
    const std::string previsione = curves::nome_file_previsione(base, mese);
    auto aperto = platform::InputFile::open(previsione);
    if (!aperto) {
        if (aperto.error().absent()) {
            r.nota(previsione + ": not found; its charts have no forecast");
        } else {
            r.problema(previsione + ": cannot open: " + aperto.error().text,
                       rimedio_apertura(chi, previsione, aperto.error()));
        }
        return;
    }
    platform::LineReader file(std::move(*aperto));
    const auto valori = curves::leggi_previsione(file);
    if (!valori) {
        r.problema(previsione + ": cannot read: " + valori.error().text,
                   "let " + chi.account + " read it, from a disk that answers");
    } else if (valori->formato_fisso) {
        r.bene(previsione + ": line 2 holds 24 hourly values");
    } else {
        r.problema(previsione +
                       ": line 2 is not 24 fields of five characters "
                       "(blank, whole MHz in two, point, tenths)",
                   "write each hourly value as in \"  4.5\" or \" 12.0\"");
    }
}

// A varnel.ini that stops a run, told as a problem with its fix.
void configurazione_negata(Resoconto& r, const Chi& chi, const batch::PreparazioneNegata& n) {
    const platform::Error& e = n.errore;
    if (e.path == ".") {
        r.problema(e.text, "run it in the station folder, which " + chi.account + " may open");
    } else if (e.absent()) {
        r.problema(e.path + ": not found" +
                       (n.varnel_txt ? "; there is a varnel.ini.txt, whose name ends in .txt" : ""),
                   n.varnel_txt
                       ? "rename varnel.ini.txt to varnel.ini (Explorer may hide the .txt)"
                       : "run in the station folder, or create varnel.ini there: six lines, the "
                         "base folder on line 2, the sounding folder on 4, the web folder on 6");
    } else if (e.code == platform::ErrorCode::too_long) {
        r.problema(e.path + ": UTF-16 and longer than any varnel.ini (64 KiB)",
                   "save it as six short lines");
    } else {
        r.problema(e.path + ": " + e.text, rimedio_apertura(chi, e.path, e));
    }
}

// The last day before oggi whose archive copy shows observations, within a month: a data folder
// that is empty now had soundings then.
std::optional<std::chrono::year_month_day> ultimo_giorno_osservato(
    const std::string& archivio, std::chrono::year_month_day oggi) {
    using namespace std::chrono;
    std::optional<year_month_day> ultimo;
    const year_month_day mese_scorso{sys_days{oggi} - days{31}};
    for (const year_month mese :
         {mese_scorso.year() / mese_scorso.month(), oggi.year() / oggi.month()}) {
        const auto voci = archivio::leggi_voci(archivio, mese);
        if (!voci) continue;
        for (const archivio::VoceArchivio& v : *voci) {
            const auto d = sys_days{v.giorno};
            if (v.valori + v.assenze == 0 || d > sys_days{oggi} || d < sys_days{mese_scorso})
                continue;
            if (!ultimo || d > sys_days{*ultimo}) ultimo = v.giorno;
        }
    }
    return ultimo;
}

// The station found in the sounding folder, told.
curves::StazioneTrovata stazione_del_dati(Resoconto& r, const Chi& chi, const std::string& dati,
                                          const std::string& archivio,
                                          std::chrono::year_month_day oggi) {
    curves::StazioneTrovata stazione = curves::trova_stazione(dati);
    if (stazione.tipo) {
        r.bene("station kind " + std::to_string(curves::numero(*stazione.tipo)) + " (key \"" +
               stazione.chiave + "\") recognised from " + stazione.file);
    } else if (stazione.esaminati == 0 && stazione.illeggibili == 0) {
        // Empty: a station whose soundings have not begun, or a share that is not mounted.
        if (const auto ultimo = ultimo_giorno_osservato(archivio, oggi)) {
            r.problema("the sounding folder " + dati +
                           " is empty, while the archive holds observations of recent days (the "
                           "last on " +
                           batch::calcola_giorno(*ultimo, 0).data_estesa +
                           "): is the share that holds the soundings mounted?",
                       "mount it, or name the station's sounding folder on line 4");
        } else {
            r.nota("no sounding yet in " + dati +
                   ": the station is recognised from its first sounding file");
        }
    } else {
        for (const platform::Note& a : stazione.avvisi) r.nota(a.path + ": " + a.text);
        r.problema("no station recognised in " + dati,
                   "name in line 4 the folder of the station's sounding files, one station per "
                   "folder, readable by " +
                       chi.account);
    }
    return stazione;
}

// The station as a run prepares it: its folders, the station, the six days and their forecasts.
void controlla_preparata(Resoconto& r, const OpzioniControllo& o, const Chi& chi,
                         const batch::Preparazione& p) {
    r.bene(p.configurazione + " read, in " + p.letta.codifica);
    std::array<Riga, 3> righe;
    for (std::size_t i = 0; i < batch::righe_cartelle.size(); ++i) {
        const RigaCartella& rc = batch::righe_cartelle[i];
        righe[i] =
            riga_cartella(r, p.letta.righe[static_cast<std::size_t>(rc.numero - 1)], rc, o.oggi);
    }
    const Riga &base = righe[0], &dati = righe[1], &web = righe[2];
    const bool base_ok = base.sana && cartella_usabile(r, chi, base.cartella, "base folder", true);
    const bool dati_ok =
        dati.sana && cartella_usabile(r, chi, dati.cartella, "sounding folder", false);
    if (web.sana) cartella_usabile(r, chi, web.cartella, "web folder", true);
    if (base_ok) {
        const auto tipo = platform::kind_of_target(p.archivio);
        if (tipo && *tipo == platform::Kind::absent) {
            r.problema("the archive folder " + p.archivio +
                           " does not exist: no archive copy would be written",
                       rimedio_creazione(chi, p.archivio));
        } else {
            cartella_usabile(r, chi, p.archivio, "archive folder", true);
        }
    }

    // The station, as a run finds it, and the soundings of the six days.
    curves::StazioneTrovata stazione;
    if (dati_ok) {
        stazione = stazione_del_dati(r, chi, dati.cartella, p.archivio, o.oggi);
    } else if (dati.sana) {
        r.nota("the soundings are looked at once the sounding folder can be listed");
    }
    std::vector<std::chrono::year_month> mesi;
    for (const Giornata& g : p.giorni) {
        if (stazione.tipo) sondaggi_del_giorno(r, stazione, dati.cartella, g);
        const std::chrono::year_month mese = g.data.year() / g.data.month();
        if (!base_ok || std::find(mesi.begin(), mesi.end(), mese) != mesi.end()) continue;
        mesi.push_back(mese);
        previsione_del_mese(r, chi, base.cartella, mese);
    }
}

// The check proper, with the rights of the process that runs it.
// registro_usabile: whether the findings can be added to --log.
int controlla(Resoconto& r, const OpzioniControllo& o, const Chi& chi, bool& registro_usabile) {
    const batch::Preparato fatto = batch::prepara(o.oggi, o.stazione);
    if (fatto.preparazione) {
        controlla_preparata(r, o, chi, *fatto.preparazione);
    } else {
        configurazione_negata(r, chi, fatto.negata);
    }
    // What the run leaves for the operator and for a monitoring system, looked at whatever was
    // found before, so that the findings reach the log in any case.
    if (o.metriche) file_rapporto(r, chi, *o.metriche, "metrics file");
    registro_usabile = o.registro && file_rapporto(r, chi, *o.registro, "log");
    if (o.metriche) {
        r.nota("the metrics are labelled station=\"" +
               (fatto.preparazione ? fatto.preparazione->stazione
                                   : o.stazione.value_or(std::string("?"))) +
               "\"");
    }
    if constexpr (!windows) {
        // The cron lines and units that start the batch, each as its run would take it.
        for (const RiscontroPianificazione& d : esamina_pianificazione("/")) {
            if (d.problema) {
                r.problema(d.testo, d.rimedio);
            } else {
                r.bene(d.testo);
            }
        }
    }
    if (r.problemi() == 0 && fatto.preparazione) {
        const batch::Preparazione& p = *fatto.preparazione;
        const std::string& web = p.cartelle.percorso_figure;
        r.nota("a run would publish plotftEs1.gif to plotftEs6.gif in " +
               (web.empty() ? std::string("the current folder") : web) +
               " and an archive copy of each day in " + p.archivio);
    }
    r.riga(r.problemi() == 0 ? "no problem found"
                             : std::to_string(r.problemi()) + " problem(s) found");
    return r.problemi() == 0 ? batch::controllo_senza_problemi : batch::controllo_con_problemi;
}

// The check with the rights of this process, its findings also added to --log.
int controlla_qui(const Flusso& out, const OpzioniControllo& o, const Chi& chi,
                  const std::string& versione) {
    std::string testo;
    Resoconto r([&](std::string_view riga) {
        out(riga);
        testo += riga;
    });
    bool registro_usabile = false;
    const int stato = controlla(r, o, chi, registro_usabile);
    if (registro_usabile) {
        // The findings of a check started by a scheduler, for whoever reads them later.
        const std::string intestazione = std::string(reports::inizio_corsa) + versione + " " +
                                         platform::local_timestamp() + ": check as " + chi.account +
                                         platform::text_line_end;
        std::string corpo;
        for (const std::string_view riga : platform::lines_of(testo)) {
            (corpo += riga) += platform::text_line_end;
        }
        if (!reports::scrivi_registro(*o.registro, intestazione + corpo)) {
            out("PROBLEM  the findings could not be added to " + testo_stampabile(*o.registro) +
                "\n");
            return batch::controllo_con_problemi;
        }
    }
    return stato;
}

// The command that checks as an account (root needs no sudo).
std::string come_controllare(const std::string& account, bool da_root) {
    return windows ? std::string("install-ftes-charts.cmd /check (see README-Windows.txt)")
                   : std::string(da_root ? "" : "sudo ") + "ftes-charts --check --as " + account;
}

// The check in a process of its own with the account's rights alone.
int come_altro_account(const Flusso& out, const OpzioniControllo& o, const std::string& account,
                       const std::string& perche, const std::string& versione) {
    out("note     checked as " + account + perche + "\n");
    const auto stato = platform::run_as(account, [&] {
        return controlla_qui(out, o, {account, true}, versione);
    });
    if (stato) return *stato;
    out("PROBLEM  cannot look as " + account + ": " + stato.error().text + "\n         fix: " +
        (platform::account_exists(account) ? std::string("run the check again")
                                           : std::string("name an account of this system")) +
        "\n");
    return batch::controllo_con_problemi;
}

}  // namespace

int controlla_stazione(const Flusso& out, const OpzioniControllo& o, const std::string& versione) {
    const platform::Account io = platform::current_account();
    const std::string chiesto = o.account.value_or(std::string());
    if (!chiesto.empty() && chiesto != io.name) {
        // Another account's rights: only root can take them, in a process of their own.
        if (!io.privileged || windows) {
            out("PROBLEM  cannot look as " + chiesto + ": " +
                (windows ? std::string("a check as another account runs as its task")
                         : "only root can take another account's rights") +
                "\n         fix: " + come_controllare(chiesto, io.privileged) + "\n");
            return batch::controllo_con_problemi;
        }
        return come_altro_account(out, o, chiesto, "", versione);
    }
    if (!o.account && io.privileged && !windows && platform::account_exists(account_servizio)) {
        // What root may do says nothing of what the service may: the check looks with the
        // rights of the account the packaged service runs as.
        return come_altro_account(out, o, account_servizio,
                                  ", the account the packaged service runs as (for another "
                                  "account: " +
                                      come_controllare("ACCOUNT", true) + ")",
                                  versione);
    }
    if (io.privileged) {
        out(windows ? "note     checked as " + io.name +
                          ", an administrator, who may write where the task's account may "
                          "not: check as the task with install-ftes-charts.cmd /check (see "
                          "README-Windows.txt)\n"
                    : "note     checked as " + io.name + ", who may read and write anywhere" +
                          (o.account ? std::string()
                                     : ": to check as the account that runs the batch, " +
                                           come_controllare("ACCOUNT", true)) +
                          "\n");
    } else {
        out("note     checked as " + io.name +
            (windows || io.name == account_servizio || !platform::account_exists(account_servizio)
                 ? std::string()
                 : std::string("; the packaged service runs as ") + account_servizio +
                       ": check as it with " + come_controllare(account_servizio, false)) +
            "\n");
    }
    return controlla_qui(out, o, {io.name, io.privileged}, versione);
}

}  // namespace ftes::app
