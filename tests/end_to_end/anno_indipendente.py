#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The year's table against a computation of its own, from the sounding files.

A synthetic kind-2 station of three years (2023 to 2025) with a known seasonal pattern: the layer
most often in June and July, around 10 and 18 UT, rarely in winter nights. Its forecasts are
laid out so that the skill is known: June 2025's forecast is the climatology of the two Junes
before it (skill 0), July 2025's is July 2025's own medians (skill 1), and 2023, without a year
before it, has no skill against climatology. A backfill of the three years draws the archive;
then every cell of each year's table is computed here from the sounding files (the months' figures
as mese_indipendente.py computes them, the climatology as the median of the earlier years'
medians, the persistence as the month before's, the skills by the manual's formula) and compared,
and each month's index is checked to carry its skill.

Usage: anno_indipendente.py FTES_CHARTS
"""
import csv
import datetime
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from mese_indipendente import (attese, confronta_ora, crlf, fallisci, leggi, nome,  # noqa: E402
                               sondaggio, stazione_vuota, uguale)

ANNI = (2023, 2024, 2025)


def probabilita(mese, ora):
    """The chance of the layer at a sounding: the summer's noon and evening most of all."""
    estate = {5: .6, 6: 1, 7: 1, 8: .6}.get(mese, .15)
    giorno = {9: .7, 10: 1, 11: .8, 17: .7, 18: 1, 19: .8}.get(ora, .25)
    return min(1, .05 + estate * giorno)


def valore_fisso(anno, mese, ora):
    """June and July carry one value an hour, the same every day, so that their medians are
    known exactly: the Junes of 2023 and 2024 alike, June 2025 a MHz higher."""
    if mese == 6:
        return 40 + ora + (10 if anno == 2025 else 0)
    if mese == 7:
        return 50 + ora + (15 if anno == 2025 else 0)
    return None


def previsione_di(anno, mese):
    """The forecast file's 24 values (tenths): June 2025 the earlier Junes' climatology, July
    2025 its own medians, the others a plain curve."""
    if (anno, mese) == (2025, 6):
        return [valore_fisso(2023, 6, h) for h in range(24)]
    if (anno, mese) == (2025, 7):
        return [valore_fisso(2025, 7, h) for h in range(24)]
    return [30 + (20 if 9 <= h <= 19 else 0) for h in range(24)]


def abilita(mediane, previsioni, riferimento):
    """1 - MAE(forecast) / MAE(reference), over the hours that have all three."""
    ore = [h for h in range(24) if mediane[h] is not None and previsioni[h] is not None
           and riferimento[h] is not None]
    if not ore:
        return None, 0
    errore_f = sum(abs(previsioni[h] - mediane[h]) for h in ore)
    errore_r = sum(abs(riferimento[h] - mediane[h]) for h in ore)
    if errore_r == 0:
        return None, len(ore)
    return 1 - Fraction(errore_f) / Fraction(errore_r), len(ore)


