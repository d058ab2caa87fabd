#!/usr/bin/python3
"""The program places most controls from its own tables; their dialog template holds an
empty rectangle, so the layout is written once. The layout check of the end-to-end tests
reports a control placed by both ("dialog D control C: placed by the template and again by
the program"); this script empties those controls' rectangles in src/resources/Trelwick2.rc.

    tools/rc_unplace.py ROOT LAYOUT_REPORT...

The reports are the *.layout files an end-to-end run leaves under build/windows/e2e/."""
import glob, re, sys
root = sys.argv[1]
values = {'IDOK': 1, 'IDCANCEL': 2}
for h in glob.glob(root + '/src/resources/*.h'):
    for m in re.finditer(r'#define\s+(\w+)\s+(\d+)', open(h, encoding='latin-1').read()):
        values[m.group(1)] = int(m.group(2))
twice = set()
for f in sys.argv[2:]:
    for line in open(f, encoding='latin-1'):
        m = re.match(r'dialog (\d+) control (\d+): placed by the template and again', line)
        if m: twice.add((int(m.group(1)), int(m.group(2))))
rcpath = root + '/src/resources/Trelwick2.rc'
lines = open(rcpath, encoding='latin-1').read().split('\n')
dialog = None; changed = 0; done = set()
control = re.compile(r'^\s*(?:CONTROL|[A-Z]+)\s+(?:"[^"]*"\s*,\s*)?(\w+)(?:\s*\+\s*(\d+))?\s*,')
for i, line in enumerate(lines):
    m = re.match(r'(\w+)\s+DIALOGEX', line)
    if m:
        dialog = values.get(m.group(1)); continue
    m = control.match(line)
    if not m or dialog is None or m.group(1) not in values: continue
    value = values[m.group(1)] + int(m.group(2) or 0)
    if (dialog, value) not in twice: continue
    head, tail = line[:m.end()], line[m.end():]
    # CONTROL: text, id, class, style, x, y, w, h; the others: [text,] id, x, y, w, h[, style]
    if line.lstrip().startswith('CONTROL'):
        tail = re.sub(r'(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)(\s*(,.*)?)$', r'0, 0, 0, 0\5', tail)
    else:
        tail = re.sub(r'^\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)', r' 0, 0, 0, 0', tail)
    new = head + tail
    done.add((dialog, value))
    if new != line:
        lines[i] = new; changed += 1
print('zeroed', changed, '; reported and found', len(done), 'of', len(twice))
for d, v in sorted(twice - done): print('not found: dialog', d, 'control', v)
open(rcpath, 'w', encoding='latin-1').write('\n'.join(lines))
