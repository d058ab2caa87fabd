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

# check_layout FILE [DIALOG ...]: what the program's layout check (TRELWICK2_LAYOUT_CHECK)
# wrote: every text it measured fits its control and none went unmeasured, every control
# is placed once, every dialog the program created in the case was measured, and the
# dialogs the case works on were created and measured, each with at least one text
# (DIALOG "N:any": measured, whatever its number of texts). Fails the case otherwise.
check_layout() {
  local layout=$1 dialog wanted created problems=
  shift
  [ -s "$layout" ] || fail "the layout check wrote nothing ($layout)"
  problems=$(tr -d '\r' <"$layout" | grep -v '^\(checked\|created\) dialog ')
  for wanted in "$@"; do
    dialog=${wanted%:any}
    if [ "$wanted" = "$dialog" ]; then
      grep -q "^checked dialog $dialog: [1-9]" "$layout" || problems+=$'\n'"dialog $dialog was not measured with its texts"
    else
      grep -q "^checked dialog $dialog: " "$layout" || problems+=$'\n'"dialog $dialog was not measured"
    fi
  done
  created=$(tr -d '\r' <"$layout" | sed -n 's/^created dialog \([0-9]*\)$/\1/p' | sort -un)
  for dialog in $created; do
    grep -q "^checked dialog $dialog: " "$layout" || problems+=$'\n'"dialog $dialog was created but never measured"
  done
  [ -z "$problems" ] || fail "layout check:${problems#$'\n'}
(created: $(echo $created); measured: $(sed -n 's/^checked dialog \([0-9]*\):.*/\1/p' "$layout" | sort -un | tr '\n' ' '))"
  echo "ok   every text fits its control (created and measured: $(echo $created))"
}