def main():
    programma = sys.argv[1]
    with tempfile.TemporaryDirectory() as cartella:
        stazione = stazione_vuota(cartella)
        previsioni = {}
        for anno in ANNI:
            for mese in range(1, 13):
                p = previsione_di(anno, mese)
                previsioni[(anno, mese)] = p
                with open(os.path.join(stazione, "base", "%02d%04d.txt" % (mese, anno)), "w",
                          newline="") as f:
                    f.write(crlf(["forecast", "".join(" %2d.%d" % (v // 10, v % 10) for v in p)]))
        g = random.Random(39)
        soundings = []
        giorno = datetime.date(ANNI[0], 1, 1)
        while giorno.year <= ANNI[-1]:
            for minuto in (m for h in range(24) for m in (h * 60, h * 60 + 20)):
                ora = (minuto + 30) // 60
                if g.random() < probabilita(giorno.month, ora):
                    fisso = valore_fisso(giorno.year, giorno.month, ora)
                    v = fisso if fisso is not None else 15 + int(g.random() * 70)
                    colonna = "%4.1f" % (v / 10)
                else:
                    colonna = " NO "
                with open(os.path.join(stazione, "data", nome(giorno, minuto)), "w",
                          newline="") as f:
                    f.write(sondaggio(colonna))
                soundings.append((giorno, minuto, leggi(colonna)))
            giorno += datetime.timedelta(days=1)
        corsa = subprocess.run([programma, "--backfill", "%d-01-01..%d-12-31" % (ANNI[0], ANNI[-1])],
                               cwd=stazione, capture_output=True, text=True)
        if corsa.returncode != 0:
            fallisci("the backfill ended with %d: %s" % (corsa.returncode, corsa.stderr[-2000:]))
        archivio = os.path.join(stazione, "base", "previous_ftEs_plots")

        # Each month as computed here, by year and month.
        mesi = {}
        for anno in ANNI:
            for mese in range(1, 13):
                giorni = (datetime.date(anno + (mese == 12), mese % 12 + 1, 1)
                          - datetime.date(anno, mese, 1)).days
                righe, _ = attese(soundings, previsioni[(anno, mese)], giorni, anno, mese,
                                  "%02d%04d.txt" % (mese, anno))
                mesi[(anno, mese)] = righe

        def mediane(anno, mese):
            if (anno, mese) not in mesi:
                return [None] * 24
            return [r["median_mhz"] for r in mesi[(anno, mese)]]

        abilita_note = {}
        for anno in ANNI:
            with open(os.path.join(archivio, "%d.csv" % anno), newline="") as f:
                scritte = list(csv.DictReader(f))
            if len(scritte) != 12 * 24:
                fallisci("%d.csv: %d rows" % (anno, len(scritte)))
            for mese in range(1, 13):
                m = mediane(anno, mese)
                f = [Fraction(v, 10) if v > 0 else None for v in previsioni[(anno, mese)]]
                prima = mediane(anno - 1, 12) if mese == 1 else mediane(anno, mese - 1)
                clima, anni_clima = [], []
                for h in range(24):
                    precedenti = [mediane(a, mese)[h] for a in ANNI if a < anno
                                  if mediane(a, mese)[h] is not None]
                    clima.append(statistics.median(precedenti) if precedenti else None)
                    anni_clima.append(len(precedenti))
                skill_c, ore_c = abilita(m, f, clima)
                skill_p, ore_p = abilita(m, f, prima)
                anni_del_mese = sum(1 for a in ANNI if a < anno
                                    if any(v is not None for v in mediane(a, mese)))
                abilita_note[(anno, mese)] = (skill_c, skill_p)
                for h in range(24):
                    scritto = scritte[mese * 24 - 24 + h]
                    dove = "%d.csv month %d hour %d" % (anno, mese, h)
                    if scritto["month"] != str(mese):
                        fallisci("%s: month %s" % (dove, scritto["month"]))
                    confronta_ora(scritto, mesi[(anno, mese)][h], dove)
                    uguale(scritto["climatology_mhz"], clima[h], dove + " climatology", decimali=2)
                    uguale(scritto["climatology_years"], anni_clima[h] or None,
                           dove + " climatology_years")
                    uguale(scritto["persistence_mhz"], prima[h], dove + " persistence", decimali=2)
                    uguale(scritto["skill_climatology"], skill_c, dove + " skill", decimali=3)
                    uguale(scritto["skill_climatology_hours"], ore_c, dove + " skill hours")
                    uguale(scritto["skill_climatology_years"], anni_del_mese, dove + " skill years")
                    uguale(scritto["skill_persistence"], skill_p, dove + " persistence skill",
                           decimali=3)
                    uguale(scritto["skill_persistence_hours"], ore_p,
                           dove + " persistence skill hours")
        # What the forecasts were laid out to score, and the month's index carries it.
        attesi = {(2025, 6): ("climatology", 0), (2025, 7): ("climatology", 1)}
        for (anno, mese), (contro, valore) in attesi.items():
            if abilita_note[(anno, mese)][0] != valore:
                fallisci("%d-%02d: skill %s, not %s" % (anno, mese, abilita_note[(anno, mese)][0],
                                                        valore))
        for mese in range(1, 13):
            with open(os.path.join(archivio, "2023-%02d.json" % mese)) as f:
                s = json.load(f)["statistics"]
            if s["skill_climatology"] is not None or "no earlier year" not in s["skill_note"]:
                fallisci("2023-%02d.json: %r" % (mese, s))
        with open(os.path.join(archivio, "2025-06.json")) as f:
            s = json.load(f)["statistics"]
        if s["skill_climatology"] != 0 or s["skill_climatology_years"] != 2:
            fallisci("2025-06.json: %r" % s)
        with open(os.path.join(archivio, "2025-07.json")) as f:
            if json.load(f)["statistics"]["skill_climatology"] != 1:
                fallisci("2025-07.json: the skill of a forecast of the month's medians is not 1")
        print("the years 2023 to 2025: every cell of 3 x 288 rows as computed here; June 2025's "
              "skill 0 against its climatology, July 2025's 1, 2023 none for want of a year "
              "before")


if __name__ == "__main__":
    main()
