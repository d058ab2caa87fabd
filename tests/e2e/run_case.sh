#!/usr/bin/env bash
# Runs one end-to-end case: prepares a copy of the program folder and the virtual
# printers as the case needs them, reads the texts the user must see from the installed
# settings, runs the driver under Wine, and checks what the printers received.
# Usage: run_case.sh <variant> <driver case> <program folder> <driver.exe> <work folder> <lx9sim>
set -uo pipefail
variant=$1 case=$2 program=$3 driver=$4 work=$5
export LX9SIM=$6
source "$(dirname "$0")/case_setup.sh"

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
      # Each of those documents is in the program's log: the four prints and saves and the
      # two 23-byte leave documents.
      [ "$(logged_now | grep -c 'raw document to "'"$printer"'": [0-9]* bytes, spooled')" -ge 6 ] &&
        [ "$(logged_now | grep -c 'raw document to "'"$printer"'": 23 bytes, spooled')" -ge 2 ] \
        || fail "the program's log lacks the alignment pages' documents"
      lx9_control "$3" "state?" | grep -q '"saved_alignment":{"bi":\[\[7,5,5,5,5,5,5,5\],.*"uni":\[\[0,0,0,0,0,0,0\],\[0,0,0,0,0,0,0\],\[7,5,5,5,5,5,5\]' \
        || fail "the saved values are not in the printer: $(lx9_control "$3" "state?")" ;;
    alignment-close)
      grep -q '"name":"LD"' "$2" || fail "closing the program on an alignment page did not send LD" ;;
    alignment-sn-na)  # the printer answered SN without a setting; Print and Save went on
      grep -q '"event":"reply".*"text":"SN:NA;"' "$2" || fail "the printer never answered SN:NA;"
      da() { local d=$1 first=$2 n=$3 v0=$4 vn=$5 k out=; for ((k = 0; k < n; k++)); do
               local v=05; ((k == 0)) && v=$v0; ((k == n - 1)) && v=$vn
               out+=$(printf '44410400%s%s%02x%s' 00 "$d" $((first + k)) "$v"); done; printf '%s' "$out"; }
      uni="${enter}504802000003534e0300000103"
      sent "${uni}$(da 10 33 7 09 01)44540300001013${exit}${eoj}" "$2" "the uni-directional print"
      sent "${uni}$(da 10 33 7 07 05)53560000${exit}" "$2" "the uni-directional save"
      lx9_control "$3" "state?" | grep -q '"sn_mode":"na".*"uni":\[\[0,0,0,0,0,0,0\],\[0,0,0,0,0,0,0\],\[7,5,5,5,5,5,5\]' \
        || fail "the saved values are not in the printer: $(lx9_control "$3" "state?")" ;;
  esac
  echo "ok   $1: the printer received what the pages sent"
}

# What the custom paper case registered: the 107-byte command with slot 3's record, as
# the pages set it (Matte Paper, code 12; thickness 4, platen gap 2, feed -12, drying 25,
# double cut, medium roller, level -3, the third three-way choice), in one document
# between the remote-mode sequences and with the save command; then the calls.
check_custom_paper() {  # log sim
  local record command
  record=$(python3 - <<'PY'
r = bytearray([3, 0]) + b"\xff" * 64 + b"\0\0" + b"Backlit Film".ljust(30)
r[19] = 2; r[22] = r[23] = 101 - 12; r[25] = 6; r[27:29] = b"\x01~"; r[30] = 2; r[31] = 4
r[36:38] = (2500).to_bytes(2, "big"); r[41] = 0x30; r[44] = 12; r[65] = 1
print(r.hex())
PY
)
  command=45586700000000001b$record
  grep -q "\"event\":\"raw\".*\"bytes\":130,.*\"hex\":\"1b401b285208000052454d4f544531${command}535600001b000000\"" "$1" \
    || fail "no 130-byte registration document with the expected record in $1"
  grep -q "\"event\":\"slot-registered\",\"slot\":3,\"name\":\"Backlit Film\",\"record\":\"$record\"" "$1" \
    || fail "slot 3 was not registered with the expected record"
  lx9_control "$2" "state?" | grep -q '{"slot":3,"registered":true,"name":"Backlit Film"}' \
    || fail "slot 3 is not stored in the printer: $(lx9_control "$2" "state?")"
  got=$(grep -o '"event":"setting-called","setting":[0-9]*' "$1" | grep -o '[0-9]*$' | tr '\n' ' ')
  [ "$got" = "3 0 " ] || fail "settings called: '$got'"
  echo "ok   the printer stored slot 3 (107-byte command, byte for byte) and was called for slot 3, then the standard setting"
}

