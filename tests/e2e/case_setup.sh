# Sourced by the scripts that run the program under Wine against the virtual printers,
# after they set variant, program, work and LX9SIM: the Wine and printer environment, a
# fresh copy of the program folder ($folder, with $settings), the printers' work folder
# ($LX9_WORK), the cleanup when the script ends, and the catalog's text lookup.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export TRELWICK_ROOT=${TRELWICK_ROOT:-$(cd "$here/../.." && pwd)}
source "$TRELWICK_ROOT/tools/wine-env.sh"
export LX9_WORK="$work/$variant.printers"
source "$TRELWICK_ROOT/tools/lx9-env.sh"

folder="$work/$variant"
rm -rf "$folder" "$LX9_WORK"
mkdir -p "$folder" "$work/screenshots"
cp -r "$program"/. "$folder"/
settings="$folder/Settings"

cleanup() {
  timeout 20 "$WINE_BIN" taskkill /f /im Trelwick2.exe >/dev/null 2>&1
  lx9_stop
}
trap cleanup EXIT
fail() { echo "FAIL $variant: $*"; exit 1; }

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
