#!/usr/bin/python3
"""Refreshes the screenshots of the manual and the README (docs/screenshots/*.png) from
the end-to-end tests' latest run.

    tools/refresh_screenshots.py [SCREENSHOT FOLDER ...]

The folders default to build/windows/e2e/screenshots. Every screenshot the manual pages
name (manuals/pages.txt, "shot:") and those the README shows is converted from the test
run's BMP to PNG; when several folders hold one, the newest wins. A screenshot that no
folder holds is listed and left as it was, so its page keeps its old picture, or none.
The build never runs this: it takes the committed PNGs.
"""
import os
import re
import sys

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "docs", "screenshots")
# Shown by the README besides the manual pages' own.
README_SHOTS = ["start_picture", "main_window", "wait_dialog", "job_information_window", "version_display",
                "nozzle_check_done", "close_request", "status_page_low_ink"]


def wanted():
    names = []
    with open(os.path.join(ROOT, "manuals", "pages.txt"), encoding="utf-8") as f:
        for line in f:
            match = re.match(r"shot:\s*(\S+)", line)
            if match and match.group(1) not in names:
                names.append(match.group(1))
    return names + [name for name in README_SHOTS if name not in names]


def main(folders):
    folders = folders or [os.path.join(ROOT, "build", "windows", "e2e", "screenshots")]
    os.makedirs(OUT, exist_ok=True)
    missing = []
    for name in wanted():
        found = [os.path.join(folder, name + ".bmp") for folder in folders]
        found = [path for path in found if os.path.isfile(path)]
        if not found:
            missing.append(name)
            continue
        source = max(found, key=os.path.getmtime)
        with Image.open(source) as picture:
            picture.convert("RGB").save(os.path.join(OUT, name + ".png"), optimize=True)
        print(f"{name}.png  from {source}")
    if missing:
        print("not in any run (kept as they are):", " ".join(missing))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
