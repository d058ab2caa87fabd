#!/usr/bin/env bash
# The setup program under Wine with files in use, as a silent upgrade meets a scheduled
# Trelwick2c.exe: nothing is reported done that is not.
#  1. Install with the training libraries; then an older Trelwick2c.exe (the installed one,
#     made to differ) runs, and another program has the training QLAPI.DLL loaded.
#  2. Install again, silently, without the training libraries: exit code 3010. Setup.log
#     says that Trelwick2c.exe is replaced and the training QLAPI.DLL removed when Windows
#     restarts (not "Removed"); the new Trelwick2c.exe waits beside the running one, both
#     operations are left to the restart, QLAPI.DLL keeps its record (it never becomes
#     the user's), and everything else is done.
#  3. The programs end and Windows restarts: the new Trelwick2c.exe is in place, the
#     training library gone.
#  4. Trelwick2c.exe runs again during a silent uninstall: 3010, everything else and the
#     Add/Remove Programs entry gone at once; after the restart nothing is left.
# Usage: run_installer_in_use.sh <setup.exe> <program folder> <installer_hold.exe> <work folder> <version>
set -uo pipefail
setup=$1 program=$2 installer_hold=$3 work=$4 version=$5
here=$(cd "$(dirname "$0")" && pwd)
case_name="installer in use" root="$work/installer-in-use"
source "$here/installer_common.sh"
logged() { tr -d '\r' <"$target/Setup.log" | grep -Fx -- "$1" >/dev/null; }

# 1.
target="$root/Trelwick2"
win_target=$(winpath "$target")
run 300 "$(winpath "$setup")" /S /TRAINING "/D=$win_target"
[ "$code" = 0 ] || fail "the installation ended with $code"
printf 'an older build' >>"$target/Trelwick2c.exe"
cp "$target/Trelwick2c.exe" "$root/older-Trelwick2c.exe"
hold "$target/Trelwick2c.exe"
hold "$target/QLAPI.DLL"
record=$(reg_value "$setup_key" "Placed QLAPI.DLL")
[ -n "$record" ] || fail "no record of the training QLAPI.DLL"

# 2.
run 300 "$(winpath "$setup")" /S "/D=$win_target"
[ "$code" = 3010 ] || fail "the installation over files in use ended with $code, not 3010: $(cat "$target/Setup.log")"
logged "$win_target\\Trelwick2c.exe is in use: the new one takes its place when Windows restarts." \
  || fail "Setup.log does not say that Trelwick2c.exe is replaced at the restart: $(cat "$target/Setup.log")"
logged "The training QLAPI.DLL of the previous installation is in use: it is removed when Windows restarts." \
  || fail "Setup.log does not say that QLAPI.DLL is removed at the restart: $(cat "$target/Setup.log")"
! grep -q "Removed the training QLAPI.DLL" "$target/Setup.log" || fail "Setup.log says that QLAPI.DLL was removed"
logged "Removed the training QSSET32.DLL of the previous installation." || fail "Setup.log does not say that QSSET32.DLL was removed"
logged "Installed; Windows must restart to finish (the files in use are replaced then). Exit code 3010." \
  || fail "Setup.log does not end with the restart: $(tail -2 "$target/Setup.log")"
cmp -s "$root/older-Trelwick2c.exe" "$target/Trelwick2c.exe" || fail "the running Trelwick2c.exe changed"
cmp -s "$program/Trelwick2c.exe" "$target/Trelwick2c.exe.pending" || fail "the new Trelwick2c.exe does not wait beside it"
cmp -s "$program/Trelwick2.exe" "$target/Trelwick2.exe" || fail "Trelwick2.exe was not replaced"
[ -f "$target/QLAPI.DLL" ] && [ ! -e "$target/QSSET32.DLL" ] && [ ! -e "$target/QLAPI.ini" ] \
  || fail "the training files: $(listing "$target")"
[ "$(reg_value "$setup_key" "Placed QLAPI.DLL")" = "$record" ] || fail "the training QLAPI.DLL lost its record"
pending_pair "$win_target\\Trelwick2c.exe.pending" "$win_target\\Trelwick2c.exe" \
  || fail "the replacement of Trelwick2c.exe is not left to the restart: $(pending_pairs)"
pending_removal "$win_target\\QLAPI.DLL" || fail "the removal of QLAPI.DLL is not left to the restart: $(pending_pairs)"
[ "$(reg_value "$setup_key" DisplayVersion)" = "$version" ] || fail "the entry's version"
ok "installed over a running Trelwick2c.exe and a loaded QLAPI.DLL: 3010, both left to the restart, Setup.log says so"

# 3.
release_all
restart_windows
cmp -s "$program/Trelwick2c.exe" "$target/Trelwick2c.exe" || fail "the new Trelwick2c.exe is not in place after the restart"
[ ! -e "$target/Trelwick2c.exe.pending" ] && [ ! -e "$target/QLAPI.DLL" ] || fail "after the restart: $(listing "$target")"
ok "after the restart: the new Trelwick2c.exe in place, the training QLAPI.DLL gone"

# 4.
hold "$target/Trelwick2c.exe"
uninstall_setup "$target"
[ "$code" = 3010 ] || fail "the uninstall with Trelwick2c.exe running ended with $code, not 3010"
[ "$(listing "$target")" = "./Trelwick2c.exe " ] || fail "left besides the running Trelwick2c.exe: $(listing "$target")"
! key_exists "$setup_key" || fail "the Add/Remove Programs entry is left"
pending_removal "$win_target\\Trelwick2c.exe" || fail "the removal of Trelwick2c.exe is not left to the restart: $(pending_pairs)"
release_all
restart_windows
[ ! -e "$target" ] || fail "left after the restart: $(listing "$target")"
check_nothing_left
ok "uninstalled with Trelwick2c.exe running: 3010, the rest gone at once, nothing left after the restart"
echo "PASS installer in use"
