#!/usr/bin/env python3
"""A custom file written by Trelwick2.exe, judged by Python's configparser.

usage: custom_file_check.py check-and-edit FILE

Reads FILE with configparser and checks the values the end-to-end case typed on the
custom file page ("Shop Gloss": thickness 4, density -12, feed 25, drying 3); then
edits it as another program would (density 33, feed -40) and adds a second setting
saved by a driver with another ink mode ("Other Ink"), written back with LF line ends.
"""
import configparser
import sys

MEDIA_KEYS = ["CustomName", "ID", "Mode", "Hres", "Vres", "Mw", "Density", "Forward", "Drytime",
              "Paperthick", "Paperdraw", "PaperCut", "InkMode", "Platen", "Roller", "SID"]
INK_MODES = {"0B000301040205030B00030104020503", "0B000301040205030100060407050A08"}


def parser():
    p = configparser.ConfigParser(interpolation=None, strict=True)
    p.optionxform = str  # keys are case-sensitive in custom files
    return p


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def check_and_edit(path):
    p = parser()
    with open(path, encoding="cp1252", newline="") as f:
        p.read_file(f)
    if p.sections() != ["Base", "Media01"]:
        fail(f"sections {p.sections()}")
    base = p["Base"]
    if list(base.keys()) != ["Version", "MakeTime", "Model", "MediaCount"]:
        fail(f"Base keys {list(base.keys())}")
    if (base["Version"], base["Model"], base["MediaCount"]) != ("2.00", "Calder LX9", "1"):
        fail(f"Base {dict(base)}")
    media = p["Media01"]
    if list(media.keys()) != MEDIA_KEYS:
        fail(f"Media01 keys {list(media.keys())}")
    typed = {"CustomName": "Shop Gloss", "Paperthick": "4", "Density": "-12", "Forward": "25", "Drytime": "3"}
    for key, value in typed.items():
        if media[key] != value:
            fail(f"Media01 {key}={media[key]!r}, typed {value!r}")
    if media["InkMode"] not in INK_MODES:
        fail(f"InkMode {media['InkMode']!r}")
    for key in MEDIA_KEYS:
        if key not in ("CustomName", "InkMode") and str(int(media[key])) != media[key]:
            fail(f"{key}={media[key]!r} is not a plain decimal number")
    print("ok   configparser reads what the page saved:", ", ".join(f"{k}={media[k]}" for k in typed))

    media["Density"] = "33"
    media["Forward"] = "-40"
    other = dict(media)
    other["CustomName"] = "Other Ink"
    other["InkMode"] = next(code for code in sorted(INK_MODES) if code != media["InkMode"])
    p["Media02"] = other
    base["MediaCount"] = "2"
    with open(path, "w", encoding="cp1252", newline="\n") as f:
        p.write(f, space_around_delimiters=False)
    print("ok   configparser edited the file: Media01 Density=33 Forward=-40, Media02 with another ink mode")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "check-and-edit":
        print(__doc__)
        sys.exit(2)
    check_and_edit(sys.argv[2])
