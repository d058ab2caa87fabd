#!/usr/bin/env bash
# The installer under Wine, silently, as an administrator would use it:
#  1. install with the training libraries into a folder that already holds a QLAPI.DLL of
#     its own, and check the files, the Start-menu entry and the Add/Remove Programs entry;
#  2. start the installed program in review mode and see its main window;
#  3. uninstall, and check that nothing it installed is left while the library that was
#     there before, the user's custom paper file and settings stay;
#  4. install again and uninstall with /PURGE: the user's settings and files go too.
# Usage: run_installer.sh <setup.exe> <program folder> <driver.exe> <work folder> <version>
set -uo pipefail
setup=$1 program=$2 driver=$3 work=$4 version=$5
here=$(cd "$(dirname "$0")" && pwd)
export TRELWICK_ROOT=${TRELWICK_ROOT:-$(cd "$here/../.." && pwd)}
source "$TRELWICK_ROOT/tools/wine-env.sh"
# Shortcuts must not turn into menu entries of the Linux desktop.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

fail() { echo "FAIL installer: $*"; exit 1; }
ok() { echo "ok   $*"; }
wine_run() { timeout "$1" "$WINE_BIN" "${@:2}"; }

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZELKA Trelwick 2'
settings_key='HKCU\SoftWare\ZELKA Trelwick 2'
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZELKA Trelwick 2"
root="$work/installer"
# /D= takes the rest of the command line unquoted, so the folder has no blank in it.
case $root in *' '*) fail "the work folder has a blank: $root" ;; esac
rm -rf "$root"
mkdir -p "$root"

wine_prefix_init
# The other tests' per-user settings and log in this prefix are put back afterwards.
saved_settings="$root/settings.reg"
wine_run 60 reg export "$settings_key" "$(winpath "$saved_settings")" >/dev/null 2>&1 || rm -f "$saved_settings"
restore() {
  timeout 20 "$WINE_BIN" taskkill /f /im Trelwick2.exe >/dev/null 2>&1
  wine_run 60 reg delete "$settings_key" /f >/dev/null 2>&1
  [ -f "$saved_settings" ] && wine_run 60 reg import "$(winpath "$saved_settings")" >/dev/null 2>&1
}
trap restore EXIT

reg_value() {  # key name -> value (empty when missing)
  wine_run 60 reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v n="$2" '$1 == n { sub(/^[ \t]*[^ \t]+[ \t]+[^ \t]+[ \t]+/, ""); print; exit }'
}
key_exists() { wine_run 60 reg query "$1" >/dev/null 2>&1; }
settings=$program/Settings
source "$TRELWICK_ROOT/tools/catalog-text.sh"
# The silent uninstaller hands over to a copy of itself and returns at once: wait for the
# copy to finish, seen as its uninstall key gone and its own file removed.
uninstall() {  # folder [switches]
  wine_run 120 "$(winpath "$1/Uninstall.exe")" /S "${@:2}" || fail "the uninstaller failed"
  local tries
  for ((tries = 0; tries < 120; tries++)); do
    [ ! -e "$1/Uninstall.exe" ] && ! key_exists "$uninstall_key" && return 0
    sleep 0.5
  done
  fail "the uninstaller did not finish within 60 s"
}

# A run that failed part way may have left its installation: remove it first.
if key_exists "$uninstall_key"; then
  previous=$(reg_value "$uninstall_key" InstallLocation)
  wine_run 120 "$previous\\Uninstall.exe" /S _?="$previous" >/dev/null 2>&1
  wine_run 60 reg delete "$uninstall_key" /f >/dev/null 2>&1
  rm -rf "$start_menu"
fi

# 1. Install, with the training libraries, where a QLAPI.DLL already is.
target="$root/Trelwick2"
mkdir -p "$target"
printf 'the workstation'"'"'s own library' >"$target/QLAPI.DLL"
wine_run 120 "$setup" /S /TRAINING "/D=$(winpath "$target")" || fail "the installer failed"

for file in Trelwick2.exe Trelwick2c.exe Uninstall.exe QSSET32.DLL; do
  [ -f "$target/$file" ] || fail "$file was not installed"
done
# QLAPI.ini belongs to the training QLAPI.DLL, which was not installed.
[ ! -e "$target/QLAPI.ini" ] || fail "QLAPI.ini installed without its library"
[ -f "$program/Sample.bmp" ] && { cmp -s "$program/Sample.bmp" "$target/Sample.bmp" || fail "Sample.bmp differs"; }
for folder in Settings Manual; do
  diff -r "$program/$folder" "$target/$folder" >/dev/null || fail "$folder differs from the program folder"
done
cmp -s "$program/Trelwick2.exe" "$target/Trelwick2.exe" || fail "Trelwick2.exe differs"
[ "$(cat "$target/QLAPI.DLL")" = "the workstation's own library" ] || fail "the existing QLAPI.DLL was replaced"
ok "program, Settings, Manual, Sample.bmp and QSSET32.DLL installed; the QLAPI.DLL already there kept"

[ -f "$start_menu/Trelwick 2.lnk" ] || fail "no Start-menu entry"
expect_value() {  # name expected
  local got
  got=$(reg_value "$uninstall_key" "$1")
  [ "$got" = "$2" ] || fail "uninstall entry $1 is '$got', not '$2'"
}
expect_value DisplayName "Trelwick 2"
expect_value DisplayVersion "$version"
expect_value Publisher ZELKA
expect_value InstallLocation "$(winpath "$target")"
expect_value UninstallString "\"$(winpath "$target")\\Uninstall.exe\""
ok "Start-menu entry and Add/Remove Programs entry (version $version, publisher ZELKA)"

# 2. The installed program, in review mode.
printf 'Ope=U\r\n' >"$target/Settings/Setting_Launch.ini"
wine_run 120 "$driver" starts-and-closes "$(winpath "$target/Trelwick2.exe")" \
  "caption=$(text_of 0)" "text900=$(text_of 900)" review=1 || fail "the installed program did not run"
ok "the installed program showed its main window in review mode"

# 3. Uninstall, keeping what is the user's.
printf '[Custom]\r\n' >"$target/Mine.CPX"
wine_run 60 reg add "$settings_key\\Calder LX9" /v InstallerCheck /t REG_SZ /d kept /f >/dev/null 2>&1
uninstall "$target"
left=$(cd "$target" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./Mine.CPX ./QLAPI.DLL " ] || fail "left in the folder: $left"
[ ! -e "$start_menu" ] || fail "the Start-menu folder is left: $(ls "$start_menu")"
[ "$(reg_value "$settings_key\\Calder LX9" InstallerCheck)" = kept ] || fail "the user's settings were removed"
ok "uninstalled: nothing installed is left; the library that was there, the custom file and the settings stay"

# 4. Again without the training libraries, uninstalled with /PURGE.
target2="$root/Trelwick2-purge"
wine_run 120 "$setup" /S "/D=$(winpath "$target2")" || fail "the second installation failed"
[ ! -e "$target2/QLAPI.DLL" ] && [ ! -e "$target2/QSSET32.DLL" ] || fail "training libraries installed without being chosen"
printf '[Custom]\r\n' >"$target2/Mine.CPX"
uninstall "$target2" /PURGE
[ ! -e "$target2" ] || fail "left after /PURGE: $(cd "$target2" && find . -mindepth 1 | tr '\n' ' ')"
! key_exists "$settings_key" || fail "the user's settings are left after /PURGE"
[ ! -e "$start_menu" ] || fail "the Start-menu folder is left after /PURGE"
ok "/PURGE removed the user's settings and custom file as well"
exit 0