wine_prefix_init || exit 1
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
  no-link-library|planted|foreign-link-library) expect=906 ;;
  status-network) ;;
  status-local) printer="Calder LX9 Local" ;;
  status-low-ink) printer="Calder LX9 Local"; expect=20903 ;;
  firmware-files|firmware-update) ;;
  firmware-not-back) printer="Calder LX9 Local" ;;
  auto-adjust|auto-adjust-cancel) printer="Calder LX9 Local" ;;
  alignment|alignment-close|alignment-sn-na) ;;
  help) printf 'Ope=U\r\n' > "$settings/Setting_Launch.ini"; needs_printers=0; review=1 ;;
  custom-paper|custom-paper-silent-slot|custom-paper-raw-slot) ;;
  replies-without-block) printer="Calder LX9 Local" ;;
  custom-file) printer="Calder LX9 Local" ;;
  sample-feed|sample-feed-grouped|sample-media|sample-preview) printer="Calder LX9 Local" ;;
  *) echo "unknown variant $variant"; exit 2 ;;
esac

if [ $needs_printers = 1 ]; then
  # The sample prints keep each PostScript document the printers take (and render it).
  sim_options=(--speed 50)
  case $variant in sample-*|custom-file) sim_options+=(--render-dir "$LX9_WORK/renders") ;; esac
  QSSET32_DLL="$folder/QSSET32.DLL" lx9_install "$folder" "${sim_options[@]}" >"$work/$run.install.log" 2>&1 \
    || fail "printer installation: $(tail -3 "$work/$run.install.log")"
  sim=net; [ "$printer" = "Calder LX9 Local" ] && sim=local
  case $variant in
    low-ink|status-low-ink) lx9_switch $sim "fault low-ink on" || fail "cannot set low ink" ;;
    # The driver makes the printer busy as it presses the button (control port).
    busy) ;;
    other-model) lx9_switch $sim "model ZELKA Calder LX7" || fail "cannot make the printer another model" ;;
    # A printer that reports no SN setting ("SN:NA;"): taken at its standard setting.
    alignment-sn-na) lx9_switch $sim "sn-mode na" || fail "cannot make the printer answer SN:NA;" ;;
    no-link-library) rm "$folder/QLAPI.DLL" ;;
    # The program is 64-bit: a QLAPI.DLL built for 32 bits (its headers only, written by
    # hand) is as good as none, and the program's log says why.
    foreign-link-library) python3 "$here/make_image.py" "$folder/QLAPI.DLL" --machine x86 || fail "make_image.py" ;;
    planted)
      # No link library beside the program; libraries of the same names wait in the
      # working directory and on PATH. Loading either would leave the mark.
      rm "$folder/QLAPI.DLL"
      mkdir -p "$work/planted-cwd" "$work/planted-path"
      for name in QLAPI.DLL QSSET32.DLL; do
        cp "$(dirname "$driver")/planted.dll" "$work/planted-cwd/$name"
        cp "$(dirname "$driver")/planted.dll" "$work/planted-path/$name"
      done
      mark="$work/planted.mark"
      rm -f "$mark"
      export TRELWICK_PLANT_MARK="$(winpath "$mark")"
      export WINEPATH="$(winpath "$work/planted-path")"
      export E2E_WORKING_FOLDER="$(winpath "$work/planted-cwd")"
      # The plants are where the ordinary search finds them: a bare-name load from the
      # working directory takes that copy, from elsewhere the one on PATH.
      for from in planted-cwd planted-path-only; do
        mkdir -p "$work/$from"
        timeout 60 "$WINE_BIN" "$driver" load-library "$(winpath "$work/$from")" QLAPI.DLL >/dev/null 2>&1
      done
      expected_marks=$(for from in planted-cwd planted-path; do printf 'e2e_driver.exe loaded %s\n' "$(winpath "$work/$from/QLAPI.DLL")"; done)
      got_marks=$(tr -d '\r' <"$mark" 2>/dev/null | sed 's/^.*\\e2e_driver\.exe /e2e_driver.exe /')
      [ "${got_marks,,}" = "${expected_marks,,}" ] || fail "the planted libraries are not where a plain load finds them: '$got_marks'"
      echo "ok   a plain load finds the plants: $(echo $got_marks | tr '\n' ' ')"
      rm -f "$mark" ;;
    # At speed 50: still restarting when the page first asks, 70 s after the file went
    # out (76 s); or never back within the test.
    firmware-update) lx9_switch $sim "restart-seconds 3800" || fail "cannot set the restart time" ;;
    firmware-not-back) lx9_switch $sim "restart-seconds 604800" || fail "cannot set the restart time" ;;
    sample-*|custom-file)
      # The driver starts from its own paper size and quality mode; the grouped case has a
      # quality of class 2 (mode 7) on A4, 2970 long: pages in groups of two.
      store='HKCU\Software\ZELKA\QSSET32\Calder LX9 Local'
      for value in PaperSize QualityMode; do timeout 60 "$WINE_BIN" reg delete "$store" /v $value /f >/dev/null 2>&1; done
      if [ $variant = sample-feed-grouped ]; then
        timeout 60 "$WINE_BIN" reg add "$store" /v QualityMode /t REG_DWORD /d 7 /f >/dev/null 2>&1
        # 2100 x 2970, paper code 9: words little-endian.
        timeout 60 "$WINE_BIN" reg add "$store" /v PaperSize /t REG_BINARY /d 34089a0b09000000 /f >/dev/null 2>&1
      fi ;;
    no-driver-key) timeout 60 "$WINE_BIN" reg delete 'HKLM\Software\ZELKA\HLX3\Driver\ZELKA Calder LX9' /f >/dev/null 2>&1 ;;
    custom-paper-silent-slot|custom-paper-raw-slot)
      # Slots 1 and 2 registered as raw records (Matte Paper): slot 1 as the registration
      # page would send it; slot 2 so too for the silent slot, or with a level byte of C8
      # (no place in the level list) and feed bytes 00 (-101) for the raw slot.
      python3 - "$(lx9_port $sim raw)" "$variant" <<'PY' || fail "cannot register the slots"
