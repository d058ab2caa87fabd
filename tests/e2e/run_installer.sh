#!/usr/bin/env bash
# The installer under Wine, silently, as an administrator would use it:
#  1. install with the training libraries into a folder that already holds a custom paper
#     file and a sample picture of the user's, and check the files, the Start-menu entry
#     and the Add/Remove Programs entry;
#  2. start the installed program in review mode and see its main window;
#  3. put the printer maker's QLAPI.DLL (built for 32 bits) and QSSET32.DLL of the
#     printer driver (the same) in place, and install again without the training
#     libraries and without uninstalling: the maker's library stays, the training copies
#     go, and Setup.log says that this 64-bit edition cannot use the 32-bit libraries;
#  4. uninstall, and check that nothing it installed is left while the maker's library,
#     the user's custom paper files, sample picture and settings stay;
#  5. install with the training libraries elsewhere, then into a folder that holds a
#     library of its own and a custom paper file from before, and uninstall that with
#     /PURGE: the user's settings, the program's log files, the maintenance history (and
#     its older file) and the custom paper file made since go; the library, the custom
#     paper file from before stay, and the log folder holds only the file of the user's
#     that was in it before.
# Usage: run_installer.sh <setup.exe> <program folder> <driver.exe> <work folder> <version>
set -uo pipefail
setup=$1 program=$2 driver=$3 work=$4 version=$5
here=$(cd "$(dirname "$0")" && pwd)
case_name=installer root="$work/installer"
source "$here/installer_common.sh"

settings_key='HKCU\SoftWare\ZELKA Trelwick 2'
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZELKA Trelwick 2"

# The other tests' per-user settings and log in this prefix are put back afterwards.
saved_settings="$root/settings.reg"
wine_run 60 reg export "$settings_key" "$(winpath "$saved_settings")" >/dev/null 2>&1 || rm -f "$saved_settings"
restore() {  # exit status
  timeout 20 "$WINE_BIN" taskkill /f /im Trelwick2.exe >/dev/null 2>&1
  installer_cleanup "$1"
  declare -F put_back_qsset >/dev/null && put_back_qsset
  declare -F put_back_log_folder >/dev/null && put_back_log_folder
  wine_run 60 reg delete "$settings_key" /f >/dev/null 2>&1
  [ -f "$saved_settings" ] && wine_run 60 reg import "$(winpath "$saved_settings")" >/dev/null 2>&1
}
trap 'restore $?' EXIT

image() {  # file machine: a library's headers for that machine type
  python3 "$here/make_image.py" "$1" --machine "$2" || fail "make_image.py $*"
}
logged() {  # folder text: whether the installation's Setup.log holds the line
  tr -d '\r' <"$1/Setup.log" | grep -Fx -- "$2" >/dev/null
}

settings=$program/Settings
source "$TRELWICK_ROOT/tools/catalog-text.sh"
# The silent uninstaller hands over to a copy of itself and returns at once: wait for the
# copy to finish, seen as its uninstall key gone and its own file removed.
uninstall() {  # folder [switches]
  wine_run 120 "$(winpath "$1/Uninstall.exe")" /S "${@:2}" || fail "the uninstaller failed"
  local tries
  for ((tries = 0; tries < 120; tries++)); do
    [ ! -e "$1/Uninstall.exe" ] && ! key_exists "$setup_key" && return 0
    sleep 0.5
  done
  fail "the uninstaller did not finish within 60 s"
}


# 1. Install, with the training libraries, into a folder with a custom paper file and a
# sample picture of the user's.
target="$root/Trelwick2"
mkdir -p "$target"
printf '[Custom]\r\n' >"$target/Before.CPX"
printf 'my own sample picture' >"$target/Sample.bmp"
wine_run 120 "$setup" /S /TRAINING "/D=$(winpath "$target")" || fail "the installer failed"

for file in Trelwick2.exe Trelwick2c.exe Uninstall.exe QLAPI.DLL QLAPI.ini QSSET32.DLL Setup.log; do
  [ -f "$target/$file" ] || fail "$file was not installed"
done
for folder in Settings Manual; do
  diff -r "$program/$folder" "$target/$folder" >/dev/null || fail "$folder differs from the program folder"
