#!/usr/bin/env bash
# Runs one end-to-end case: prepares a copy of the program folder as the case needs it,
# reads the texts the user must see from the installed settings, and runs the driver
# under Wine. Usage: run_case.sh <variant> <driver case> <program folder> <driver.exe> <work folder>
set -euo pipefail
variant=$1 case=$2 program=$3 driver=$4 work=$5
here=$(cd "$(dirname "$0")" && pwd)
export TRELWICK_ROOT=${TRELWICK_ROOT:-$(cd "$here/../.." && pwd)}
source "$TRELWICK_ROOT/tools/wine-env.sh"

folder="$work/$variant"
rm -rf "$folder"
mkdir -p "$folder" "$work/screenshots"
cp -r "$program"/. "$folder"/
settings="$folder/Settings"

# key lookup as the program's catalog does it: L_Refer, then Localize, then L_Const
value_of() {  # file key
  [ -f "$settings/$1" ] || return 0
  grep -a -m1 "^$2=" "$settings/$1" | cut -d= -f2- | tr -d '\r' || true
}
text_of() {  # id
  local key refer text
  key=$(printf '00%06d' "$1")
  refer=$(value_of L_Refer.ini "$key"); [ -n "$refer" ] && key=$refer
  text=$(value_of Localize.ini "$key")
  [ -n "$text" ] || text=$(value_of L_Const.ini "$key")
  printf '%s' "$text"
}

case $variant in
  missing-localize) rm "$settings/Localize.ini" ;;
  review) printf 'Ope=U\r\n' > "$settings/Setting_Launch.ini"; rm "$settings/Printer.ini" ;;
  review-redirect) printf 'Ope:Mode\r\nMode=U\r\n' > "$settings/Setting_Launch.ini"; rm "$settings/Manual.ini" ;;
  normal) ;;
  *) echo "unknown variant $variant"; exit 2 ;;
esac

winpath() { printf 'Z:%s' "${1//\//\\}"; }
wine_prefix_init
status=0
timeout 180 "$WINE_BIN" "$driver" "$case" "$(winpath "$folder/Trelwick2.exe")" \
  "caption=$(text_of 0)" "text900=$(text_of 900)" "shots=$(winpath "$work/screenshots")" || status=$?
# Nothing of the case may outlive it.
timeout 20 "$WINE_BIN" taskkill /f /im Trelwick2.exe >/dev/null 2>&1 || true
exit $status