import socket, sys
def record(slot, name, thickness, gap, feed_byte, level_byte, drying_ms):
    r = bytearray([slot, 0]) + b"\xff" * 64 + b"\0\0" + name.encode().ljust(30)
    r[19] = gap; r[22] = r[23] = feed_byte; r[25] = level_byte; r[27:29] = b"\x03e"; r[30] = 1; r[31] = thickness
    r[36:38] = drying_ms.to_bytes(2, "big"); r[41] = 0; r[44] = 12; r[65] = 1
    return bytes.fromhex("45586700000000001b") + r
second = record(2, "Quiet Roll", 9, 1, 101 - 30, 0x33, 2000)
if sys.argv[2] == "custom-paper-raw-slot":
    second = record(2, "Raw Level", 9, 1, 0x00, 0xC8, 2000)
stream = b""
for command in (record(1, "Kept Roll", 5, 2, 101 + 20, 0x33, 1000), second):
    stream += bytes.fromhex("1b401b285208000052454d4f544531") + command + bytes.fromhex("535600001b000000")
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=10) as s:
    s.sendall(stream)
PY
      for _ in $(seq 50); do
        [ "$(grep -c '"event":"slot-registered"' "$LX9_WORK/$sim.log")" = 2 ] && break
        sleep 0.2
      done
      [ "$(grep -c '"event":"slot-registered"' "$LX9_WORK/$sim.log")" = 2 ] || fail "slots 1 and 2 were not registered"
      [ $variant = custom-paper-raw-slot ] ||
        lx9_switch $sim "silent-slot 2" || fail "the printer does not take silent-slot" ;;
  esac
fi

# Every text of every dialog shown must fit its control.
layout="$work/$run.layout"
rm -f "$layout"
export TRELWICK2_LAYOUT_CHECK="$(winpath "$layout")"
# The status page's texts, for its cases; the busy printer's control port.
status_texts=()
[ "$variant" = busy ] && status_texts+=("control=$(lx9_port $sim control)")
case $variant in status-*)
  for id in 60000 60012 60013 60015 60016 60018 60020 60200 60201 60202 60203 60300 60401 60422 60901; do
    status_texts+=("text$id=$(text_of $id)")
  done
  # The levels case switches the printer's low ink off itself.
  status_texts+=("control=$(lx9_port $sim control)") ;;
esac

