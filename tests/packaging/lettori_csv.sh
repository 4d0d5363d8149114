#!/bin/sh
# SPDX-License-Identifier: MIT
# The month's table and a day's table as a scientist opens them: pandas.read_csv and R's
# read.csv, each with its defaults, take every column but the forecast's words as numbers, and
# the hour column as whole numbers. Skipped (77) where pandas or R is not installed.
# Usage: lettori_csv.sh FTES_CHARTS FTES_DEMO_STATION
set -eu
programma=$1 demo=$2
python=""
for p in /usr/bin/python3 python3; do
    if command -v "$p" >/dev/null && "$p" -c "import pandas" 2>/dev/null; then python=$p; break; fi
done
if [ -z "$python" ] || ! command -v Rscript >/dev/null; then
    echo "pandas (python3-pandas) or R (r-base-core) is not installed: skipped"
    exit 77
fi
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
"$demo" "$lavoro/station" --date 2025-01-31 --days 31 >/dev/null
(cd "$lavoro/station" && "$programma" --backfill 2025-01-01..2025-01-31)
mese=$lavoro/station/base/previous_ftEs_plots/2025-01.csv
giorno=$lavoro/station/base/previous_ftEs_plots/2025015.csv

"$python" - "$mese" "$giorno" <<'PY'
import sys
import pandas as pd
mese = pd.read_csv(sys.argv[1])
assert len(mese) == 24, len(mese)
assert str(mese["hour_ut"].dtype) == "int64", mese["hour_ut"].dtype
for c in mese.columns:
    if c != "forecast":
        assert pd.api.types.is_numeric_dtype(mese[c]), (c, mese[c].dtype)
assert list(mese["hour_ut"]) == list(range(24))
giorno = pd.read_csv(sys.argv[2], parse_dates=["datetime_utc"])
assert pd.api.types.is_numeric_dtype(giorno["ftes_mhz"]), giorno["ftes_mhz"].dtype
assert str(giorno["datetime_utc"].dt.date.iloc[0]) == "2025-01-15"
print("pandas: %d columns of the month's table, all numbers but the forecast's words"
      % len(mese.columns))
PY

Rscript --vanilla - "$mese" <<'R'
mese <- read.csv(commandArgs(trailingOnly = TRUE)[1])
stopifnot(nrow(mese) == 24, is.integer(mese$hour_ut), identical(mese$hour_ut, 0:23))
for (c in setdiff(names(mese), "forecast")) {
  if (!is.numeric(mese[[c]]) && !all(is.na(mese[[c]]))) stop(paste(c, "is not a number column"))
}
cat("R:", ncol(mese), "columns of the month's table, all numbers but the forecast's words\n")
R