done
cmp -s "$program/Trelwick2.exe" "$target/Trelwick2.exe" || fail "Trelwick2.exe differs"
cmp -s "$program/QLAPI.DLL" "$target/QLAPI.DLL" || fail "QLAPI.DLL is not the training copy"
[ "$(cat "$target/Sample.bmp")" = "my own sample picture" ] || fail "the user's Sample.bmp was replaced"
logged "$target" "QLAPI.DLL in the program folder ($(winpath "$target")) is built for x64 (64-bit): Trelwick 2 can use it." \
  || fail "Setup.log does not say what QLAPI.DLL is built for: $(cat "$target/Setup.log")"
ok "program, Settings, Manual and the training libraries installed; the user's Sample.bmp kept"

[ -f "$start_menu/Trelwick 2.lnk" ] || fail "no Start-menu entry"
expect_value() {  # name expected
  local got
  got=$(reg_value "$setup_key" "$1")
  [ "$got" = "$2" ] || fail "uninstall entry $1 is '$got', not '$2'"
}
expect_value DisplayName "Trelwick 2"
expect_value DisplayVersion "$version"
expect_value Publisher ZELKA
expect_value InstallLocation "$(winpath "$target")"
expect_value UninstallString "\"$(winpath "$target")\\Uninstall.exe\""
expect_value DisplayIcon "$(winpath "$target")\\Trelwick2.exe"
expect_value NoModify 0x1
expect_value NoRepair 0x1
ok "Start-menu entry and Add/Remove Programs entry (version $version, publisher ZELKA, the program's icon, no Modify or Repair)"

# 2. The installed program, in review mode.
printf 'Ope=U\r\n' >"$target/Settings/Setting_Launch.ini"
review_texts=()  # what review mode shows, in its order
for id in 900 901 902 904 905 906; do review_texts+=("text$id=$(text_of $id)"); done
wine_run 120 "$driver" starts-and-closes "$(winpath "$target/Trelwick2.exe")" \
  "caption=$(text_of 0)" "${review_texts[@]}" review=1 || fail "the installed program did not run"
ok "the installed program showed its main window in review mode"

# 3. The maker's 32-bit libraries: QLAPI.DLL in place of the training copy, QSSET32.DLL in
# the printer driver's folder (the prefix's own is put back afterwards). Installed again
# over the installation, without the training libraries.
image "$target/QLAPI.DLL" x86
cp "$target/QLAPI.DLL" "$root/maker-QLAPI.DLL"
driver_dir="$WINEPREFIX/drive_c/windows/system32/spool/drivers/x64/3"
mkdir -p "$driver_dir"
[ -f "$driver_dir/QSSET32.DLL" ] && cp "$driver_dir/QSSET32.DLL" "$root/prefix-QSSET32.DLL"
put_back_qsset() {
  if [ -f "$root/prefix-QSSET32.DLL" ]; then cp "$root/prefix-QSSET32.DLL" "$driver_dir/QSSET32.DLL"; else rm -f "$driver_dir/QSSET32.DLL"; fi
}
image "$driver_dir/QSSET32.DLL" x86
wine_run 120 "$setup" /S "/D=$(winpath "$target")"; status=$?
put_back_qsset
[ $status = 0 ] || fail "the second installation failed"
cmp -s "$root/maker-QLAPI.DLL" "$target/QLAPI.DLL" || fail "the maker's QLAPI.DLL was replaced"
[ ! -e "$target/QSSET32.DLL" ] && [ ! -e "$target/QLAPI.ini" ] \
  || fail "the training copies of the first installation are left: $(ls "$target")"
logged "$target" "QLAPI.DLL in the program folder ($(winpath "$target")) is built for x86 (32-bit): this 64-bit edition of Trelwick 2 cannot use it." \
  || fail "Setup.log does not say that the 32-bit QLAPI.DLL cannot be used: $(cat "$target/Setup.log")"
logged "$target" "QSSET32.DLL of the printer driver (C:\\windows\\system32\\spool\\drivers\\x64\\3) is built for x86 (32-bit): this 64-bit edition of Trelwick 2 cannot use it." \
  || fail "Setup.log does not say that the 32-bit QSSET32.DLL cannot be used: $(cat "$target/Setup.log")"
grep -q "has no QLAPI.DLL it can use" "$target/Setup.log" || fail "Setup.log does not say that the printer cannot be reached"
ok "installed again: the maker's QLAPI.DLL kept, the training copies gone, Setup.log says the 32-bit libraries cannot be used"

