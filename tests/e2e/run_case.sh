#!/usr/bin/env bash
# Runs one end-to-end case: prepares a copy of the program folder and the virtual
# printers as the case needs them, reads the texts the user must see from the installed
# settings, runs the driver under Wine, and checks what the printers received.
# Usage: run_case.sh <variant> <driver case> <program folder> <driver.exe> <work folder> <lx9sim>
set -uo pipefail
variant=$1 case=$2 program=$3 driver=$4 work=$5
export LX9SIM=$6
here=$(cd "$(dirname "$0")" && pwd)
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
# The hex the printer's log shows for a raw document of these bytes.
nozzle_check_hex=1b401b285208000052454d4f5445314e4302000000564902000001 # enter, NC 0, VI
nozzle_check_hex=${nozzle_check_hex}1b0000000d0a0c1b40                     # exit, end of job
cleaning_hex=1b401b285208000052454d4f5445314348020000101b000000        # enter, CH, exit

# What the head adjustment cases must have sent, byte for byte (hex as the log shows it).
check_adjustment() {  # variant log sim
  local enter=1b401b285208000052454d4f544531 exit=1b000000 eoj=0d0a0c1b40 da bi uni
  sent() { grep -q "\"event\":\"raw\".*\"hex\":\"$1\"" "$2" || fail "$3 did not arrive as expected"; }
  case $1 in
    auto-adjust)  # thickness 5, standard platen gap (3), uni-directional #1; then the nozzle check
      sent "${enter}504802000005534e030000010344540300001001${exit}${eoj}" "$2" "the uni-directional alignment"
      sent "${enter}4e4302000001${exit}${eoj}" "$2" "the automatic nozzle check"
      grep -q '"event":"state","from":"printing","to":"ready"' "$2" || fail "the printer never finished" ;;
    alignment)
      da() { local d=$1 first=$2 n=$3 v0=$4 vn=$5 k out=; for ((k = 0; k < n; k++)); do
               local v=05; ((k == 0)) && v=$v0; ((k == n - 1)) && v=$vn
               out+=$(printf '44410400%s%s%02x%s' 00 "$d" $((first + k)) "$v"); done; printf '%s' "$out"; }
      bi="${enter}504802000003534e0300000103"
      sent "${bi}$(da 00 0 8 09 01)44540300000081${exit}${eoj}" "$2" "the bi-directional print"
      sent "${bi}$(da 00 0 8 07 05)53560000${exit}" "$2" "the bi-directional save"
      sent "${bi}$(da 10 33 7 09 01)44540300001013${exit}${eoj}" "$2" "the uni-directional print"
      sent "${bi}$(da 10 33 7 07 05)53560000${exit}" "$2" "the uni-directional save"
      [ "$(grep -c '"name":"LD"' "$2")" -ge 2 ] || fail "leaving the alignment pages did not send LD twice"
      lx9_control "$3" "state?" | grep -q '"saved_alignment":{"bi":\[\[7,5,5,5,5,5,5,5\],.*"uni":\[\[0,0,0,0,0,0,0\],\[0,0,0,0,0,0,0\],\[7,5,5,5,5,5,5\]' \
        || fail "the saved values are not in the printer: $(lx9_control "$3" "state?")" ;;
    alignment-close)
      grep -q '"name":"LD"' "$2" || fail "closing the program on an alignment page did not send LD" ;;
  esac
  echo "ok   $1: the printer received what the pages sent"
}

wine_prefix_init
printer="Calder LX9 Network"
expect=
review=0
needs_printers=1
case $variant in
  missing-localize) rm "$settings/Localize.ini"; needs_printers=0 ;;
  review) printf 'Ope=U\r\n' > "$settings/Setting_Launch.ini"; rm "$settings/Printer.ini"; needs_printers=0; review=1 ;;
  review-redirect) printf 'Ope:Mode\r\nMode=U\r\n' > "$settings/Setting_Launch.ini"; rm "$settings/Manual.ini"; needs_printers=0; review=1 ;;
  normal|menu|cleaning-network|remembered) ;;
  cleaning-local) printer="Calder LX9 Local" ;;
  low-ink) expect=20903 ;;
  busy) printer="Calder LX9 Local" ;;
  no-driver-key) expect=905 ;;
  other-model) expect=906 ;;
  no-link-library) expect=906 ;;
  auto-adjust|auto-adjust-cancel) printer="Calder LX9 Local" ;;
  alignment|alignment-close) ;;
  *) echo "unknown variant $variant"; exit 2 ;;
esac

if [ $needs_printers = 1 ]; then
  QSSET32_DLL="$folder/QSSET32.DLL" lx9_install "$folder" --speed 50 >"$work/$variant.install.log" 2>&1 \
    || fail "printer installation: $(tail -3 "$work/$variant.install.log")"
  sim=net; [ "$printer" = "Calder LX9 Local" ] && sim=local
  case $variant in
    low-ink) lx9_control $sim "fault low-ink on" >/dev/null ;;
    # Still busy when the button is pressed (a few seconds after start), ready within the
    # ready wait's 10 seconds after that.
    busy) lx9_control $sim "busy 12000" >/dev/null ;;
    other-model) lx9_control $sim "model ZELKA Calder LX7" >/dev/null ;;
    no-link-library) rm "$folder/QLAPI.DLL" ;;
    no-driver-key) timeout 60 "$WINE_BIN" reg delete 'HKLM\Software\ZELKA\HLX3\Driver\ZELKA Calder LX9' /f >/dev/null 2>&1 ;;
  esac
fi

winpath() { printf 'Z:%s' "${1//\//\\}"; }
# Texts and page names of the head adjustment cases.
adjust_args=()
for id in 10110 10120 10130 10140 10153 10900 10902 80902 80903; do adjust_args+=("text$id=$(text_of $id)"); done
adjust_args+=("page2=$(text_of 20000)" "page9=$(text_of 90000)")
status=0
timeout 240 "$WINE_BIN" "$driver" "$case" "$(winpath "$folder/Trelwick2.exe")" \
  "caption=$(text_of 0)" "text900=$(text_of 900)" "text20900=$(text_of 20900)" "text20902=$(text_of 20902)" "text10200=$(text_of 10200)" \
  "expect=$( [ -n "$expect" ] && text_of "$expect")" "printer=$printer" "page1=$(text_of 10000)" \
  "review=$review" "shots=$(winpath "$work/screenshots")" "${adjust_args[@]}" || status=$?
[ $status = 0 ] || exit $status

# What the printer received.
case $variant in
  busy)
    grep -q "\"event\":\"raw\".*\"hex\":\"$nozzle_check_hex\"" "$LX9_WORK/$sim.log" || fail "no nozzle check after the wait" ;;
  cleaning-network|cleaning-local)
    log="$LX9_WORK/$sim.log"
    grep -q "\"event\":\"raw\".*\"bytes\":36,.*\"hex\":\"$nozzle_check_hex\"" "$log" || fail "no 36-byte nozzle check in $log"
    grep -q "\"event\":\"raw\".*\"bytes\":25,.*\"hex\":\"$cleaning_hex\"" "$log" || fail "no 25-byte cleaning in $log"
    echo "ok   $printer received the nozzle check (36 bytes) and the cleaning (25 bytes) byte for byte" ;;
  low-ink)
    ! grep -q '"name":"CH"' "$LX9_WORK/$sim.log" || fail "a refused cleaning reached the printer" ;;
  auto-adjust|alignment|alignment-close) check_adjustment "$variant" "$LX9_WORK/$sim.log" "$sim" ;;
esac
exit 0
