#!/usr/bin/env python3
"""Writes the HTML manual, one page for each file that Manual.ini names, from one template.

    make_manuals.py <out folder> [--settings settings/] [--pages manuals/pages.txt]
                    [--template manuals/template.html] [--screenshots docs/screenshots]

What a page says comes from the pages file (manuals/pages.txt); the texts of the messages
it explains come from the program's own text files, so the manual quotes exactly what the
program shows. A page's screenshot is docs/screenshots/<shot>.png, copied beside the
pages as images/<shot>.png; a page whose screenshot is not there yet has no picture.

Pages file: a "[file.html]" line starts a page; "key: value" lines follow, and lines
indented by two blanks continue the value before them. Keys: title, shot (repeatable:
the first is shown at the top of the page, each further one where the body says
"{shot NAME}"), body (HTML), button ("label | what it does", repeatable), message ("text
id | what it means and what to do", or a quoted text instead of the id; repeatable). A
"[shared]" section holds message explanations that pages take over when they name only
the id.
"""
import argparse
import html
import os
import re
import shutil
import string
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_pages(path):
    pages, order = {}, []
    current, last = None, None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            where = f"{path}:{number}"
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("["):
                name = line.strip()[1:-1]
                if name in pages:
                    sys.exit(f"{where}: page {name} twice")
                current = pages[name] = {"button": [], "message": [], "shot": []}
                order.append(name)
                last = None
            elif line.startswith("  "):
                if last is None:
                    sys.exit(f"{where}: continuation without a key")
                key, index = last
                if index is None:
                    current[key] += "\n" + line[2:]
                else:
                    current[key][index] += " " + line.strip()
            else:
                if current is None or ":" not in line:
                    sys.exit(f"{where}: expected [page] or key: value")
                key, value = line.split(":", 1)
                key, value = key.strip(), value.strip()
                if key in ("button", "message", "shot"):
                    current[key].append(value)
                    last = (key, len(current[key]) - 1)
                elif key in ("title", "body"):
                    current[key] = value
                    last = (key, None)
                else:
                    sys.exit(f"{where}: unknown key {key}")
    return pages, order


class Catalog:
    """The program's text lookup: L_Refer.ini, then Localize.ini, then L_Const.ini."""

    def __init__(self, folder):
        self.files = {name: self._read(os.path.join(folder, name))
                      for name in ("L_Refer.ini", "Localize.ini", "L_Const.ini", "Manual.ini")}

    @staticmethod
    def _read(path):
        values = {}
        with open(path, encoding="cp1252") as f:
            for line in f:
                line = line.rstrip("\r\n")
                key, sep, value = line.partition("=")
                if sep and key not in values:
                    values[key] = value
        return values

    def text(self, text_id):
        key = "00%06d" % text_id
        key = self.files["L_Refer.ini"].get(key) or key
        text = self.files["Localize.ini"].get(key) or self.files["L_Const.ini"].get(key)
        if not text:
            raise KeyError(text_id)
        return text.replace("\\n", "\n")

    def manual_files(self):
        names = set()
        for key, value in self.files["Manual.ini"].items():
            if re.fullmatch(r"MANUAL_\d{4}", key):
                names.add(value.replace("\\", "/").split("/", 1)[-1])
        return names


def cell(text):
    return "<br>".join(html.escape(part) for part in text.split("\n"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("out")
    parser.add_argument("--settings", default=os.path.join(ROOT, "settings"))
    parser.add_argument("--pages", default=os.path.join(ROOT, "manuals", "pages.txt"))
    parser.add_argument("--template", default=os.path.join(ROOT, "manuals", "template.html"))
    parser.add_argument("--screenshots", default=os.path.join(ROOT, "docs", "screenshots"))
    args = parser.parse_args()

    catalog = Catalog(args.settings)
    pages, order = read_pages(args.pages)
    shared = {}
    for entry in pages.pop("shared", {}).get("message", []):
        key, _, meaning = entry.partition("|")
        shared[key.strip()] = meaning.strip()
    order = [name for name in order if name != "shared"]

    named = catalog.manual_files()
    if set(order) != named:
        sys.exit("Manual.ini and the pages file disagree: only in Manual.ini: %s; only in the pages file: %s"
                 % (sorted(named - set(order)) or "-", sorted(set(order) - named) or "-"))

    with open(args.template, encoding="utf-8") as f:
        template = string.Template(f.read())
    contents = "\n".join('<li><a href="%s">%s</a></li>' % (name, html.escape(pages[name]["title"]))
                         for name in order)

    os.makedirs(os.path.join(args.out, "images"), exist_ok=True)
    for name in order:
        page = pages[name]
        if "title" not in page:
            sys.exit(f"{name}: no title")
        figures = {}
        for shot in page["shot"]:
            if os.path.isfile(os.path.join(args.screenshots, shot + ".png")):
                shutil.copyfile(os.path.join(args.screenshots, shot + ".png"),
                                os.path.join(args.out, "images", shot + ".png"))
                figures[shot] = ('<figure><img src="images/%s.png" alt="The %s page"></figure>'
                                 % (shot, html.escape(page["title"])))
        picture = figures.get(page["shot"][0], "") if page["shot"] else ""
        body = page.get("body", "")
        for shot in page["shot"][1:]:
            marker = "{shot %s}" % shot
            if marker not in body:
                sys.exit(f"{name}: shot {shot} is not placed in the body ({marker})")
            body = body.replace(marker, figures.get(shot, ""))

        buttons = ""
        if page["button"]:
            rows = []
            for entry in page["button"]:
                label, _, what = entry.partition("|")
                rows.append("<tr><td class=\"ui\">%s</td><td>%s</td></tr>" % (html.escape(label.strip()), what.strip()))
            buttons = ("<h2>Buttons</h2>\n<table>\n<tr><th>Button</th><th>What it does</th></tr>\n"
                       + "\n".join(rows) + "\n</table>")

        messages = ""
        if page["message"]:
            rows = []
            for entry in page["message"]:
                key, _, meaning = entry.partition("|")
                key, meaning = key.strip(), meaning.strip() or shared.get(key.strip(), "")
                if not meaning:
                    sys.exit(f"{name}: message {key} has no explanation")
                if key.startswith('"'):
                    text = key.strip('"')
                else:
                    try:
                        text = catalog.text(int(key))
                    except (KeyError, ValueError):
                        sys.exit(f"{name}: message {key} is not a text of the program")
                rows.append("<tr><td>%s</td><td>%s</td></tr>" % (cell(text), meaning))
            messages = ("<h2>Messages</h2>\n<table>\n<tr><th>Message</th><th>What it means and what to do</th></tr>\n"
                        + "\n".join(rows) + "\n</table>")

        text = template.substitute(title=html.escape(page["title"]), picture=picture, body=body,
                                   buttons=buttons, messages=messages, contents=contents)
        with open(os.path.join(args.out, name), "w", encoding="utf-8", newline="\r\n") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
