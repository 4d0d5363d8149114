# SPDX-License-Identifier: MIT
"""Wine for the host-side Windows tests: where its programs are, and a fresh prefix of a test's
own, in a UTF-8 locale whatever the machine's, so that no test changes another's."""
import os
import shutil
import subprocess
import sys


def programmi():
    """wine and wineserver; exit 77 (skipped) when Wine is not installed."""
    wine = next((w for w in ("/usr/lib/wine/wine64", shutil.which("wine64") or "",
                             shutil.which("wine") or "") if w and os.path.exists(w)), None)
    if wine is None:
        print("Wine is not installed")
        sys.exit(77)
    return wine, shutil.which("wineserver") or "/usr/lib/wine/wineserver"


def prefisso_nuovo(wine, cartella, **altre):
    """The environment of a fresh Wine prefix in cartella/prefix, made ready."""
    env = dict(os.environ, WINEPREFIX=os.path.join(cartella, "prefix"), WINEDEBUG="-all",
               LANG="C.UTF-8", LC_ALL="C.UTF-8", **altre)
    subprocess.run([wine, "wineboot", "-i"], env=env, capture_output=True, check=True)
    return env


def server_fermo(wine, wineserver, env):
    """One wineserver for the prefix of env until the test kills it (wineserver -k), its own
    processes (services, the desktop) started with no output of the test's open. A server left
    to end by itself a few seconds after a program can drop the connection of the next program
    ("recvmsg: Connection reset by peer"), which would end that program with nothing on stdout."""
    subprocess.run([wineserver, "-k"], env=env, capture_output=True)
    subprocess.run([wineserver, "-p"], env=env, check=True)
    subprocess.run([wine, "cmd", "/c", "exit"], env=env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
