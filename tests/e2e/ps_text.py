#!/usr/bin/env python3
"""Prints the text a PostScript page draws glyph by glyph ("/name glyphshow"), one
string, so a test can look for a caption line in what was drawn.
Usage: ps_text.py FILE.ps"""
import re
import sys

NAMES = {"space": " ", "equal": "=", "comma": ",", "hyphen": "-", "minus": "-", "period": ".",
         "percent": "%", "parenleft": "(", "parenright": ")", "slash": "/", "colon": ":",
         "zero": "0", "one": "1", "two": "2", "three": "3", "four": "4", "five": "5",
         "six": "6", "seven": "7", "eight": "8", "nine": "9"}

data = open(sys.argv[1], "rb").read().decode("latin-1")
out = []
for name in re.findall(r"/([A-Za-z0-9.]+) glyphshow", data):
    out.append(name if len(name) == 1 else NAMES.get(name, "?"))
print("".join(out))
