#!/usr/bin/env bash
# End-to-end check of QSSET32.DLL with the program's driver code under Wine: puts the
# library into the driver folder of "Calder LX9 Local" (installing the printers with
# tools/install-printers.sh when the prefix has none yet), then runs
# driver_settings_check.exe on the printer.
#
# usage: driver_settings_check.sh DRIVER_SETTINGS_CHECK_EXE QSSET32_DLL SETTINGS_FOLDER
# Environment: TRELWICK_ROOT (default: this checkout), WINEPREFIX (see tools/wine-env.sh),
# QSSET_CHECK_PRINTER (default "Calder LX9 Local").
set -euo pipefail

[ $# -eq 3 ] || { sed -n '2,10p' "$0" >&2; exit 2; }
check=$(realpath "$1")
library=$(realpath "$2")
settings=$(realpath "$3")
printer=${QSSET_CHECK_PRINTER:-Calder LX9 Local}
TRELWICK_ROOT=${TRELWICK_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
export TRELWICK_ROOT
# shellcheck source=../../tools/wine-env.sh
source "$TRELWICK_ROOT/tools/wine-env.sh"
wine_prefix_init || exit 1

run() { timeout 60 "$WINE_BIN" "$@" | tr -d '\r'; }

if ! folder=$(run "$check" folder "$printer"); then
    # No such printer yet: install the project's printers. Their ports pipe raw documents
    # to the virtual printer; this check prints nothing, so a stand-in command will do
    # when no lx9sim is at hand (a later install with the real one replaces it).
    work=$(mktemp -d /tmp/trelwick-qsset.XXXXXX)
    trap 'rm -rf "$work"' EXIT
    sim=${LX9SIM:-}
    if [ -z "$sim" ]; then
        sim="$work/lx9sim"
        printf '#!/bin/sh\ncat >/dev/null\n' >"$sim"
        chmod +x "$sim"
    fi
    WINE="$WINE_BIN" bash "$TRELWICK_ROOT/tools/install-printers.sh" "$work/program" "$sim" 9100,9161,9170 9101,9171 >/dev/null
    folder=$(run "$check" folder "$printer")
fi

# The installation's step for the library: the driver's folder, beside the driver file.
unix_folder=$(timeout 60 "$WINE_BIN" winepath -u "$folder" 2>/dev/null | tr -d '\r')
[ -d "$unix_folder" ] || { echo "FAIL: driver folder $folder ($unix_folder) not found"; exit 1; }
cp "$library" "$unix_folder/QSSET32.DLL"
echo "QSSET32.DLL copied to $folder"

run "$check" check "$printer" "$(winpath "$settings")"
