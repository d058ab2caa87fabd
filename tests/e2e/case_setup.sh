# Sourced by the scripts that run the program under Wine against the virtual printers,
# after they set variant, program, work and LX9SIM: the Wine and printer environment, a
# fresh copy of the program folder ($folder, with $settings), the printers' work folder
# ($LX9_WORK), the cleanup when the script ends, and the catalog's text lookup. The
# folders are named after the test (E2E_NAME, set by CTest) or else the variant, so that
# cases of one variant running side by side keep apart; $run is that name.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export TRELWICK_ROOT=${TRELWICK_ROOT:-$(cd "$here/../.." && pwd)}
source "$TRELWICK_ROOT/tools/wine-env.sh"
run=${E2E_NAME:-$variant}
export LX9_WORK="$work/$run.printers"
source "$TRELWICK_ROOT/tools/lx9-env.sh"

folder="$work/$run"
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
source "$TRELWICK_ROOT/tools/catalog-text.sh"
