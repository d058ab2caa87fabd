#!/usr/bin/env bash
# The setup program and the Windows Installer package on one workstation, under Wine: each
# finds an installation made by the other and refuses, silently too, with its exit code and
# its message, and changes nothing.
#  1. The setup program installs; msiexec /i /qn refuses with 1603, its /l*v log naming the
#     setup program's folder as the reason; that installation is as it was, no package is
#     registered, and the setup program's uninstaller removes it.
#  2. The package installs; the setup program /S refuses with 1638, its message (on the
#     standard error given to it) naming the package's product code and version; the
#     package's installation is as it was, and msiexec /x removes it.
# Nothing is left.
# Usage: run_installers_together.sh <setup.exe> <package.msi> <work folder> <version>
set -uo pipefail
setup=$1 msi=$2 work=$3 version=$4
here=$(cd "$(dirname "$0")" && pwd)
case_name="installers together" root="$work/installers-together"
source "$here/installer_common.sh"

# 1. The setup program's installation, then the package.
target="$root/Trelwick2"
run 300 "$(winpath "$setup")" /S "/D=$(winpath "$target")"
[ "$code" = 0 ] || fail "the setup program ended with $code"
before=$(listing "$target")
log="$root/over-setup-program.log"
run 300 msiexec /i "$(winpath "$msi")" /qn /l*v "$(winpath "$log")"
[ "$code" = 1603 ] || fail "msiexec /i over the setup program's installation ended with $code, not 1603"
# Wine's log has no launch condition's message (Windows': "Trelwick 2 is installed by its
# setup program in ..."); the property that refuses it and the failed action are there.
tr -d '\r' <"$log" | grep -qFx "Property(S): SETUP_PROGRAM_FOLDER = $(winpath "$target")" \
  || fail "the log does not name the setup program's folder: $(grep -a SETUP_PROGRAM "$log")"
grep -aqE 'LaunchConditions\. Return value [03]\.' "$log" || fail "the log does not show the launch conditions refusing"
[ -z "$(package_keys)" ] || fail "the package was registered beside the setup program's installation"
[ ! -e "$program_files" ] || fail "the package put files into $(winpath "$program_files")"
[ "$(listing "$target")" = "$before" ] || fail "the setup program's folder changed: $(listing "$target")"
[ "$(reg_value "$setup_key" DisplayVersion)" = "$version" ] || fail "the setup program's entry changed"
ok "the package refused the setup program's installation: 1603, the folder named in its log, nothing changed"
uninstall_setup "$target"
[ "$code" = 0 ] || fail "the setup program's uninstaller ended with $code"
[ ! -e "$target" ] && ! key_exists "$setup_key" || fail "left after the uninstall: $(listing "$target")"

# 2. The package's installation, then the setup program (into its default folder, the
# package's).
run 300 msiexec /i "$(winpath "$msi")" /qn
[ "$code" = 0 ] || fail "msiexec /i ended with $code"
key=$(package_keys)
[ "$(wc -l <<<"$key")" = 1 ] && [ -n "$key" ] || fail "not one package entry: $key"
product=${key##*\\}
before=$(listing "$program_files")
run 300 "$(winpath "$setup")" /S
[ "$code" = 1638 ] || fail "the setup program over the package's installation ended with $code, not 1638"
message="Trelwick 2 $version is installed in $win_program_files\\ from its Windows Installer package (product code $product). Remove it first (Add/Remove Programs, or msiexec /x $product /qn), then run this setup program. Nothing was changed."
[ "$(tr -d '\r' <"$root/stderr.txt")" = "$message" ] || fail "the setup program's message: $(cat "$root/stderr.txt")"
! key_exists "$setup_key" || fail "the setup program registered itself beside the package"
[ "$(listing "$program_files")" = "$before" ] || fail "the package's folder changed: $(listing "$program_files")"
[ "$(package_keys)" = "$key" ] || fail "the package's entry changed"
ok "the setup program refused the package's installation: 1638, its message naming the package, nothing changed"
remove_package "$msi"
ok "both removed: nothing left"
echo "PASS installers together"
