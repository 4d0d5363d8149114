#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The month tables against a computation of their own: a demo station with 60 days of
soundings, its archive drawn by a backfill, and for each whole month the table the program wrote
compared, cell by cell, with what Python's csv and statistics modules make of the day tables
beside the copies and of the month's forecast file (exact fractions, the quartiles by
statistics.quantiles(method="inclusive"), the manual's method): the counts equal, each figure
within the half unit of its last decimal.

Usage: mese_indipendente.py FTES_CHARTS FTES_DEMO_STATION
"""
import csv
import math
import os
import statistics
import subprocess
import sys
import tempfile
from fractions import Fraction

programma, demo = sys.argv[1:3]


def fallisci(testo):
    print("FAIL: " + testo)
    sys.exit(1)


def tabelle_del_mese(archivio, anno, mese):
    """The rows of each day table of the month, by day."""
    import datetime
    giorni = {}
    giorno = datetime.date(anno, mese, 1)
    while giorno.month == mese:
        nome = "%04d%03d.csv" % (giorno.year, giorno.timetuple().tm_yday)
        percorso = os.path.join(archivio, nome)
        if os.path.exists(percorso):
            with open(percorso, newline="") as f:
                giorni[giorno] = list(csv.DictReader(f))
        giorno += datetime.timedelta(days=1)
    return giorni


def previsione(base, anno, mese):
    """The 24 hourly values of the month's forecast file, in MHz, as fractions."""
    riga = open(os.path.join(base, "%02d%04d.txt" % (mese, anno)), newline="").read().splitlines()[1]
    return [Fraction(riga[5 * k:5 * k + 5].strip()) for k in range(24)]


def attese(giorni, valori_previsione):
    """Each hour's figures, and the month's agreement, computed here."""
    ore = []
    for h in range(24):
        valori, assenze, non_disponibili, senza = [], 0, 0, 0
        for righe in giorni.values():
            for r in righe:
                if int(r["time_ut"][:2]) != h:
                    continue
                stato = r["state"]
                if stato == "value":
                    valori.append(Fraction(r["ftes_mhz"]))
                elif stato == "no layer":
                    assenze += 1
                elif stato == "not available":
                    non_disponibili += 1
                elif stato == "no sounding":
                    senza += 1
                else:
                    fallisci("a state no table holds: %r" % stato)
        ora = {"hour_ut": "%02d" % h, "values": len(valori), "no_layer": assenze,
               "not_available": non_disponibili, "no_sounding": senza,
               "forecast_mhz": valori_previsione[h]}
        ora["occurrence"] = (Fraction(len(valori), len(valori) + assenze)
                             if valori or assenze else None)
        if len(valori) >= 5:
            q1, mediana, q3 = statistics.quantiles(valori, n=4, method="inclusive")
            ora.update(lower_quartile_mhz=q1, median_mhz=mediana, upper_quartile_mhz=q3,
                       median_minus_forecast_mhz=mediana - valori_previsione[h])
        else:
            ora.update(lower_quartile_mhz=None, median_mhz=None, upper_quartile_mhz=None,
                       median_minus_forecast_mhz=None)
        ore.append(ora)
    differenze = [o["median_minus_forecast_mhz"] for o in ore
                  if o["median_minus_forecast_mhz"] is not None]
    media = sum(differenze) / len(differenze) if differenze else None
    rms = math.sqrt(sum(d * d for d in differenze) / len(differenze)) if differenze else None
    return ore, len(differenze), media, rms


def uguale(scritto, esatto, decimali, dove):
    if esatto is None:
        if scritto != "":
            fallisci("%s: %r where there is no figure" % (dove, scritto))
        return
    if scritto == "":
        fallisci("%s: empty where %s is" % (dove, float(esatto)))
    if abs(Fraction(scritto) - Fraction(esatto)) > Fraction(1, 2 * 10 ** decimali) + Fraction(1, 10 ** 9):
        fallisci("%s: %s written, %s computed" % (dove, scritto, float(esatto)))


with tempfile.TemporaryDirectory() as cartella:
    stazione = os.path.join(cartella, "station")
    subprocess.run([demo, stazione, "--date", "2025-03-01", "--days", "60"], check=True,
                   stdout=subprocess.DEVNULL)
    corsa = subprocess.run([programma, "--backfill", "2025-01-01..2025-03-01"], cwd=stazione,
                           capture_output=True, text=True)
    if corsa.returncode != 0:
        fallisci("the backfill ended with %d: %s" % (corsa.returncode, corsa.stderr))
    archivio = os.path.join(stazione, "base", "previous_ftEs_plots")
    confrontate = 0
    for anno, mese, giorni_attesi in ((2025, 1, 31), (2025, 2, 28)):
        giorni = tabelle_del_mese(archivio, anno, mese)
        if len(giorni) != giorni_attesi:
            fallisci("%d-%02d: %d day tables" % (anno, mese, len(giorni)))
        ore, n, media, rms = attese(giorni, previsione(os.path.join(stazione, "base"), anno, mese))
        nome = "%04d-%02d.csv" % (anno, mese)
        with open(os.path.join(archivio, nome), newline="") as f:
            righe = f.read().split("\n")
        scritte = list(csv.DictReader(righe[:25]))
        if len(scritte) != 24:
            fallisci("%s: %d hour rows" % (nome, len(scritte)))
        for atteso, scritto in zip(ore, scritte):
            dove = "%s hour %s" % (nome, atteso["hour_ut"])
            for campo in ("hour_ut", "values", "no_layer", "not_available", "no_sounding"):
                if scritto[campo] != str(atteso[campo]):
                    fallisci("%s %s: %s written, %s computed" % (dove, campo, scritto[campo],
                                                                 atteso[campo]))
            for campo in ("lower_quartile_mhz", "median_mhz", "upper_quartile_mhz",
                          "forecast_mhz", "median_minus_forecast_mhz"):
                uguale(scritto[campo], atteso[campo], 2, dove + " " + campo)
            uguale(scritto["occurrence"], atteso["occurrence"], 3, dove + " occurrence")
            confrontate += atteso["median_mhz"] is not None
        mese_riga = dict(c.split("=", 1) for c in righe[25].split(",")[1:])
        if righe[25].split(",")[0] != "month" or righe[26:] != [""]:
            fallisci("%s: no month line at its end: %r" % (nome, righe[25:]))
        if mese_riga["days"] != str(giorni_attesi) or mese_riga["hours_compared"] != str(n):
            fallisci("%s: %r, computed %d days and %d hours" % (nome, mese_riga, giorni_attesi, n))
        uguale(mese_riga["mean_median_minus_forecast_mhz"], media, 2, nome + " mean")
        uguale(mese_riga["rms_median_minus_forecast_mhz"], Fraction(rms) if rms else None, 2,
               nome + " RMS")
        if mese_riga["forecast"] != "%02d%04d.txt" % (mese, anno):
            fallisci("%s: forecast=%s" % (nome, mese_riga["forecast"]))
    if confrontate < 24:
        fallisci("only %d hours had a median: the demo station is too thin to tell" % confrontate)
    print("month tables: January and February, %d hours with a median, as computed here"
          % confrontate)
