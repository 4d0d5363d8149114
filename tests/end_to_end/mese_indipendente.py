#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The month's table and figures against a computation of their own, from the sounding files.

A synthetic kind-2 station with known content is laid out here: soundings every quarter of an
hour on most days of January 2025 and the day on each side of it, with values, "NO", "N/A", blank
columns, 0.0, a value below zero and text among them, soundings at 23:45 (the next day's hour 00)
and days without soundings, and a forecast with an hour of 0.0. A backfill draws its archive;
then every cell of the January table and every figure of its index is computed here from the
sounding files themselves, by the manual's definitions, with Python's own reading of the value
column, exact fractions, statistics.quantiles(method="inclusive") and exact binomial sums, and
compared: counts equal, each figure within half a unit of its last decimal, p-values within one
unit of their fourth significant digit. The day tables' day and time are checked on the way.

Usage: mese_indipendente.py FTES_CHARTS
"""
import csv
import datetime
import json
import math
import os
import random
import statistics
import subprocess
import sys
import tempfile
from fractions import Fraction

def fallisci(testo):
    print("FAIL: " + testo)
    sys.exit(1)


def crlf(righe):
    return "".join(r + "\r\n" for r in righe)


def sondaggio(colonna):
    """A sounding file of the kind-2 station: its key in line 1, the value column in line 8."""
    return crlf(["Cind synthetic station"] + ["l%d" % i for i in range(2, 8)]
                + ["ftEs           " + colonna + " MHz", "l9"])


def nome(giorno, minuto):
    return "CN12A_%04d%03d%02d%02d.TXT" % (giorno.year, giorno.timetuple().tm_yday,
                                            minuto // 60, minuto % 60)


# The station: the hours around noon and evening have the layer most, as sporadic E has.
# Few at night: hours with a median from fewer than ten days, and hours with none.
def probabilita(ora):
    return {1: .02, 2: .02, 3: .06, 4: .06, 5: .07, 8: .6, 9: .8, 10: .9, 11: .9, 12: .8, 13: .7,
            17: .6, 18: .7, 19: .6}.get(ora, .15)


def colonna_a_caso(g, ora):
    x = g.random()
    if x < .03:
        return "N/A"
    if x < .04:
        return "    "  # a blank column: the value 0, no value of the month
    if x < .045:
        return " 0.0"
    if x < .05:
        return "-0.5"
    if x < .055:
        return "abcd"
    if g.random() < probabilita(ora):
        return "%4.1f" % (1.5 + g.random() * 9 + (4 if ora in (10, 11, 18) else 0))
    return " NO " if g.random() < .8 else "NO  "


def numero(testo):
    """The program's number reading: blanks ignored, a sign, digits, a point and digits, up to
    the first character that cannot continue it; nothing of a number is 0."""
    t = testo.replace(" ", "")
    i, s = 0, ""
    if i < len(t) and t[i] in "+-":
        s, i = t[i], i + 1
    cifre = ""
    while i < len(t) and t[i].isdigit():
        cifre += t[i]
        i += 1
    if i < len(t) and t[i] == "." and i + 1 < len(t) and t[i + 1].isdigit():
        cifre += "."
        i += 1
        while i < len(t) and t[i].isdigit():
            cifre += t[i]
            i += 1
    if not cifre or cifre[0] == ".":
        return 0
    return round(Fraction(s + cifre))


def leggi(colonna):
    """What a sounding says: ("value", tenths), ("no layer",) or ("not available",)."""
    if colonna.strip() == "N/A":
        return ("not available",)
    if colonna.strip() == "NO":
        return ("no layer",)
    return ("value", numero(colonna[0:2].strip() + colonna[3:4]))


def quantile(ordinati, p):
    posizione = p * (len(ordinati) - 1)
    sotto = math.floor(posizione)
    if sotto + 1 >= len(ordinati):
        return Fraction(ordinati[-1])
    return ordinati[sotto] + (posizione - sotto) * (ordinati[sotto + 1] - ordinati[sotto])


def p_binomiale(k, n):
    if n == 0:
        return Fraction(1)
    sotto = sum(math.comb(n, i) for i in range(0, k + 1))
    sopra = sum(math.comb(n, i) for i in range(k, n + 1))
    return min(Fraction(1), Fraction(2 * min(sotto, sopra), 2 ** n))


def attese(soundings, previsione, giorni_mese, anno=2025, mese=1, nome_previsione="012025.txt"):
    """Each hour's figures and the month's, from the soundings (day, minute, what it said)."""
    ore = [{"valori": [], "assenze": 0, "nd": 0, "sondati": set(), "con_valori": set()}
           for _ in range(24)]
    for giorno, minuto, detto in soundings:
        if minuto >= 23 * 60 + 30:
            giorno, ora = giorno + datetime.timedelta(days=1), 0
        else:
            ora = (minuto + 30) // 60
        if giorno.month != mese or giorno.year != anno:
            continue
        o = ore[ora]
        o["sondati"].add(giorno)
        if detto[0] == "no layer":
            o["assenze"] += 1
        elif detto[0] == "value" and detto[1] > 0:
            o["valori"].append(detto[1])
            o["con_valori"].add(giorno)
        else:
            o["nd"] += 1
    righe, differenze, sopra, confrontati = [], [], 0, 0
    for h, o in enumerate(ore):
        v = sorted(Fraction(x) for x in o["valori"])
        dissero = len(v) + o["assenze"]
        r = {"hour_ut": h, "values": len(v), "no_layer": o["assenze"], "not_available": o["nd"],
             "days_sounded": len(o["sondati"]), "days_with_values": len(o["con_valori"])}
        r["occurrence"] = Fraction(len(v), dissero) if dissero else None
        for soglia, campo in ((30, "share_ge_3mhz"), (50, "share_ge_5mhz"), (70, "share_ge_7mhz")):
            r[campo] = Fraction(sum(1 for x in v if x >= soglia), dissero) if dissero else None
        mediana = None
        if len(o["con_valori"]) >= 5:
            q1, mediana, q3 = statistics.quantiles(v, n=4, method="inclusive")
            r.update(lower_quartile_mhz=q1 / 10, median_mhz=mediana / 10,
                     upper_quartile_mhz=q3 / 10, thin=1 if len(o["con_valori"]) < 10 else 0)
            # "No layer" below every value: the middle of all, where it falls among the values.
            tutti = [None] * o["assenze"] + v
            pos = Fraction(len(tutti) - 1, 2)
            basso = math.floor(pos)
            if basso >= o["assenze"]:
                alto = min(basso + 1, len(tutti) - 1)
                m = tutti[basso] + (pos - basso) * (tutti[alto] - tutti[basso])
                r["unconditional_median_mhz"] = m / 10
            else:
                r["unconditional_median_mhz"] = None
        else:
            r.update(lower_quartile_mhz=None, median_mhz=None, upper_quartile_mhz=None,
                     thin=None, unconditional_median_mhz=None)
        f = previsione[h]
        if f > 0:
            r["forecast_mhz"] = Fraction(f, 10)
            s = sum(1 for x in v if x > f)
            n = sum(1 for x in v if x != f)
            r["values_compared"] = n
            r["share_above_forecast"] = Fraction(s, n) if n else None
            r["p_value_above"] = p_binomiale(s, n) if n else None
            sopra += s
            confrontati += n
            r["median_minus_forecast_mhz"] = (mediana - f) / 10 if mediana is not None else None
            if mediana is not None:
                differenze.append((mediana - f) / 10)
        else:
            r.update(forecast_mhz=None, values_compared=None, share_above_forecast=None,
                     p_value_above=None, median_minus_forecast_mhz=None)
        r["forecast"] = nome_previsione
        righe.append(r)
    mese = {"days": giorni_mese, "hours_compared": len(differenze),
            "hours_with_median": sum(1 for r in righe if r["median_mhz"] is not None),
            "values_compared": confrontati,
            "share_above_forecast": Fraction(sopra, confrontati) if confrontati else None,
            "p_value_above": p_binomiale(sopra, confrontati) if confrontati else None}
    if differenze:
        mese["bias_mhz"] = sum(differenze) / len(differenze)
        mese["mean_abs_diff_mhz"] = sum(abs(d) for d in differenze) / len(differenze)
        mese["rms_mhz"] = math.sqrt(sum(d * d for d in differenze) / len(differenze))
    return righe, mese


def uguale(scritto, esatto, dove, decimali=None, significative=None):
    """A figure written against the one computed: equal, or within half a unit of its last
    decimal, or within a unit of its last significant digit."""
    if esatto is None:
        if scritto not in ("", None):
            fallisci("%s: %r where there is no figure" % (dove, scritto))
        return
    if scritto in ("", None):
        fallisci("%s: empty where %s is" % (dove, float(esatto)))
    if isinstance(esatto, int) and decimali is None and significative is None:
        if str(scritto) != str(esatto):
            fallisci("%s: %s written, %s computed" % (dove, scritto, esatto))
        return
    valore = Fraction(str(scritto))
    esatto = Fraction(esatto)
    if significative is not None:
        margine = abs(esatto) * Fraction(1, 10 ** (significative - 1)) + Fraction(1, 10 ** 300)
    else:
        margine = Fraction(1, 2 * 10 ** decimali) + Fraction(1, 10 ** 9)
    if abs(valore - esatto) > margine:
        fallisci("%s: %s written, %s computed" % (dove, scritto, float(esatto)))


INTERE = ("hour_ut", "values", "no_layer", "not_available", "days_sounded", "days_with_values",
          "thin", "values_compared")
MHZ = ("lower_quartile_mhz", "median_mhz", "upper_quartile_mhz", "unconditional_median_mhz",
       "forecast_mhz", "median_minus_forecast_mhz")
QUOTE = ("occurrence", "share_ge_3mhz", "share_ge_5mhz", "share_ge_7mhz", "share_above_forecast")


def confronta_ora(scritto, atteso, dove):
    """Every field of an hour's row of a month's table against the one computed."""
    for campo in INTERE:
        uguale(scritto[campo], atteso[campo], dove + " " + campo)
    for campo in MHZ:
        uguale(scritto[campo], atteso[campo], dove + " " + campo, decimali=2)
    for campo in QUOTE:
        uguale(scritto[campo], atteso[campo], dove + " " + campo, decimali=3)
    uguale(scritto["p_value_above"], atteso["p_value_above"], dove + " p_value_above",
           significative=4)
    if scritto["forecast"] != atteso["forecast"]:
        fallisci("%s: forecast %r" % (dove, scritto["forecast"]))


def stazione_vuota(cartella):
    """A station's folders and its varnel.ini in cartella; its path."""
    stazione = os.path.join(cartella, "station")
    for sotto in ("base/previous_ftEs_plots", "data", "web"):
        os.makedirs(os.path.join(stazione, sotto))
    with open(os.path.join(stazione, "varnel.ini"), "w", newline="") as f:
        f.write(crlf(["base", "base\\", "data", "data\\", "web", "web\\"]))
    return stazione


def main():
    programma = sys.argv[1]
    with tempfile.TemporaryDirectory() as cartella:
        stazione = stazione_vuota(cartella)
        previsione = [20 + 3 * h if h not in (8, 9, 10, 11, 12, 13) else 50 + h for h in range(24)]
        previsione[3] = 0  # a field of 0.0: no forecast for that hour
        with open(os.path.join(stazione, "base", "012025.txt"), "w", newline="") as f:
            f.write(crlf(["synthetic forecast", "".join(" %2d.%d" % (v // 10, v % 10)
                                                         for v in previsione)]))
        g = random.Random(36)
        soundings = []
        giorno = datetime.date(2024, 12, 31)
        while giorno <= datetime.date(2025, 2, 1):
            # Days 12 and 13 without a sounding; some soundings missing on every day.
            if giorno.day not in (12, 13) or giorno.month != 1:
                for minuto in range(0, 24 * 60, 15):
                    if g.random() < .08:
                        continue
                    colonna = colonna_a_caso(g, (minuto + 30) // 60 % 24)
                    with open(os.path.join(stazione, "data", nome(giorno, minuto)), "w",
                              newline="") as f:
                        f.write(sondaggio(colonna))
                    soundings.append((giorno, minuto, leggi(colonna)))
            giorno += datetime.timedelta(days=1)
        corsa = subprocess.run([programma, "--backfill", "2024-12-31..2025-02-01"], cwd=stazione,
                               capture_output=True, text=True)
        if corsa.returncode != 0:
            fallisci("the backfill ended with %d: %s" % (corsa.returncode, corsa.stderr))
        archivio = os.path.join(stazione, "base", "previous_ftEs_plots")
    
        # Each day table names its own day in every row.
        for nome_tabella in sorted(os.listdir(archivio)):
            if len(nome_tabella) != 11 or not nome_tabella.endswith(".csv") or "-" in nome_tabella:
                continue
            giorno = (datetime.date(int(nome_tabella[:4]), 1, 1)
                      + datetime.timedelta(days=int(nome_tabella[4:7]) - 1))
            with open(os.path.join(archivio, nome_tabella), newline="") as f:
                for r in csv.DictReader(f):
                    if r["datetime_utc"] != "%sT%s:00Z" % (giorno.isoformat(), r["time_ut"]):
                        fallisci("%s: a row of %s names %s" % (nome_tabella, r["time_ut"],
                                                              r["datetime_utc"]))
    
        righe_attese, mese_atteso = attese(soundings, previsione, 31)
        with open(os.path.join(archivio, "2025-01.csv"), newline="") as f:
            scritte = list(csv.DictReader(f))
        if len(scritte) != 24:
            fallisci("2025-01.csv: %d hour rows" % len(scritte))
        con_mediana = con_incondizionata = 0
        for atteso, scritto in zip(righe_attese, scritte):
            dove = "2025-01.csv hour %d" % atteso["hour_ut"]
            if set(scritto) != set(atteso):
                fallisci("%s: columns %s" % (dove, sorted(set(scritto) ^ set(atteso))))
            confronta_ora(scritto, atteso, dove)
            con_mediana += atteso["median_mhz"] is not None
            con_incondizionata += atteso["unconditional_median_mhz"] is not None
    
        with open(os.path.join(archivio, "2025-01.json")) as f:
            figure = json.load(f)["statistics"]
        for campo in ("days", "hours_compared", "hours_with_median", "values_compared"):
            uguale(figure[campo], mese_atteso[campo], "2025-01.json " + campo)
        for campo in ("bias_mhz", "mean_abs_diff_mhz"):
            uguale(figure[campo], mese_atteso[campo], "2025-01.json " + campo, decimali=2)
        uguale(figure["rms_mhz"], Fraction(mese_atteso["rms_mhz"]), "2025-01.json rms_mhz",
               decimali=2)
        uguale(figure["share_above_forecast"], mese_atteso["share_above_forecast"],
               "2025-01.json share_above_forecast", decimali=3)
        uguale(figure["p_value_above"], mese_atteso["p_value_above"], "2025-01.json p_value_above",
               significative=4)
        if figure["definitions"] != 2 or figure["forecast_state"] != "forecast":
            fallisci("2025-01.json: %r" % figure)
        # The content is rich enough to tell: medians of both kinds, thin and not, and hours without.
        thin = sum(1 for r in righe_attese if r["thin"] == 1)
        if not (12 <= con_mediana < 24 and con_incondizionata >= 4 and thin >= 1):
            fallisci("the station is too plain to tell: %d medians, %d unconditional, %d thin"
                     % (con_mediana, con_incondizionata, thin))
        print("January: every column of 24 hours (%d with a median, %d unconditional, %d thin) and "
              "the month's figures, as computed here" % (con_mediana, con_incondizionata, thin))


if __name__ == "__main__":
    main()
