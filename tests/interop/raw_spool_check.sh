#!/usr/bin/env bash
# The system's spooler under Wine against what the unit tests' fake spooler refuses: runs
# raw_spool_check.exe on the printer "Office Laser" of the project's prefix (installing
# the project's printers with tools/install-printers.sh when the prefix has none yet; its
# port throws the documents away).
#
# usage: raw_spool_check.sh RAW_SPOOL_CHECK_EXE
# Environment: TRELWICK_ROOT (default: this checkout), WINEPREFIX (see tools/wine-env.sh).
set -euo pipefail

[ $# -eq 1 ] || { sed -n '2,8p' "$0" >&2; exit 2; }
check=$(realpath "$1")
printer="Office Laser"
TRELWICK_ROOT=${TRELWICK_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
export TRELWICK_ROOT
# shellcheck source=../../tools/wine-env.sh
source "$TRELWICK_ROOT/tools/wine-env.sh"
wine_prefix_init || exit 1

run() { timeout 60 "$WINE_BIN" "$@" | tr -d '\r'; }

if ! output=$(run "$check" "$printer"); then
    if grep -q "FAIL: the printer opens" <<<"$output"; then
        # No printers yet: install the project's; this check prints to the office printer
        # only, so a stand-in command will do for the virtual printers' ports.
        work=$(mktemp -d /tmp/trelwick-raw-spool.XXXXXX)
        trap 'rm -rf "$work"' EXIT
        printf '#!/bin/sh\ncat >/dev/null\n' >"$work/lx9sim"
        chmod +x "$work/lx9sim"
        WINE="$WINE_BIN" bash "$TRELWICK_ROOT/tools/install-printers.sh" "$work/program" "$work/lx9sim" \
            9100,9161,9170 9101,9171 >/dev/null
        output=$(run "$check" "$printer") || true
    fi
fi
printf '%s\n' "$output"
grep -q '^PASS$' <<<"$output"