# Firmware files written by the firmware file tool, and the texts the firmware page shows.
extra=()
driver_timeout=360
case $variant in
  firmware-*)
    mkdir -p "$folder/Firmware"
    upg() { python3 "$TRELWICK_ROOT/tools/make_upg.py" "$folder/Firmware/$1" "${@:2}" || fail "make_upg.py $*"; }
    upg new.upg --version I01100 --size 200K
    upg old.upg --version I00900 --size 100K
    upg broken.upg --version I01200 --size 100K --break wrong-checksum
    extra=("installed=I01000" "newer=$(winpath "$folder/Firmware/new.upg")" "older=$(winpath "$folder/Firmware/old.upg")"
           "broken=$(winpath "$folder/Firmware/broken.upg")")
    for id in 70110 70902 70903 70904 70906; do extra+=("text$id=$(text_of $id)"); done
    driver_timeout=420 ;;
  # Pages of about 64 MB each through the PostScript driver, rendered beside: minutes on a
  # loaded machine.
  sample-*|custom-file) driver_timeout=540 ;;
esac

# The custom paper cases: the slot name, the custom file and the texts they read.
case $variant in
  custom-paper)
  extra=("slotname=Backlit Film")
  for id in 30132 30141 30152 30162 30600 30903 40000 40011 40012 40013 40122 40133 40142 40151 40162 40901 40902 40903; do
    extra+=("text$id=$(text_of $id)")
  done ;;
  custom-paper-silent-slot)
    extra=("keptname=Kept Roll")
    for id in 30901 40000 40011 40012 40900 40901 40902; do extra+=("text$id=$(text_of $id)"); done ;;
  custom-paper-raw-slot)
    extra=("rawname=Raw Level")
    for id in 30902 30904 40000 40011 40012 40130 40901 40902; do extra+=("text$id=$(text_of $id)"); done ;;
  replies-without-block) extra=("control=$(lx9_port $sim control)") ;;
  sample-preview)
    for id in 30009 50700 50701; do extra+=("text$id=$(text_of $id)"); done ;;
  custom-file)
    mkdir -p "$folder/Files"
    custom_file="$folder/Files/Shop.CPX"
    extra=("file=$(winpath "$custom_file")")
    for id in 50110 50600 50904; do extra+=("text$id=$(text_of $id)"); done ;;
esac

# Texts and page names of the head adjustment cases.
adjust_args=()
for id in 10110 10120 10130 10140 10153 10900 10902 80902 80903; do adjust_args+=("text$id=$(text_of $id)"); done
adjust_args+=("page2=$(text_of 20000)" "page9=$(text_of 90000)")
# The help buttons: .html files open with the driver's record-open, which writes down
# the file the program asked for. The prefix's own association is put back afterwards.
if [ "$variant" = help ]; then
  record="$work/help.opened"
  rm -f "$record" "$work/html-association.reg"
  timeout 60 "$WINE_BIN" reg export 'HKCR\.html' "$(winpath "$work/html-association.reg")" >/dev/null 2>&1
  restore_html() {
    timeout 60 "$WINE_BIN" reg delete 'HKCR\.html' /f >/dev/null 2>&1
    timeout 60 "$WINE_BIN" reg delete 'HKCR\Trelwick2ManualCheck' /f >/dev/null 2>&1
    [ -f "$work/html-association.reg" ] && timeout 60 "$WINE_BIN" reg import "$(winpath "$work/html-association.reg")" >/dev/null 2>&1
    cleanup
  }
  trap restore_html EXIT
  timeout 60 "$WINE_BIN" reg add 'HKCR\.html' /ve /d Trelwick2ManualCheck /f >/dev/null 2>&1
  timeout 60 "$WINE_BIN" reg add 'HKCR\Trelwick2ManualCheck\shell\open\command' /ve \
    /d "\"$(winpath "$driver")\" record-open \"$(winpath "$record")\" \"%1\"" /f >/dev/null 2>&1 || fail "cannot set the .html association"
  extra+=("record=$(winpath "$record")" "folder=$(winpath "$folder")")
