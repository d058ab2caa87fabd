#!/usr/bin/env bash
# The program's link code against two virtual printers under Wine: command exchanges over
# the network (SNMP tunnel) and local channels, the ready wait on a busy and a ready
# printer, the printer's job list, and a printer that stops answering.
# Usage: run_link_check.sh <program folder> <link_check.exe> <work folder> <lx9sim>
set -uo pipefail
program=$1 check=$2 work=$3
export LX9SIM=$4
variant=link
source "$(dirname "$0")/case_setup.sh"
cp "$check" "$folder/"
wine_prefix_init || exit 1
lx9_install "$folder" --speed 50 >"$work/link.install.log" 2>&1 || fail "printer installation"
run() { (cd "$folder" && timeout 120 "$WINE_BIN" ./link_check.exe "$@"); }

run exchange "Calder LX9 Network" 4 || fail "network printer"
grep -q '"event":"snmp".*"ok":true' "$LX9_WORK/net.log" || fail "no SNMP request reached the network printer"
run exchange "Calder LX9 Local" 0x10010003 || fail "local printer"
grep -q '"event":"command".*"source":"link"' "$LX9_WORK/local.log" || fail "no command reached the local printer"

lx9_switch local "busy 30000" || fail "cannot make the printer busy"
run ready "Calder LX9 Local" 0 || fail "busy printer reported ready"
# Ready after 7 s: the third question, about 10 s after the first, finds it ready.
lx9_switch local "busy 7000" || fail "cannot make the printer busy"
run ready "Calder LX9 Local" 1 || fail "a printer ready after 7 s was reported not ready"

# The job list as the spooler gives it (Wine's spooler cannot list jobs).
run queue "Calder LX9 Local" || fail "job listing"

lx9_switch net "fault silent on" || fail "cannot silence the printer"
run silent "Calder LX9 Network" || fail "silent printer"
echo "PASS link checks"
