#!/usr/bin/env bash
# End-to-end check of the printer side under Wine: two virtual printers, the printer
# installation, raw documents through the spooler ports, GDI printing, and QLAPI.DLL over
# both channel kinds, including a silent printer. Exits nonzero on any failure and ends
# every process it started.
#
# Environment (all optional): E2E_WORK (work folder; default a new one under /tmp),
# LX9SIM (built lx9sim), QLAPI_BUILD (folder holding QLAPI.DLL and qlapi_e2e.exe),
# WINE (loader; default wine64), KEEP_WORK=1 (leave the work folder).
set -uo pipefail

repo=$(cd "$(dirname "$0")/../../.." && pwd)
work=${E2E_WORK:-$(mktemp -d /tmp/qlapi-e2e.XXXXXX)}
mkdir -p "$work"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ -z "${WINE:-}" ]; then
    if [ -x /usr/lib/wine/wine64 ]; then WINE=/usr/lib/wine/wine64; export WINELOADER=$WINE
    elif command -v wine64 >/dev/null; then WINE=wine64
    else WINE=wine; fi
fi
export WINE

cleanup() {
    local rc=$?
    declare -F lx9_stop >/dev/null && lx9_stop
    timeout 30 wineserver -k 2>/dev/null
    if [ "${KEEP_WORK:-0}" != 1 ] && [ -z "${E2E_WORK:-}" ]; then rm -rf "$work"; fi
    exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() { echo "E2E FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }

# Builds.
if [ -z "${LX9SIM:-}" ]; then
    step "building lx9sim"
    cmake -S "$repo/printer/sim" -B "$work/build-sim" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || fail "configure lx9sim"
    ninja -C "$work/build-sim" -j2 lx9sim >/dev/null || fail "build lx9sim"
    LX9SIM="$work/build-sim/lx9sim"
fi
if [ -z "${QLAPI_BUILD:-}" ]; then
    step "building QLAPI.DLL and qlapi_e2e.exe"
    cmake -S "$repo/printer/qlapi" -B "$work/build-qlapi" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" >/dev/null || fail "configure QLAPI"
    ninja -C "$work/build-qlapi" -j2 >/dev/null || fail "build QLAPI"
    QLAPI_BUILD="$work/build-qlapi"
fi

# Wine prefix: in a test lane (cmake/WineLanes.cmake), a fresh copy of the lanes' template
# on the lane's display; otherwise made here.
if [ -n "${TRELWICK_LANES:-}" ] && [ -n "${CTEST_RESOURCE_GROUP_0_LANES:-}" ] && [ ! -f "$WINEPREFIX/system.reg" ]; then
    lane=${CTEST_RESOURCE_GROUP_0_LANES#id:}
    lane=$TRELWICK_LANES/${lane%%,*}
    cp -a "$TRELWICK_LANES/template" "$WINEPREFIX" || fail "copying the lanes' prefix template"
    export DISPLAY=":$(cat "$lane/display")"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    step "creating the Wine prefix"
    timeout 300 xvfb-run -a "$WINE" wineboot --init >/dev/null 2>&1 || fail "wineboot"
    timeout 120 wineserver -w
    timeout 60 "$WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
fi

# Two virtual printers on free ports.
export TRELWICK_ROOT=$repo LX9SIM LX9_WORK=$work
source "$repo/tools/lx9-env.sh"
port_of() { lx9_port "$@"; }
# The page check renders with Ghostscript, which the test command installs: without it
# the check fails rather than passing unchecked.
command -v gs >/dev/null || fail "Ghostscript (gs) is not installed: tools/setup.sh runtime"
lx9_start net --speed 100 --render-dir "$work/render" || fail "lx9sim net did not start"
lx9_start local --speed 100 || fail "lx9sim local did not start"
net_ports="$(port_of net raw),$(port_of net snmp),$(port_of net link)"
local_ports="$(port_of local raw),$(port_of local link)"
step "printers: network $net_ports, local $local_ports"

export OFFICE_PORT_COMMAND="|cat >$work/office.out" QLAPI_DLL="$QLAPI_BUILD/QLAPI.DLL"
step "installing the printers"
"$repo/tools/install-printers.sh" "$work/program" "$LX9SIM" "$net_ports" "$local_ports" || fail "install-printers.sh"
step "installing again (must change nothing)"
"$repo/tools/install-printers.sh" "$work/program" "$LX9SIM" "$net_ports" "$local_ports" >"$work/install2.out" \
    || fail "second install-printers.sh"
grep -q 'already on LX9NET:' "$work/install2.out" || fail "second installation replaced the printers"
cp "$QLAPI_BUILD/qlapi_e2e.exe" "$work/program/"

step "spooling, printing and link checks"
(cd "$work/program" && timeout 180 xvfb-run -a "$WINE" ./qlapi_e2e.exe check \
    "Calder LX9 Network" "Calder LX9 Local" "Office Laser") | tee "$work/check.out"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "qlapi_e2e check"

# Every spooled document arrived byte for byte at its printer.
while IFS='|' read -r printer hex; do
    log=$work/net.log
    [ "$printer" = "Calder LX9 Local" ] && log=$work/local.log
    grep -q "\"event\":\"raw\".*\"hex\":\"$hex\"" "$log" || fail "$printer did not receive $hex"
    echo "ok   $printer received the raw document byte for byte"
done < <(sed -n 's/^SPOOLED //p' "$work/check.out" | tr -d '\r')
grep -q '"event":"postscript".*"title":"TRLW GDI Test"' "$work/net.log" || fail "GDI page did not reach the network printer"
echo "ok   GDI page arrived as PostScript"
grep -q '"event":"snmp".*"ok":true' "$work/net.log" || fail "no SNMP request reached the network printer"
grep -q '"event":"raw"' "$work/local.log" || fail "local printer got no raw data"
for _ in $(seq 300); do grep -q '"event":"render"' "$work/net.log" && break; sleep 0.2; done
grep -q '"event":"render".*"ok":true' "$work/net.log" || fail "PostScript page was not rendered: $(grep '"event":"render"' "$work/net.log")"
echo "ok   PostScript page rendered: $(ls "$work"/render/*.png)"

step "silent printers"
control() {  # log name, command line
    local port answer
    port=$(port_of "$1" control)
    exec 3<>"/dev/tcp/127.0.0.1/$port" || fail "control port of $1"
    echo "$2" >&3
    read -r -t 5 answer <&3
    exec 3<&-
    [ "$answer" = ok ] || fail "control '$2' answered '$answer'"
}
control net "fault silent on"
control local "fault silent on"
(cd "$work/program" && timeout 120 "$WINE" ./qlapi_e2e.exe silent "Calder LX9 Network") || fail "silent network printer"
(cd "$work/program" && timeout 120 "$WINE" ./qlapi_e2e.exe silent "Calder LX9 Local") || fail "silent local printer"
control net "fault silent off"
control local "fault silent off"

echo "E2E PASSED"
