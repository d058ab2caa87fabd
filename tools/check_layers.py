#!/usr/bin/env python3
"""Fails when a source file includes across the program's layers in the wrong direction.

The program's folders under src/ are layers; a file may include its own folder and the
layers below it, never one above it, and the page folders never include each other:

    platform, resources  <-  base  <-  link  <-  paper  <-  driver  <-  ui  <-  sample
      <-  pages (menu, maintenance, status, ...)  <-  app, console  <-  win32

src/ and printer/ meet only in interfaces/ (included as "lx9/..."): src/ never includes
a printer/ path, printer/ never includes a src/ layer. Only win32/ includes <windows.h>.
Usage: check_layers.py [checkout]   (exit 1 with one line per wrong include)
"""
import pathlib
import re
import sys

RANK = {
    "platform": 0, "resources": 0,
    "base": 1,
    "link": 2,
    "paper": 3,
    "driver": 4,
    "ui": 5,
    "sample": 6,
    "app": 8, "console": 8,
    "win32": 9,
}
PAGES = 7  # every other folder of src/ holds pages
INTERFACES = "lx9"
PRINTER_PARTS = {"sim", "qlapi", "qsset", "printer"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCES = ("*.h", "*.cpp", "*.rc")


def rank_of(folder):
    return RANK.get(folder, PAGES)


def check_src(root, problems):
    src = root / "src"
    for path in sorted(p for pattern in SOURCES for p in src.rglob(pattern)):
        folder = path.relative_to(src).parts[0]
        text = path.read_text(errors="replace")
        for kind, target in INCLUDE.findall(text):
            closing = ">" if kind == "<" else '"'
            where = f"{path.relative_to(root)}: #include {kind}{target}{closing}"
            if kind == "<":
                if target.lower() == "windows.h" and folder not in ("win32", "resources"):
                    problems.append(f"{where}: only win32/ may include <windows.h>")
                continue
            first = target.split("/")[0]
            if "/" not in target:
                if folder == "resources":
                    continue  # the resource script and id headers include their neighbours
                problems.append(f"{where}: include by layer folder (\"layer/File.h\")")
                continue
            if first == INTERFACES:
                continue
            if first in PRINTER_PARTS or ".." in target.split("/"):
                problems.append(f"{where}: src/ reaches printer/ only through interfaces/")
                continue
            if not (src / first).is_dir():
                problems.append(f"{where}: no such layer folder")
                continue
            if first == folder:
                continue
            if rank_of(first) == PAGES and rank_of(folder) == PAGES:
                problems.append(f"{where}: pages do not include each other")
            elif rank_of(first) >= rank_of(folder):
                problems.append(f"{where}: {folder}/ may not include {first}/ (a layer above or beside it)")


def check_printer(root, problems):
    layers = {p.name for p in (root / "src").iterdir() if p.is_dir()}
    printer = root / "printer"
    for path in sorted(p for pattern in SOURCES for p in printer.rglob(pattern)):
        for kind, target in INCLUDE.findall(path.read_text(errors="replace")):
            if kind == '"' and (target.split("/")[0] in layers or "src/" in target):
                problems.append(f"{path.relative_to(root)}: #include \"{target}\": printer/ never includes src/")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = []
    check_src(root, problems)
    check_printer(root, problems)
    for problem in problems:
        print(problem)
    print(f"layer check: {len(problems)} wrong include(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
