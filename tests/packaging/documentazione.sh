#!/bin/sh
# SPDX-License-Identifier: MIT
# The docs as written, as root (no sudo needed), on a machine without the package: the
# operator's guide's install block (from a dist/ folder with its SHA256SUMS) and its station
# set-up block, then the manual's STATION SET-UP on a fresh station, each run line by line. Each
# must end with --check saying "no problem found" as ionosonde, a first run publishing six charts
# under the station's name, and the archive on the web: archive.html served over HTTP beside the
# charts (Python's web server on the loopback, which follows links as Apache and nginx do) shows
# the month's archived days in headless Chromium, and without the link tells the archive as not
# published. The guide's metrics block follows (where node_exporter's textfile folder is there):
# the run's metrics, labelled with the station's name, reach that folder. Then --check as root on
# a web folder ionosonde cannot write, and the line of the live cron example, before and after
# the package is removed. Where systemd does not run (a container), a stand-in for systemctl, in
# /usr/local/sbin (put first on the PATH) for the while of the test, starts a service as its
# unit says and enables units as systemctl does without systemd. The machine is left as it was
# found, but for the ionosonde user, which Debian keeps.
# Usage: documentazione.sh PACKAGE.deb VERSION OPERATOR-GUIDE.md MANUAL.scd
set -eu
deb=$1 version=$2 guide=$3 manual=$4
name="Roma Monte"  # the station's name the docs give
fail() { echo "docs as written: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "the docs are run as written as root only"; exit 77; }
# A machine that has any of these is an operator's: the test touches nothing of it. This comes
# before anything is made, or undone on the way out.
for p in /srv/ionosonde /var/www/html/ftes /var/lib/ftes-charts /etc/cron.d/ftes-charts \
    /usr/local/sbin/systemctl /etc/systemd/system/ftes-charts.service.d \
    /var/lib/prometheus/node-exporter/ftes-charts.prom; do
    [ ! -e "$p" ] && [ ! -L "$p" ] || fail "$p is already here; this test needs a machine without it"
done
if dpkg-query -W -f='${Status}' ftes-charts 2>/dev/null | grep -q installed; then
    fail "ftes-charts is already installed here; this test needs a machine without it"
fi
made=""  # the parent folders the docs' commands will make, innermost first
for p in /srv /var/www /var/www/html; do [ -e "$p" ] || made="$p $made"; done
work=$(mktemp -d)
standin=""
added_packages=""  # what the guide's "apt-get install -y cron" added, purged on the way out
cleanup() {
    rm -f /etc/cron.d/ftes-charts
    # shellcheck disable=SC2086
    [ -z "$added_packages" ] || apt-get purge -y $added_packages >/dev/null 2>&1 || true
    dpkg -P ftes-charts >/dev/null 2>&1 || true
    rm -rf /srv/ionosonde /var/www/html/ftes /etc/systemd/system/ftes-charts.service.d "$work"
    rm -f /var/lib/prometheus/node-exporter/ftes-charts.prom
    [ -z "$standin" ] || rm -f /usr/local/sbin/systemctl
    for p in $made; do rmdir "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

if [ ! -d /run/systemd/system ]; then
    standin=yes
    cat >/usr/local/sbin/systemctl <<'SH'
#!/bin/sh
# A stand-in for systemctl where systemd does not run, made by documentazione.sh for the while
# of its test: "daemon-reload" has nothing to do, "start" runs a oneshot service as its unit
# says (User=, WorkingDirectory=, Environment=, the last ExecStart=, drop-ins included, ${VAR}
# one word as systemd makes it) and gives its status; the rest goes to systemctl itself, which
# enables units without a running systemd ("--now" then starts nothing).
[ "$1" != daemon-reload ] || exit 0
if [ "$1" = start ]; then
    files="/lib/systemd/system/$2 $(ls /etc/systemd/system/"$2".d/*.conf 2>/dev/null || true)"
    user=$(sed -n 's/^User=//p' $files | tail -n 1)
    dir=$(sed -n 's/^WorkingDirectory=//p' $files | tail -n 1)
    command=$(sed -n 's/^ExecStart=//p' $files | grep . | tail -n 1 | sed 's/\${\([A-Z_]*\)}/"${\1}"/g')
    environment=$(sed -n 's/^Environment=//p' $files | tr '\n' ' ')
    cd "$dir" && eval "exec env $environment runuser -u \"\$user\" -- sh -c \"\$command\""
fi
for a in "$@"; do shift; [ "$a" = --now ] || set -- "$@" "$a"; done
exec /usr/bin/systemctl "$@"
SH
    chmod 755 /usr/local/sbin/systemctl
    # An operator's root shell finds /usr/local/sbin first; the caller's PATH may not have it.
    PATH=/usr/local/sbin:$PATH
    export PATH
fi

# The block after a marker line: the guide's ```sh block, the manual's ``` block (made as the
# package's build makes the page: its paths, and scdoc's escaped backslashes).
block() {  # block FILE MARKER
    python3 - "$1" "$2" <<'PY'
import sys
lines = open(sys.argv[1]).read().split("\n")
start = next(i for i, l in enumerate(lines) if sys.argv[2] in l)
fence = next(i for i in range(start, len(lines)) if lines[i].startswith("```"))
end = next(i for i in range(fence + 1, len(lines)) if lines[i].startswith("```"))
text = "\n".join(lines[fence + 1:end]) + "\n"
for key, value in (("@CMAKE_INSTALL_FULL_DATADIR@", "/usr/share"),
                   ("@CMAKE_INSTALL_FULL_BINDIR@", "/usr/bin"), ("\\\\", "\\")):
    text = text.replace(key, value)
sys.stdout.write(text)
PY
}
block "$guide" "the install: run as written" >"$work/install.sh"
block "$guide" "the set-up: run as written" >"$work/guide.sh"
block "$guide" "the metrics: run as written" >"$work/metrics.sh"
block "$guide" "without systemd: run as written" >"$work/cron.sh"
block "$manual" "; run as written" >"$work/manual.sh"
grep -q 'apt-get install ./ftes-charts_\*_amd64.deb' "$work/install.sh" ||
    fail "the guide installs no package of dist/ by its pattern: $(cat "$work/install.sh")"
if grep -n 'sudo\|_[0-9][0-9.]*_amd64' "$work/install.sh" "$work/guide.sh" "$work/metrics.sh" \
    "$work/manual.sh" "$work/cron.sh"; then
    fail "a block the docs run as root uses sudo or names a version"
fi

# What the docs promise once their commands ran.
station_works() {  # station_works WHAT OUTPUT
    grep -q '^note     checked as ionosonde' "$2" || fail "$1: --check did not look as ionosonde: $(cat "$2")"
    grep -qx 'no problem found' "$2" || fail "$1: --check found problems: $(cat "$2")"
    [ "$(ls /var/www/html/ftes | grep -c '^plotftEs[1-6]\.gif$')" = 6 ] ||
        fail "$1: the first run did not publish six charts: $(ls /var/www/html/ftes)"
    [ "$(ls /srv/ionosonde/base/previous_ftEs_plots | grep -c '^[0-9]\{7\}\.gif$')" = 6 ] ||
        fail "$1: no archive copy of each day"
    for f in plotftEs.json index.html archive.html; do
        [ -f "/var/www/html/ftes/$f" ] || fail "$1: no /var/www/html/ftes/$f"
    done
    [ "$(stat -c %U /var/www/html/ftes/plotftEs6.gif)" = ionosonde ] || fail "$1: charts not ionosonde's"
    [ -L /etc/systemd/system/timers.target.wants/ftes-charts-live.timer ] ||
        fail "$1: the live timer is not enabled"
    grep -q "\"station\": *\"$name\"" /var/www/html/ftes/plotftEs.json ||
        fail "$1: the page does not name the station $name: $(head -c 300 /var/www/html/ftes/plotftEs.json)"
    archive_on_the_web "$1"
}

# archive.html as a visitor's browser gets it from the web server: this month's archived days
# (of the six the first run charted), and with the archive not published, that told.
archive_on_the_web() {  # archive_on_the_web WHAT
    if ! command -v chromium >/dev/null 2>&1; then
        echo "   (no chromium: the archive page is not looked at in a browser)"
        return
    fi
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    python3 -m http.server --bind 127.0.0.1 --directory /var/www/html "$port" >/dev/null 2>&1 &
    server=$!
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/ftes/archive.html')" \
            2>/dev/null && break
        sleep 0.5
    done
    month=$(date +%Y-%m)
    days=0
    for back in 0 1 2 3 4 5; do
        [ "$(date -d "-$back day" +%Y-%m)" = "$month" ] && days=$((days + 1))
    done
    page() {
        chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-sync \
            --disable-background-networking --disable-component-update \
            --user-data-dir="$work/profile" --virtual-time-budget=5000 --dump-dom \
            "http://127.0.0.1:$port/ftes/archive.html?month=$month" 2>/dev/null
    }
    page >"$work/archive.dom"
    linked=$(grep -o '<body[^>]*data-archived="[0-9]*"' "$work/archive.dom" | grep -o '[0-9]*"$' | tr -d '"')
    grep -q '<body[^>]*data-published="true"' "$work/archive.dom" && [ "$linked" = "$days" ] || {
        kill "$server"; fail "$1: archive.html on the web shows $linked archived days of $month, not $days: $(grep -o '<p id="note"[^<]*' "$work/archive.dom")"
    }
    mv /var/www/html/ftes/previous_ftEs_plots "$work/link"
    page >"$work/archive.dom"
    mv "$work/link" /var/www/html/ftes/previous_ftEs_plots
    kill "$server"
    grep -q '<body[^>]*data-published="false"' "$work/archive.dom" &&
        grep -q 'it is not published there' "$work/archive.dom" ||
        fail "$1: an archive not published is not told as such on the web: $(grep -o '<p id="note"[^<]*' "$work/archive.dom")"
}

echo "-- the operator's guide's install and set-up, as written"
mkdir "$work/dist"
cp "$deb" "$work/dist/ftes-charts_${version}_amd64.deb"
(cd "$work/dist" && sha256sum "ftes-charts_${version}_amd64.deb" >SHA256SUMS)
(cd "$work" && bash -e install.sh </dev/null) >"$work/install.out" 2>&1 ||
    fail "the guide's install failed: $(tail -n 20 "$work/install.out")"
(cd "$work" && bash -e guide.sh </dev/null) >"$work/guide.out" 2>&1 ||
    fail "the guide's set-up failed: $(tail -n 20 "$work/guide.out")"
station_works "the guide" "$work/guide.out"

textfile=/var/lib/prometheus/node-exporter
if [ -d "$textfile" ]; then
    echo "-- the guide's metrics block, as written"
    (cd "$work" && bash -e metrics.sh </dev/null) >"$work/metrics.out" 2>&1 ||
        fail "the guide's metrics commands failed: $(tail -n 20 "$work/metrics.out")"
    [ "$(stat -c %U /var/lib/ftes-charts/ftes-charts.prom)" = ionosonde ] ||
        fail "the run wrote no metrics of its own in /var/lib/ftes-charts"
    grep -q "^ftes_charts_charts_published{station=\"$name\"} 6\$" "$textfile/ftes-charts.prom" ||
        fail "node_exporter's folder does not lead to the run's metrics: $(ls -l "$textfile")"
else
    echo "-- (no $textfile: the guide's metrics block is not run)"
fi

echo "-- --check as root, of a web folder ionosonde cannot write"
chown root:root /var/www/html/ftes
status=0
(cd /srv/ionosonde && ftes-charts --check) >"$work/check.out" 2>&1 || status=$?
[ "$status" = 1 ] || fail "--check gave $status, not 1: $(cat "$work/check.out")"
grep -q '^PROBLEM  ionosonde cannot write into the web folder /var/www/html/ftes/: ' "$work/check.out" &&
    grep -q 'fix: let ionosonde write there: chown ionosonde: /var/www/html/ftes/$' "$work/check.out" ||
    fail "the problem does not name ionosonde and its fix: $(cat "$work/check.out")"
chown ionosonde:ionosonde /var/www/html/ftes

echo "-- the guide's way without systemd, as written: the first run by hand, then cron"
packages() { dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 == "ii" {print $2}' | sort; }
packages >"$work/packages.before"
# The log as a new station has none: the first run makes it, as ionosonde (one root made here
# would be root's, which a run as ionosonde cannot add to).
rm -f /var/lib/ftes-charts/ftes-charts.log
status=0
(cd "$work" && bash -e cron.sh </dev/null) >"$work/cron.out" 2>&1 || status=$?
added_packages=$(packages | comm -13 "$work/packages.before" - | tr '\n' ' ')
[ "${status:-0}" = 0 ] || fail "the guide's way without systemd failed: $(tail -n 20 "$work/cron.out")"
grep -q ': exit status 0 (every chart published)' /var/lib/ftes-charts/ftes-charts.log ||
    fail "the first run by hand left no report in the log: $(cat /var/lib/ftes-charts/ftes-charts.log; tail -n 20 "$work/cron.out")"
grep -qF "ok       /etc/cron.d/ftes-charts line 11 starts ftes-charts --manifest --station \"$name\" --log /var/lib/ftes-charts/ftes-charts.log" "$work/cron.out" &&
    grep -qx 'no problem found' "$work/cron.out" ||
    fail "--check does not see the cron line as the guide says: $(cat "$work/cron.out")"
[ -x /usr/sbin/cron ] || fail "the guide's apt-get line left no cron"
# The line as cron runs it, with /bin/sh as ionosonde; its run's report in the log.
cron_line=$(grep -v '^#' /etc/cron.d/ftes-charts | grep .)
rm -f /var/lib/ftes-charts/ftes-charts.log
runuser -u ionosonde -- sh -c "$(echo "$cron_line" | sed -E 's/^([^ ]+ +){6}//')" ||
    fail "the cron line failed: $cron_line"
grep -q ': exit status 0 (every chart published)' /var/lib/ftes-charts/ftes-charts.log ||
    fail "the cron line's run left no report in its log"
# The name without its quotes: --check names the line, and the run's reason reaches the log.
sed -i "s/\"$name\"/$name/" /etc/cron.d/ftes-charts
status=0
(cd /srv/ionosonde && ftes-charts --check) >"$work/check.out" 2>&1 || status=$?
[ "$status" = 1 ] && grep -q "^PROBLEM  /etc/cron.d/ftes-charts line 11: the run it starts would stop at once: unknown option 'Monte'" "$work/check.out" ||
    fail "--check does not name the cron line that would fail ($status): $(cat "$work/check.out")"
runuser -u ionosonde -- sh -c "$(grep -v '^#' /etc/cron.d/ftes-charts | grep . | sed -E 's/^([^ ]+ +){6}//')" 2>/dev/null &&
    fail "the line without quotes ran"
grep -q "unknown option 'Monte'" /var/lib/ftes-charts/ftes-charts.log ||
    fail "the usage error of the cron line is not in its log: $(cat /var/lib/ftes-charts/ftes-charts.log)"
rm -f /etc/cron.d/ftes-charts

echo "-- the live cron example's line, as ionosonde; then with the package removed"
line=$(grep -v '^#' /usr/share/ftes-charts/examples/ftes-charts-live.cron | grep .)
user=$(echo "$line" | awk '{print $6}')
command=$(echo "$line" | sed -E 's/^([^ ]+ +){6}//')
[ "$user" = ionosonde ] || fail "the cron line runs as '$user'"
runuser -u "$user" -- sh -c "$command" || fail "the cron line failed: $command"
grep -q ': exit status 0 (every chart published)' /var/lib/ftes-charts/ftes-charts.log ||
    fail "the cron line's run left no report in its log"
dpkg -r ftes-charts >/dev/null
out=$(runuser -u "$user" -- sh -c "$command" 2>&1) && fail "the cron line ran without the program"
[ -z "$out" ] || fail "the cron line without the program says: $out"

echo "-- the manual's STATION SET-UP, as written, on a fresh station"
dpkg -P ftes-charts >/dev/null
rm -rf /srv/ionosonde /var/www/html/ftes
dpkg -i "$deb" >/dev/null
(cd "$work" && bash -e manual.sh </dev/null) >"$work/manual.out" 2>&1 ||
    fail "the manual's commands failed: $(tail -n 20 "$work/manual.out")"
station_works "manual" "$work/manual.out"
echo "docs as written: the guide's install and set-up and the manual's set-up each end with"
echo "--check as ionosonde finding no problem, six charts published under the station's name and"
echo "the archive on the web"
