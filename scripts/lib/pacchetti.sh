# SPDX-License-Identifier: MIT
# Installs the Debian packages the project needs when they are missing: with apt-get as root, or
# through sudo; otherwise it prints the command to run. Only what is asked for is installed (no
# recommended packages), and a unit that a newly installed package would enable or start
# (Prometheus, node_exporter, systemd's own getty and remote-fs.target) is left neither enabled
# nor running: the tests start what they need themselves, on loopback. Nothing that was on the
# machine before is changed.
# Usage: ensure_packages pkg...
ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
            as_root=(sudo)
        else
            echo "missing packages: ${missing[*]}" >&2
            echo "install them with: sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
            return 1
        fi
    fi
    echo "installing ${#missing[@]} missing Debian packages (with what they depend on; a few minutes): ${missing[*]}" >&2
    # Packages installed now start no service: a policy of our own, only while we install, and
    # only where the machine has none.
    local policy=/usr/sbin/policy-rc.d ours=""
    if [ ! -e "$policy" ]; then
        "${as_root[@]}" sh -c "printf '#!/bin/sh\nexit 101\n' >'$policy' && chmod 755 '$policy'"
        ours=yes
    fi
    # The units enabled before: every link in systemd's folders of the machine's own (a unit
    # is enabled by such a link, whether systemd runs or not).
    local links="/etc/systemd/system /etc/systemd/user" before
    before=$(find $links -type l 2>/dev/null | sort || true)
    local status=0
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive sh -c \
        "apt-get update -qq && apt-get install -y -qq --no-install-recommends ${missing[*]}" >/dev/null ||
        status=$?
    [ -n "$ours" ] && "${as_root[@]}" rm -f "$policy"
    # What the new packages enabled (systemd itself enables getty@tty1 and remote-fs.target,
    # node_exporter its service), this script enabled: each link it made is removed again (a
    # unit masked, a link to /dev/null, stays masked).
    local link
    while IFS= read -r link; do
        if [ -n "$link" ] && [ "$(readlink "$link")" != /dev/null ]; then
            "${as_root[@]}" rm -f "$link"
        fi
    done < <(comm -13 <(printf '%s\n' "$before") <(find $links -type l 2>/dev/null | sort || true))
    [ "$status" = 0 ] || return "$status"
    echo "installed" >&2
}

BUILD_PACKAGES=(g++ cmake make libgif-dev libstb-dev scdoc groff-base)
