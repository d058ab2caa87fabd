#!/usr/bin/env bash
# Custom files against readers and writers we did not write, under Wine:
#  1. the program's CustomFile::WriteEntry (through Windows' own WritePrivateProfileString)
#     writes a file; Python's configparser and Windows' GetPrivateProfileString read it back
#     the same, and the program reads it the same too;
#  2. configparser writes a file; the program's CustomFile reads it, and extends it so
#     that configparser still reads it.
#
# usage: custom_file_interop.sh WRITE_CUSTOM_FILE_EXE PROFILE_READ_EXE
# Environment: TRELWICK_ROOT (default: this checkout), WINEPREFIX (see tools/wine-env.sh).
set -euo pipefail

[ $# -eq 2 ] || { sed -n '2,10p' "$0" >&2; exit 2; }
writer=$(realpath "$1")
profile_reader=$(realpath "$2")
TRELWICK_ROOT=${TRELWICK_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}
export TRELWICK_ROOT
# shellcheck source=../../tools/wine-env.sh
source "$TRELWICK_ROOT/tools/wine-env.sh"
wine_prefix_init || exit 1

work=$(mktemp -d /tmp/trelwick-interop.XXXXXX)
trap 'rm -rf "$work"' EXIT
driver="ZELKA Calder LX9"

# Runs a Windows program; its output without CRs.
run() { timeout 60 "$WINE_BIN" "$@" | tr -d '\r'; }

cat >"$work/check.py" <<'PY'
import configparser, re, sys

BASE_KEYS = ["Version", "MakeTime", "Model", "MediaCount"]
MEDIA_KEYS = ["CustomName", "ID", "Mode", "Hres", "Vres", "Mw", "Density", "Forward", "Drytime",
              "Paperthick", "Paperdraw", "PaperCut", "InkMode", "Platen", "Roller", "SID"]
READ_KEYS = ["CustomName", "ID", "Mode", "Density", "Forward", "Drytime", "Paperthick", "Paperdraw",
             "PaperCut", "InkMode", "Platen", "Roller", "SID"]

def parser():
    p = configparser.ConfigParser(interpolation=None, strict=True)
    p.optionxform = str  # keys are case-sensitive in custom files
    return p

def load(path):
    p = parser()
    with open(path, encoding="latin-1", newline="") as f:
        p.read_file(f)
    return p

def dump(path):
    p = load(path)
    return sorted(f"{s}/{k}={v}" for s in p.sections() for k, v in p[s].items())

def fail(message):
    print("FAIL:", message)
    sys.exit(1)

def entry_values(index, name):
    # The values write_custom_file makes from an index.
    return {"CustomName": name.encode("latin-1")[:16].decode("latin-1"), "ID": index, "Mode": 1 + index % 4,
            "Hres": 360 * index, "Vres": 720, "Mw": index, "Density": -5 * index, "Forward": 10 * index - 35,
            "Drytime": index, "Paperthick": 1 + index, "Paperdraw": -(index % 5), "PaperCut": index % 4,
            "InkMode": "0B000301040205030B00030104020503" if index % 2 else "0B000301040205030100060407050A08",
            "Platen": 1 + index % 4, "Roller": index % 4, "SID": 100 + index}

def program_lines(p, count):
    # What the program's reader must show for a file configparser reads as p.
    lines = {f"Base/Model={p['Base']['Model']}", f"Base/MediaCount={count}"}
    for i in range(1, count + 1):
        s = p[f"Media{i:02d}"]
        for k in READ_KEYS:
            lines.add(f"Media{i:02d}/{k}={s[k]}")
        lines.add(f"Media{i:02d}/ListName={s['CustomName'].encode('latin-1')[:16].decode('latin-1')}")
    return lines

command = sys.argv[1]
if command == "dump":
    print("\n".join(dump(sys.argv[2])))
elif command == "check-written":
    # check-written PATH INDEX:NAME...   (the last write of each index wins)
    path, writes = sys.argv[2], sys.argv[3:]
    p = load(path)
    expected = {}
    for w in writes:
        index, name = w.split(":", 1)
        expected[int(index)] = entry_values(int(index), name)
    if p.sections() != ["Base"] + [f"Media{i:02d}" for i in sorted(expected)]:
        fail(f"sections {p.sections()}")
    if list(p["Base"].keys()) != BASE_KEYS:
        fail(f"Base keys {list(p['Base'].keys())}")
    base = p["Base"]
    if base["Version"] != "2.00" or base["Model"] != "Calder LX9" or base["MediaCount"] != str(max(expected)):
        fail(f"Base {dict(base)}")
    if not re.fullmatch(r"\d{4}/\d\d/\d\d \d\d:\d\d:\d\d", base["MakeTime"]):
        fail(f"MakeTime {base['MakeTime']}")
    for index, values in expected.items():
        section = p[f"Media{index:02d}"]
        if list(section.keys()) != MEDIA_KEYS:
            fail(f"keys of Media{index:02d}: {list(section.keys())}")
        for key, value in values.items():
            if section[key] != str(value):
                fail(f"Media{index:02d}/{key} = {section[key]!r}, not {value!r}")
    with open(path, "rb") as f:
        raw = f.read()
    if b" =" in raw or b"= " in raw:
        fail("blanks around '='")
elif command == "check-program-read":
    # check-program-read PATH PROGRAM_DUMP
    p = load(sys.argv[2])
    with open(sys.argv[3], encoding="latin-1") as f:
        got = {line.rstrip("\n") for line in f if line.strip()}
    want = program_lines(p, int(p["Base"]["MediaCount"]))
    if got != want:
        fail(f"program read differs:\n only program: {sorted(got - want)}\n only configparser: {sorted(want - got)}")
elif command == "write":
    # A custom file as a hand-made tool would write it with configparser.
    p = parser()
    p["Base"] = {"Version": "2.10", "MakeTime": "2024/05/06 07:08:09", "Model": "Calder LX9", "MediaCount": "2"}
    for i, name in ((1, "Hand Made Canvas Setting"), (2, "Banner")):
        values = entry_values(i + 10, name)
        values["CustomName"] = name  # a hand-edited name may be longer than 16 bytes
        p[f"Media{i:02d}"] = {k: str(values[k]) for k in MEDIA_KEYS}
    with open(sys.argv[2], "w", encoding="latin-1", newline="\r\n") as f:
        p.write(f, space_around_delimiters=False)
else:
    fail(f"unknown command {command}")
PY

# 1. Written by the program through the real WritePrivateProfileStringA.
written="$work/written.cpx"
writes=("1:Plain Gloss" "2:Canvas Evening Satin Long" "3:Film" "1:Replaced")
for w in "${writes[@]}"; do
    run "$writer" write "$(winpath "$written")" "$driver" "${w%%:*}" "${w#*:}" >/dev/null
done
python3 "$work/check.py" check-written "$written" "${writes[@]}"
python3 "$work/check.py" dump "$written" >"$work/configparser.txt"
run "$profile_reader" "$(winpath "$written")" | sort >"$work/windows.txt"
if ! diff -u "$work/configparser.txt" "$work/windows.txt"; then
    echo "FAIL: GetPrivateProfileString and configparser read the program's file differently"; exit 1
fi
run "$writer" read "$(winpath "$written")" "$driver" >"$work/program.txt"
python3 "$work/check.py" check-program-read "$written" "$work/program.txt"
echo "ok: the program's file reads the same with configparser, GetPrivateProfileString and CustomFile"

# 2. Written by configparser, read and extended by the program.
foreign="$work/foreign.cpx"
python3 "$work/check.py" write "$foreign"
run "$writer" read "$(winpath "$foreign")" "$driver" >"$work/program-foreign.txt"
python3 "$work/check.py" check-program-read "$foreign" "$work/program-foreign.txt"
run "$writer" write "$(winpath "$foreign")" "$driver" 3 "Added" >/dev/null
run "$writer" read "$(winpath "$foreign")" "$driver" >"$work/program-extended.txt"
python3 "$work/check.py" check-program-read "$foreign" "$work/program-extended.txt"
python3 "$work/check.py" dump "$foreign" >"$work/configparser-extended.txt"
grep -qx 'Base/MediaCount=3' "$work/configparser-extended.txt"
grep -qx 'Media01/CustomName=Hand Made Canvas Setting' "$work/configparser-extended.txt"
grep -qx 'Media03/CustomName=Added' "$work/configparser-extended.txt"
run "$profile_reader" "$(winpath "$foreign")" | sort | diff -u "$work/configparser-extended.txt" -
echo "ok: a configparser file reads the same in CustomFile and stays readable after the program extends it"

# 3. Another model is neither read nor extended.
other="$work/other.cpx"
printf '[Base]\r\nModel=Calder LX7\r\nMediaCount=0\r\n' >"$other"
before=$(md5sum <"$other")
if run "$writer" write "$(winpath "$other")" "$driver" 1 "X" >/dev/null; then
    echo "FAIL: a file of another model was extended"; exit 1
fi
[ "$(md5sum <"$other")" = "$before" ] || { echo "FAIL: a file of another model was changed"; exit 1; }
echo "ok: a file of another model is left alone"
echo "custom file interop: passed"