fi
run_driver() {  # driver case
  timeout --kill-after=10 $driver_timeout "$WINE_BIN" "$driver" "$1" "$(winpath "$folder/Trelwick2.exe")" \
    "caption=$(text_of 0)" "text900=$(text_of 900)" "text901=$(text_of 901)" "text902=$(text_of 902)" \
    "text904=$(text_of 904)" "text905=$(text_of 905)" "text906=$(text_of 906)" "text20900=$(text_of 20900)" "text20902=$(text_of 20902)" "text10200=$(text_of 10200)" \
    "expect=$( [ -n "$expect" ] && text_of "$expect")" "printer=$printer" "page1=$(text_of 10000)" \
    "review=$review" "shots=$(winpath "$work/screenshots")" "renders=$(winpath "$LX9_WORK/renders")" "${status_texts[@]}" "${extra[@]}" "${adjust_args[@]}"
}
# The program's log as it was before this case: what the case logged is what follows.
program_log_path() { find "$WINEPREFIX/drive_c/users" -path '*ZELKA Trelwick 2/Trelwick2.log' 2>/dev/null | head -1; }
log_before=$(program_log_path)
log_before=$( [ -n "$log_before" ] && stat -c %s "$log_before" || echo 0)
logged_now() {  # the lines this case added to the program's log
  local path
  path=$(program_log_path)
  [ -n "$path" ] || return 0
  # A log that was moved aside during the case starts over.
  if [ "$(stat -c %s "$path")" -lt "$log_before" ]; then cat "$path"; else tail -c +$((log_before + 1)) "$path"; fi
}
status=0
driven() {  # the driver's exit status: a failure it reported, or its time running out
  [ "$1" = 0 ] && return 0
  [ "$1" = 124 ] || [ "$1" = 137 ] && fail "the driver did not finish within its $driver_timeout s"
  fail "the driver reported $1 failed check(s)"
}
if [ "$variant" = custom-file ]; then
  run_driver custom-file-save || status=$?
  driven $status
  python3 "$here/custom_file_check.py" check-and-edit "$custom_file" || fail "the saved custom file, read by configparser"
  run_driver custom-file-reopen || status=$?
else
  run_driver "$case" || status=$?
fi
driven $status
# The layout check measured every dialog the program made in this case; the dialogs the
# case works on must be among them: the menu page whenever the main window came up.
case $variant in
  missing-localize) dialogs=skip ;;
  menu) dialogs="132 147:any" ;;
  cleaning-*|low-ink) dialogs="132 134" ;;
  busy) dialogs="132 134 169" ;;
  status-low-ink) dialogs="132 134 136 161" ;;
  status-*) dialogs="132 136 161" ;;
  firmware-*) dialogs="132 135" ;;
  auto-adjust*) dialogs="132 133 169" ;;
  alignment) dialogs="132 145 144" ;;
  alignment-close|alignment-sn-na) dialogs="132 144" ;;
  custom-paper|custom-paper-raw-slot) dialogs="132 138 139 140 167 137" ;;
  custom-paper-silent-slot) dialogs="132 138 139 140 137" ;;
  replies-without-block) dialogs="132 134 133 169" ;;
  custom-file) dialogs="132 141 142 143 160 165 168" ;;
  sample-media) dialogs="132 138 139 140 163" ;;
  sample-preview) dialogs="132 141 142 143 164 162" ;;
  sample-*) dialogs="132 138 139 140 164" ;;
  *) dialogs=132 ;;
esac
[ "$dialogs" = skip ] || check_layout "$layout" $dialogs

# A document the printer dropped (over its limit, or not kept) fails every case; one
# that did not arrive whole fails the cases that print pages.
if [ $needs_printers = 1 ]; then
  lost='"event":"job-dropped"'
  case $variant in sample-*|custom-file) lost='"event":"job-\(dropped\|discarded\)"' ;; esac
  lost=$(grep -h "$lost" "$LX9_WORK"/net.log "$LX9_WORK"/local.log 2>/dev/null)
  [ -z "$lost" ] || fail "a document did not reach the printer whole: $lost"
fi

