# Sourced by the installer tests (run_installer.sh, run_installer_in_use.sh, run_msi.sh,
# run_msi_upgrades.sh, run_installers_together.sh) after they set $here, $case_name and
# $root (their work folder, without blanks: /D= takes the rest of the command line
# unquoted): Wine as an administrator's script meets it, the Add/Remove Programs entries,
# exit codes as Windows gives them, files held in use, and a restart of Windows. The case
# begins in a new work folder, without an installation of Trelwick 2 in the prefix.
export TRELWICK_ROOT=${TRELWICK_ROOT:-$(cd "$here/../.." && pwd)}
source "$TRELWICK_ROOT/tools/wine-env.sh"
# Shortcuts must not turn into menu entries of the Linux desktop.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"

fail() { echo "FAIL $case_name: $*"; exit 1; }
ok() { echo "ok   $*"; }
wine_run() { timeout "$1" "$WINE_BIN" "${@:2}"; }
case $root in *' '*) fail "the work folder has a blank: $root" ;; esac

setup_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZELKA Trelwick 2'
uninstall_root='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
program_files="$WINEPREFIX/drive_c/Program Files/ZELKA Trelwick 2" win_program_files='C:\Program Files\ZELKA Trelwick 2'
pending_key='HKLM\System\CurrentControlSet\Control\Session Manager'

reg_value() {  # key name -> value (empty when missing); names may have blanks
  wine_run 60 reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    awk -v n="$2" 'index($0, "    " n "    ") == 1 {
      s = substr($0, length(n) + 9); if (!sub(/^[^ ]+    /, "", s)) s = ""; print s; exit }'
}
key_exists() { wine_run 60 reg query "$1" >/dev/null 2>&1; }

# The Add/Remove Programs keys of installed packages of Trelwick 2 (product codes in braces).
package_keys() {
  local code
  wine_run 60 reg query "$uninstall_root" 2>/dev/null | tr -d '\r' | grep -o '{[0-9A-F-]*}$' | while read -r code; do
    [ "$(reg_value "$uninstall_root\\$code" DisplayName)" = "Trelwick 2" ] && echo "$uninstall_root\\$code"
  done
}

# run SECONDS PROGRAM ARGS...: runs a program as a Windows script does (start /b /wait) and
# sets $code to its whole exit code (Wine hands Linux only the low byte: 3010 would be
# 194). The program's standard error goes to $root/stderr.txt.
# A command prompt that ends at once without a word (Wine's start of cmd.exe failed, seen
# once in a fresh prefix under load) ran nothing: it is started once more, and said so.
run() {
  local seconds=$1 out status attempt
  [ -f "$root/exit-code.cmd" ] || printf '@start "" /b /wait %%*\r\n@echo exit code %%errorlevel%%\r\n' >"$root/exit-code.cmd"
  for attempt in 1 2; do
    status=0
    out=$(wine_run "$seconds" cmd /c "$(winpath "$root/exit-code.cmd")" "${@:2}" 2>"$root/stderr.txt") || status=$?
    out=$(tr -d '\r' <<<"$out")
    code=$(sed -n 's/^exit code //p' <<<"$out" | tail -1)
    [ -z "$code" ] && [ -z "$out" ] && [ $status != 124 ] && [ ! -s "$root/stderr.txt" ] && [ $attempt = 1 ] || break
    echo "note: cmd /c ${2:-} ended at once with status $status and no output; started once more"
  done
  [ -n "$code" ] || [ $status != 124 ] || code="none (the run did not end within $seconds s)"
  [ -n "$code" ] || code="none (cmd ended with status $status: $(head -c 300 <<<"$out") $(head -c 300 "$root/stderr.txt"))"
}

# The folder's files and folders, as one sorted line ("-" for a folder that is not there).
listing() {
  if [ -d "$1" ]; then (cd "$1" && find . -mindepth 1 | sort | tr '\n' ' '); else echo -; fi
}

# Files in use: hold FILE starts tests/e2e/installer_hold.cpp on it (a program started
# suspended, a library mapped), and waits until it holds the file; release_all lets go of
# every held file and waits until each holder has ended.
holders=()
hold() {
  local ready="$root/held-$((${#holders[@]} + 1))"
  rm -f "$ready"
  "$WINE_BIN" "$installer_hold" "$(winpath "$1")" "$(winpath "$ready")" &
  holders+=("$!:$ready")
  local tries
  for ((tries = 0; tries < 240; tries++)); do
    [ -e "$ready" ] && return 0
    kill -0 "$!" 2>/dev/null || break
    sleep 0.25
  done
  fail "$1 could not be held in use"
}
release_all() {
  local holder
  for holder in "${holders[@]}"; do rm -f "${holder#*:}"; done
  for holder in "${holders[@]}"; do wait "${holder%%:*}" 2>/dev/null; done
  holders=()
}

