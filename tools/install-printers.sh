#!/usr/bin/env bash
# Installs the Calder LX9 printers into an initialised Wine prefix ($WINEPREFIX):
# driver "ZELKA Calder LX9" (Wine's PostScript driver with tools/printers/calder_lx9.ppd),
# "Calder LX9 Network" on port LX9NET:, "Calder LX9 Local" on port LX9USB:, the printer
# "Office Laser" of another driver, the port commands that pipe raw documents into
# lx9forward (or "lx9sim forward"), the driver list key, and QLAPI.ini beside the program. Idempotent.
#
# usage: install-printers.sh PROGRAM_DIR LX9SIM NET_RAW,NET_SNMP,NET_LINK LOCAL_RAW,LOCAL_LINK [--extra NAME,PORT,COMMAND]...
#        (--extra: further Calder LX9 printers, as the benchmarks use; their QLAPI.ini lines are the caller's)
#
# Environment: WINEPREFIX (required), WINE (loader; default: wine64), QLAPI_DLL (copied into
# PROGRAM_DIR when set), QSSET32_DLL (copied into the driver's folder when set), INSTALL_PRINTERS_EXE (prebuilt install_printers.exe; otherwise it is
# built here with x86_64-w64-mingw32-g++), OFFICE_PORT_COMMAND (default "|cat >/dev/null").
set -euo pipefail

usage() { sed -n '2,13p' "$0" >&2; exit 2; }
[ $# -ge 4 ] || usage
: "${WINEPREFIX:?WINEPREFIX must name an initialised Wine prefix}"
[ -f "$WINEPREFIX/system.reg" ] || { echo "install-printers: $WINEPREFIX is not initialised (run wineboot --init)" >&2; exit 2; }

program_dir=$1
lx9sim=$(realpath "$2")
IFS=, read -r net_raw net_snmp net_link <<<"$3"
IFS=, read -r local_raw local_link <<<"$4"
for port in "$net_raw" "$net_snmp" "$net_link" "$local_raw" "$local_link"; do
    [[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -gt 0 ] && [ "$port" -lt 65536 ] || { echo "install-printers: bad port '$port'" >&2; usage; }
done
[ -x "$lx9sim" ] || { echo "install-printers: $lx9sim is not executable" >&2; exit 2; }

export WINEDEBUG=${WINEDEBUG:--all}
if [ -z "${WINE:-}" ]; then
    if [ -x /usr/lib/wine/wine64 ]; then WINE=/usr/lib/wine/wine64; export WINELOADER=${WINELOADER:-$WINE}
    elif command -v wine64 >/dev/null; then WINE=wine64
    else WINE=wine; fi
fi

# The port command: lx9forward beside lx9sim (a small unsanitized program, so that each
# raw document costs the spooler little), or lx9sim's own forward mode.
forward="$(dirname "$lx9sim")/lx9forward"
[ -x "$forward" ] || forward="$lx9sim forward"

here=$(cd "$(dirname "$0")" && pwd)
tools_dir="$WINEPREFIX/drive_c/trelwick-tools"
mkdir -p "$tools_dir" "$program_dir"
cp "$here/printers/calder_lx9.ppd" "$here/printers/office_laser.ppd" "$tools_dir/"

exe="$tools_dir/install_printers.exe"
if [ -n "${INSTALL_PRINTERS_EXE:-}" ]; then
    cp "$INSTALL_PRINTERS_EXE" "$exe"
elif [ ! -f "$exe" ] || [ "$here/printers/install_printers.cpp" -nt "$exe" ]; then
    x86_64-w64-mingw32-g++ -std=c++20 -O2 -Wall -Wextra -static -static-libgcc -static-libstdc++ \
        -o "$exe" "$here/printers/install_printers.cpp" -lwinspool -ladvapi32
fi

timeout 120 "$WINE" 'C:\trelwick-tools\install_printers.exe' \
    --ppd 'C:\trelwick-tools\calder_lx9.ppd' \
    --office-ppd 'C:\trelwick-tools\office_laser.ppd' \
    --net-command "|$forward 127.0.0.1:$net_raw" \
    --local-command "|$forward 127.0.0.1:$local_raw" \
    --office-command "${OFFICE_PORT_COMMAND:-|cat >/dev/null}" "${@:5}"

printf '[Ports]\r\nLX9NET:=network 127.0.0.1 %s %s\r\nLX9USB:=local 127.0.0.1 %s\r\n[Options]\r\nConnectTimeoutMs=2000\r\nAnswerTimeoutMs=3000\r\n' \
    "$net_snmp" "$net_link" "$local_link" >"$program_dir/QLAPI.ini"
if [ -n "${QLAPI_DLL:-}" ]; then cp "$QLAPI_DLL" "$program_dir/QLAPI.DLL"; fi
# The driver-settings library lives in the printer driver's folder, where the program
# looks for it.
if [ -n "${QSSET32_DLL:-}" ]; then
    driver_dir="$WINEPREFIX/drive_c/windows/system32/spool/drivers/x64/3"
    mkdir -p "$driver_dir"
    cp "$QSSET32_DLL" "$driver_dir/QSSET32.DLL"
    echo "install-printers: QSSET32.DLL placed in the driver folder"
fi
echo "install-printers: QLAPI.ini written to $program_dir"
