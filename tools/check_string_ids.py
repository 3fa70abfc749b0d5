#!/usr/bin/env python3
"""Holds src/code64/ui64/resources/model_string_ids.h against the strings of
model_resources.rcs: every named id is a string of the bundle and its row's
comment is that string's text, with or without its quotes (a comment ending in
"..." gives its start).

    tools/check_string_ids.py

Fails with a line for each row that names a missing string or another text.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCES = os.path.join(ROOT, "src/code64/ui64/resources")
HEADER = os.path.join(RESOURCES, "model_string_ids.h")
BUNDLE = os.path.join(RESOURCES, "model_resources.rcs")


def bundle_strings(path):
    strings = {}
    for line in open(path, encoding="utf-8"):
        m = re.match(r"(\d+), (.*)$", line.rstrip("\n"))
        if m:
            strings[int(m.group(1))] = m.group(2)
    return strings


def main():
    strings = bundle_strings(BUNDLE)
    faults = []
    rows = 0
    for number, line in enumerate(open(HEADER, encoding="utf-8"), 1):
        m = re.match(r"\s*(kString_\w+) = (\d+),\s*// (.*)$", line.rstrip("\n"))
        if not m:
            if re.match(r"\s*kString_", line):
                faults.append(f"model_string_ids.h:{number}: a row is name = id, then the text as a comment")
            continue
        rows += 1
        name, sid, said = m.group(1), int(m.group(2)), m.group(3).strip()
        if sid not in strings:
            faults.append(f"model_string_ids.h:{number}: {name} names string {sid}, which model_resources.rcs lacks")
            continue
        text = strings[sid]
        # A quoted string may be said without its quotes.
        texts = [text, text[1:-1]] if len(text) > 1 and text[0] == text[-1] == '"' else [text]
        if said.endswith("..."):
            ok = any(t.startswith(said[:-3].rstrip()) for t in texts)
        else:
            ok = said in texts
        if not ok:
            faults.append(f"model_string_ids.h:{number}: {name} says {said!r}, string {sid} is {text!r}")
    if rows == 0:
        faults.append("model_string_ids.h: no rows found")
    for fault in faults:
        sys.stderr.write(fault + "\n")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