# 4. Uninstall, keeping what is the user's.
printf '[Custom]\r\n' >"$target/Mine.CPX"
wine_run 60 reg add "$settings_key\\Calder LX9" /v InstallerCheck /t REG_SZ /d kept /f >/dev/null 2>&1
uninstall "$target"
left=$(listing "$target")
[ "$left" = "./Before.CPX ./Mine.CPX ./QLAPI.DLL ./Sample.bmp " ] || fail "left in the folder: $left"
cmp -s "$root/maker-QLAPI.DLL" "$target/QLAPI.DLL" || fail "the maker's QLAPI.DLL changed"
[ "$(cat "$target/Sample.bmp")" = "my own sample picture" ] || fail "the user's Sample.bmp changed"
[ ! -e "$start_menu" ] || fail "the Start-menu folder is left: $(ls "$start_menu")"
[ "$(reg_value "$settings_key\\Calder LX9" InstallerCheck)" = kept ] || fail "the user's settings were removed"
ok "uninstalled: nothing installed is left; the maker's library, the custom files, the sample picture and the settings stay"

# 5. With the training libraries into one folder, then into another that holds a library
# of its own; that one is uninstalled with /PURGE.
first="$root/Trelwick2-first"
wine_run 120 "$setup" /S /TRAINING "/D=$(winpath "$first")" || fail "the installation with the training libraries failed"
[ -f "$first/QLAPI.DLL" ] || fail "the training QLAPI.DLL was not installed"
target2="$root/Trelwick2-purge"
mkdir -p "$target2"
image "$target2/QLAPI.DLL" x64
cp "$target2/QLAPI.DLL" "$root/own-QLAPI.DLL"
printf '[Custom]\r\n' >"$target2/Old.CPX"
printf '[Custom]\r\n' >"$target2/Old.CPX.bak"
wine_run 120 "$setup" /S "/D=$(winpath "$target2")" || fail "the installation into the folder with a library failed"
[ ! -e "$target2/QSSET32.DLL" ] || fail "training libraries installed without being chosen"
[ -f "$program/Sample.bmp" ] && { cmp -s "$program/Sample.bmp" "$target2/Sample.bmp" || fail "Sample.bmp differs"; }
printf '[Custom]\r\n' >"$target2/New.CPX"
wine_run 60 reg add "$settings_key\\Calder LX9" /v InstallerCheck /t REG_SZ /d purged /f >/dev/null 2>&1
# The program's log folder as the user had it before the installation, with a file of
# theirs in it (the lane's own, of the other cases, is put aside and back afterwards).
# The program writes its log there, and the maintenance history has grown an older file.
local_appdata=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -type d -path '*/AppData/Local' ! -path '*/Public/*' | head -1)
[ -n "$local_appdata" ] || fail "no local application data folder in the prefix"
log_folder="$local_appdata/ZELKA Trelwick 2"
[ -e "$log_folder" ] && mv "$log_folder" "$root/lane-log-folder"
put_back_log_folder() {
  rm -rf "$log_folder"
  [ -e "$root/lane-log-folder" ] && mv "$root/lane-log-folder" "$log_folder"
}
mkdir -p "$log_folder"
printf 'notes' >"$log_folder/notes.txt"
wine_run 120 "$driver" starts-and-closes "$(winpath "$target2/Trelwick2.exe")" \
  "caption=$(text_of 0)" "${review_texts[@]}" review=1 >/dev/null 2>&1 || true
[ -f "$log_folder/Trelwick2.log" ] || fail "the program wrote no log in $log_folder"
history='time,printer,operation,result,inks,tank,source\r\n2024-05-01 06:00:03,Calder LX9 Network,clean,done,K=82 C=67 M=74 Y=91,80,console\r\n'
printf "$history" >"$log_folder/Maintenance.csv"
printf "$history" >"$log_folder/Maintenance.1.csv"
uninstall "$target2" /PURGE
left=$(listing "$target2")
[ "$left" = "./Old.CPX ./Old.CPX.bak ./QLAPI.DLL " ] || fail "left after /PURGE: $left"
cmp -s "$root/own-QLAPI.DLL" "$target2/QLAPI.DLL" || fail "the folder's own QLAPI.DLL changed"
! key_exists "$settings_key" || fail "the user's settings are left after /PURGE"
[ "$(listing "$log_folder")" = "./notes.txt " ] || fail "the log folder after /PURGE holds more than before: $(listing "$log_folder")"
[ ! -e "$start_menu" ] || fail "the Start-menu folder is left after /PURGE"
ok "/PURGE removed the user's settings, the log, the maintenance history and the custom file made since; the library, the older files and the user's file in the log folder stay"
rm -rf "$first"
exit 0