# What the printer received.
case $variant in
  busy)
    grep -q "\"event\":\"raw\".*\"hex\":\"$nozzle_check_hex\"" "$LX9_WORK/$sim.log" || fail "no nozzle check after the wait" ;;
  cleaning-network|cleaning-local)
    log="$LX9_WORK/$sim.log"
    grep -q "\"event\":\"raw\".*\"bytes\":36,.*\"hex\":\"$nozzle_check_hex\"" "$log" || fail "no 36-byte nozzle check in $log"
    grep -q "\"event\":\"raw\".*\"bytes\":25,.*\"hex\":\"$cleaning_hex\"" "$log" || fail "no 25-byte cleaning in $log"
    echo "ok   $printer received the nozzle check (36 bytes) and the cleaning (25 bytes) byte for byte"
    # The program's log tells what it sent, and never the SNMP community.
    program_log=$(find "$WINEPREFIX/drive_c/users" -path '*ZELKA Trelwick 2/Trelwick2.log' 2>/dev/null | head -1)
    [ -n "$program_log" ] || fail "no program log"
    grep -q 'raw document to "'"$printer"'": 36 bytes, spooled' "$program_log" || fail "the log lacks the nozzle check"
    ! grep -q 'qorvex' "$program_log" || fail "the log holds the community string"
    echo "ok   the program's log names what was sent, without the community" ;;
  firmware-update)
    # The stream byte for byte: filler, ESC } with its guard, the file.
    expected=$(python3 -c 'import sys, zlib; d = b"\x11" * 16384 + bytes.fromhex("1b7d010500" "4657a93c0b") + open(sys.argv[1], "rb").read(); print(len(d), "%08x" % zlib.crc32(d))' "$folder/Firmware/new.upg")
    log="$LX9_WORK/$sim.log"
    grep -q "\"event\":\"raw\",.*\"bytes\":${expected% *},\"crc32\":\"${expected#* }\"" "$log" || fail "no firmware stream of ${expected% *} bytes, crc32 ${expected#* }"
    grep -q '"event":"firmware",.*"verdict":"ok","version":"I01100".*"accepted":true' "$log" || fail "the firmware was not accepted"
    grep -q '"event":"status","answered":false,"why":"restarting"' "$log" || fail "the page did not ask while the printer restarted"
    echo "ok   $printer took the firmware stream (${expected% *} bytes) and restarted with I01100"
    logged_now | grep -q 'raw document to "'"$printer"'": '"${expected% *}"' bytes, spooled' \
      || fail "the program's log lacks the firmware stream"
    echo "ok   the program's log names the firmware stream" ;;
  low-ink)
    ! grep -q '"name":"CH"' "$LX9_WORK/$sim.log" || fail "a refused cleaning reached the printer" ;;
  no-link-library)
    logged_now | grep -qF -- "link library not used: QLAPI.DLL not found in the program's folder or the system folder" \
      || fail "the program's log does not say that QLAPI.DLL was not found"
    echo "ok   the program's log says that QLAPI.DLL was not found" ;;
  foreign-link-library)
    logged_now | grep -qF -- "link library not used: $(winpath "$folder/QLAPI.DLL") is built for x86 (32-bit); this program is x64 (64-bit) and cannot load it" \
      || fail "the program's log does not say why the 32-bit QLAPI.DLL was not used"
    echo "ok   the program's log says that the 32-bit QLAPI.DLL cannot be loaded" ;;
  planted)
    [ ! -e "$mark" ] || fail "a planted library was loaded: $(cat "$mark")"
    # The program did look for its link library in this run, and took none.
    logged_now | grep -qF "link library not used: QLAPI.DLL not found" \
      || fail "the program's log does not show its search for the link library"
    echo "ok   the program looked for its link library and loaded none of the libraries planted in the working directory or on PATH" ;;
  status-*)
    log="$LX9_WORK/$sim.log"
    if [ "$case" = status-print-requests ]; then
      # Each request as its own 30-byte document, in the order pressed: job information,
      # custom settings, status sheet; then a status sheet the printer cut, shown as
      # nothing, and logged with the spooler's refusal.
      for selector in 02 04 01; do
        hex=1b401b285208000052454d4f5445315353020000${selector}1b0000000d0a0c1b40
        grep -q "\"event\":\"raw\".*\"bytes\":30,.*\"hex\":\"$hex\"" "$log" || fail "no print request $selector in $log"
      done
      got=$(grep -o '"event":"print","what":"[a-z-]*","selector":[0-9]*' "$log" | grep -o '[0-9]*$' | tr '\n' ' ')
      [ "$got" = "2 4 1 " ] || fail "print requests logged with selectors '$got'"
      echo "ok   $printer printed the job information (2), custom settings (4) and status sheet (1)"
      grep -q '"event":"raw-reset"' "$log" || fail "the printer never cut the fourth request"
      logged_now | grep -q 'raw document to "'"$printer"'": 30 bytes, refused by the spooler (' &&
        logged_now | grep -q 'status page: print request 1 not spooled, no message' \
        || fail "the program's log does not say why the cut request was not spooled: $(logged_now | grep -i 'raw document\|print request')"
      echo "ok   the request the printer cut showed nothing; the program's log says: $(logged_now | grep -o 'refused by the spooler (.*)' | tail -1)"
    elif [ "$case" = status-levels ]; then
      ! grep -q '"name":"CH"' "$log" || fail "a refused cleaning reached the printer"
      grep -q '"event":"fault","name":"low-ink","on":false' "$log" \
        || fail "the printer never took low-ink off: $(grep '"event":"fault"' "$log")"
      [ "$(logged_now | grep -c 'status page: levels read')" -ge 4 ] && logged_now | grep -q 'status page: levels not read' \
        || fail "the program's log lacks the level reads: $(logged_now | grep 'status page')"
      echo "ok   the page read $printer's levels when shown and on Refresh; the refused cleaning sent nothing"
    else
      jis=$(grep -c '"event":"command".*"name":"JI"' "$log")
      [ "$jis" -ge 10 ] || fail "$jis job-information requests in $log"
      echo "ok   $printer answered $jis job-information requests"
    fi ;;
  custom-file)
    # The thickness pattern: enter remote, SS 00 03, exit remote, end of job.
    grep -q "\"event\":\"raw\".*\"hex\":\"1b401b285208000052454d4f5445315353020000031b0000000d0a0c1b40\"" "$LX9_WORK/$sim.log" \
      || fail "no thickness pattern in $LX9_WORK/$sim.log"
    echo "ok   $printer printed the thickness pattern"
    # The colour density sample from the page's Detail button: one page, the tried density
    # as its bold line and title.
    titles=$(grep '"event":"postscript"' "$LX9_WORK/$sim.log" | sed 's/.*"title":"\([^"]*\)".*/\1/')
    [ "$titles" = "$(text_of 50011)=-12," ] || fail "sample pages titled '$titles'"
    echo "ok   $printer took the colour density sample: $titles" ;;
  auto-adjust|alignment|alignment-close|alignment-sn-na) check_adjustment "$variant" "$LX9_WORK/$sim.log" "$sim" ;;
  custom-paper) check_custom_paper "$LX9_WORK/$sim.log" "$sim" ;;
  custom-paper-raw-slot)
    log="$LX9_WORK/$sim.log"
    [ "$(grep -c '"event":"slot-registered"' "$log")" = 2 ] || fail "the refused registration reached the printer"
    got=$(grep -o '"event":"setting-called","setting":[0-9]*' "$log" | grep -o '[0-9]*$' | tr '\n' ' ')
    [ "$got" = "2 " ] || fail "settings called: '$got', not slot 2 alone"
    echo "ok   slot 2 (level byte C8, feed bytes 00) was chosen on both pages and called; nothing was registered back" ;;
  replies-without-block)
    log="$LX9_WORK/$sim.log"
    [ "$(grep -c '"name":"CH"' "$log")" = 2 ] || fail "$(grep -c '"name":"CH"' "$log") cleanings reached the printer, not 2"
    grep -q '"event":"status".*"levels":false' "$log" || fail "no status without level fields was asked for"
    [ "$(grep -c '"event":"status".*"line_end":false' "$log")" = 2 ] \
      || fail "$(grep -c '"line_end":false' "$log") status replies without line end, not 2"
    grep -q '"event":"raw".*"hex":"1b401b285208000052454d4f54453150480200000553' "$log" || fail "no sensor alignment stream"
    grep -q '"event":"state","from":"printing","to":"ready"' "$log" || fail "the printer never finished"
    echo "ok   two cleanings and a sensor alignment went on through status replies without level fields or line end" ;;
  custom-paper-silent-slot)
    log="$LX9_WORK/$sim.log"
    asked=$(grep -c '"why":"silent-slot","slot":2' "$log")
    [ "$asked" -ge 2 ] || fail "slot 2's details were asked for $asked times, not by both pages"
    [ "$(grep -c '"event":"slot-registered"' "$log")" = 2 ] || fail "a slot was registered by the program"
    got=$(grep -o '"event":"setting-called","setting":[0-9]*' "$log" | grep -o '[0-9]*$' | tr '\n' ' ')
    [ "$got" = "1 " ] || fail "settings called: '$got', not slot 1 alone"
    echo "ok   slot 2 went unanswered on both pages; slot 1 stayed chosen and was the one called" ;;
  sample-preview)
    # The preview printed nothing. The case closed the program, so whatever it might have
    # printed, on closing too, is at the printer or on its way there: the printer must
    # come to rest first. Then no document reached it or was cut, it keeps none, the
    # spooler holds none (Wine keeps a document as a .SPL file until its port took it),
    # and the program's log names none.
    log="$LX9_WORK/$sim.log"
    lx9_wait_idle $sim 120 || fail "the printer did not come to rest: $(lx9_control $sim "idle?")"
    ! grep -q '"event":"\(raw\|raw-error\|raw-reset\|postscript\|esc-bar\|job-discarded\|job-dropped\|render\)"' "$log" \
      || fail "the preview reached the printer: $(grep -m3 '"event":"\(raw\|raw-error\|raw-reset\|postscript\|esc-bar\|job-discarded\|job-dropped\|render\)"' "$log")"
    kept=$(find "$LX9_WORK/renders" -type f 2>/dev/null)
    [ -z "$kept" ] || fail "the printer kept documents: $kept"
    queued=$(find "$WINEPREFIX/drive_c/windows" -iname '*.spl' 2>/dev/null)
    [ -z "$queued" ] || fail "the spooler holds documents: $queued"
    ! logged_now | grep -q 'raw document to\|sample page' || fail "the program printed during the preview: $(logged_now | grep 'raw document to\|sample page')"
    echo "ok   $printer received nothing while five pages were previewed; nothing kept or queued" ;;
  sample-feed|sample-feed-grouped|sample-media)
    # Each page is one PostScript document titled with its bold caption line.
    log="$LX9_WORK/$sim.log"
    titles=$(grep '"event":"postscript"' "$log" | sed 's/.*"title":"\([^"]*\)".*/\1/')
    if [ "$variant" != sample-media ]; then
      feed=$(text_of 30009)
      expected=$(for v in -70 -35 0 35 70; do printf '%s=%s,\n' "$feed" "$v"; done)
      [ "$titles" = "$expected" ] || fail "pages titled '$titles', expected '$expected'"
    else
      label=$(text_of 50004)
      [ "$(printf '%s\n' "$titles" | grep -c "^$label=..*,\$")" = 2 ] && \
        [ "$(printf '%s\n' "$titles" | sort -u | wc -l)" = 2 ] || fail "pages titled '$titles'"
    fi
    # Every document the printer received has its page: kept, and rendered once the
    # printer has nothing left under way (renders run beside it).
    lx9_wait_idle $sim 120 || fail "the printer is still at work: $(lx9_control $sim "idle?")"
    jobs=$(grep '"event":"postscript"' "$log" | grep -o '"job":[0-9]*' | cut -d: -f2)
    [ -n "$jobs" ] || fail "no PostScript document in $log"
    # The render event names the page's file (numbered past what the folder already held).
    pages=
    for job in $jobs; do
      png=$(grep -o "\"event\":\"render\",\"job\":$job,\"ok\":true,\"png\":\"[^\"]*\"" "$log" | sed 's/.*"png":"\(.*\)"/\1/')
      [ -n "$png" ] || fail "document $job was not rendered: $(grep "\"event\":\"render\",\"job\":$job," "$log")"
      ps=${png%.png}.ps
      [ -s "$ps" ] || fail "document $job was not kept ($ps)"
      [ -s "$png" ] || fail "no rendered page $png"
      pages+="$ps"$'\n'
    done
    pages=${pages%$'\n'}
    # The bold line is also drawn on its page, among the other caption lines.
    while read -r ps; do
      title=$(grep -a -m1 '^%%Title: ' "$ps" | cut -d' ' -f2- | tr -d '\r')
      drawn=$(python3 "$here/ps_text.py" "$ps")
      case "$drawn" in *"$title"*) ;; *) fail "$ps does not draw its line '$title' (drew '${drawn:0:200}')" ;; esac
    done <<< "$pages"
    ps=$(printf '%s\n' "$pages" | head -1)
    grep -q '%%Pages: 1' "$ps" || fail "$ps is not a one-page document"
    cp "${ps%.ps}.png" "$work/screenshots/${variant}_page1.png"
    # Class 2 in groups of two: ESC | 1 before pages 1 and 3, 0 before pages 2, 4 and 5,
    # 2 after the last; class 1 sends none.
    order=$(grep -o '"event":"\(esc-bar\|postscript\)"[^}]*' "$log" \
      | sed -e 's/.*"event":"postscript".*/page/' -e 's/.*"event":"esc-bar".*"value":\([0-9]*\).*/esc\1/' | tr '\n' ' ')
    if [ $variant = sample-feed-grouped ]; then
      [ "$order" = "esc1 page esc0 page esc1 page esc0 page esc0 page esc2 " ] || fail "pages and ESC | in the order '$order'"
      echo "ok   ESC | and pages in order: $order"
    else
      case "$order" in *esc*) fail "ESC | with a class 1 quality: '$order'" ;; esac
    fi
    echo "ok   $printer took $(printf '%s\n' "$titles" | wc -l) sample pages: $(printf '%s' "$titles" | tr '\n' ' ')" ;;
esac
exit 0