# Windows restarts: the replacements and removals left to the restart are carried out.
restart_windows() {
  wine_run 120 wineboot -r >/dev/null 2>&1 || fail "wineboot -r failed"
  [ -z "$(pending_operations)" ] || fail "operations left after the restart: $(pending_operations)"
}
# The operations left to the next restart, as reg shows PendingFileRenameOperations: pairs
# of names separated by \0, "\??\FROM\0!\??\TO" a move over TO ("!": replacing it),
# "\??\FILE\0" a removal.
pending_operations() { reg_value "$pending_key" PendingFileRenameOperations; }
# The same, one "FROM -> TO" a line ("FILE -> " a removal).
pending_pairs() {
  pending_operations | awk '{ n = split($0, f, /\\0/)
    for (i = 1; i < n; i += 2) { a = f[i]; b = f[i + 1]; sub(/^\\\?\?\\/, "", a); sub(/^!?\\\?\?\\/, "", b); print a " -> " b } }'
}
pending_pair() { pending_pairs | grep -Fxq -- "$1 -> $2"; }
pending_removal() { pending_pairs | grep -Fxq -- "$1 -> "; }
# A file moved over FILE at the restart, whatever its name.
pending_replacement() {
  local line
  while IFS= read -r line; do
    [ "${line##* -> }" = "$1" ] && [ -n "${line%% -> *}" ] && return 0
  done < <(pending_pairs)
  return 1
}
# Removes every installation of Trelwick 2 from the prefix: a test begins with none, and
# one that failed part way leaves none to the cases after it in its lane.
remove_installations() {
  local location folder key
  if key_exists "$setup_key"; then
    location=$(reg_value "$setup_key" InstallLocation)
    if [ -n "$location" ]; then
      wine_run 120 "$location\\Uninstall.exe" /S "_?=$location" >/dev/null 2>&1
      folder=$(wine_run 30 winepath -u "$location" 2>/dev/null)
      case $folder in "$WINEPREFIX"/* | "$(dirname "$root")"/*) rm -rf "$folder" ;; esac
    fi
    wine_run 60 reg delete "$setup_key" /f >/dev/null 2>&1
  fi
  package_keys | while read -r key; do
    wine_run 300 msiexec /x "${key##*\\}" /qn >/dev/null 2>&1
  done
  rm -rf "$program_files"
}
# A test that ends early (status not 0) leaves no installation, no operation for a later
# restart of its lane's prefix, and no holder running.
installer_cleanup() {  # exit status
  release_all
  [ -n "$(pending_operations)" ] && wine_run 60 reg delete "$pending_key" /v PendingFileRenameOperations /f >/dev/null 2>&1
  [ "$1" = 0 ] || remove_installations
  return 0
}

# The setup program's uninstaller as a script that needs its result runs it: a copy outside
# the program folder with _?= naming the folder, which works in place of handing over to a
# copy of itself and returning at once. Sets $code.
uninstall_setup() {  # folder [switches]
  cp "$1/Uninstall.exe" "$root/Uninstall-copy.exe" || fail "no Uninstall.exe in $1"
  run 300 "$(winpath "$root/Uninstall-copy.exe")" /S "${@:2}" "_?=$(winpath "$1")"
  rm -f "$root/Uninstall-copy.exe"
}

# Fails when anything of an installation is left outside its folder: a Start-menu folder
# (the setup program's in all users' Start menu; Wine's installer service puts the
# package's in the installing user's, Windows in all users'), an Add/Remove Programs entry,
# the package's own registry key.
check_nothing_left() {
  local menu
  for menu in "$WINEPREFIX/drive_c/ProgramData" "$WINEPREFIX"/drive_c/users/*/AppData/Roaming; do
    menu="$menu/Microsoft/Windows/Start Menu/Programs/ZELKA Trelwick 2"
    [ ! -e "$menu" ] || fail "a Start-menu folder is left: $menu"
  done
  ! key_exists "$setup_key" || fail "the setup program's Add/Remove Programs entry is left"
  [ -z "$(package_keys)" ] || fail "a package's Add/Remove Programs entry is left"
  ! key_exists 'HKLM\Software\ZELKA\Trelwick 2 Installer' || fail "the package's registry key is left"
}

# msiexec /x of the package, silently: exit code 0 and nothing left.
remove_package() {  # package
  run 300 msiexec /x "$(winpath "$1")" /qn
  [ "$code" = 0 ] || fail "msiexec /x ended with $code"
  [ ! -e "$program_files" ] || fail "left in the program folder after msiexec /x: $(listing "$program_files")"
  check_nothing_left
}

rm -rf "$root"
mkdir -p "$root"
wine_prefix_init || exit 1
trap 'installer_cleanup $?' EXIT
remove_installations
