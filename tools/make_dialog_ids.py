#!/usr/bin/env python3
"""Writes common/settings/catalogue/dialog_ids.h: the dialog template and
control ids by name, from the rows of pages.def and controls.def, as the field
ids are named from fields.def.

    tools/make_dialog_ids.py [--check]

A template ZPD_IDD_X is kDialog_X (ZPD_Y, a file-dialog template, kDialog_Y);
a control is kControl_ and its row's name less ZPD_IDC_ (ZPD_ITEM_X:
kControl_ITEM_X). A control name that stands for more than one id (the radio
groups' ZPD_RADIOLIST_n) gets none: code names such a control by its group.
With --check it writes nothing and fails when the header is not what the rows
make.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE = os.path.join(ROOT, "common/settings/catalogue")
HEADER = os.path.join(CATALOGUE, "dialog_ids.h")


def templates():
    rows = []
    for line in open(os.path.join(CATALOGUE, "pages.def"), encoding="utf-8"):
        m = re.match(r'ZOLP_PAGE\((\d+), \d+, (?:0x)?[0-9A-Fa-f]+, "ZPD_(?:IDD_)?([A-Z0-9_]+)"', line)
        if m:
            rows.append((m.group(2), int(m.group(1))))
    return rows


def controls():
    ids = {}
    order = []
    for line in open(os.path.join(CATALOGUE, "controls.def"), encoding="utf-8"):
        m = re.match(r"ZOLP_CONTROL\(\d+, \d+, (\d+),.*//\s*ZPD_(?:IDC_)?([A-Z0-9_]+)\s*$", line)
        if not m:
            continue
        name, cid = m.group(2), int(m.group(1))
        if name not in ids:
            ids[name] = set()
            order.append(name)
        ids[name].add(cid)
    return [(name, min(ids[name])) for name in order if len(ids[name]) == 1]


def header():
    out = [
        "// Dialog template and control ids by name, written by tools/make_dialog_ids.py",
        "// from pages.def and controls.def (never by hand): code names a template or a",
        "// control through these, never through a bare number or a constant of its own.",
        "#pragma once",
        "#include <cstdint>",
        "",
        "enum DialogTemplateId : uint16_t {",
    ]
    seen = set()
    for name, tid in templates():
        if name in seen:
            continue
        seen.add(name)
        out.append(f"  kDialog_{name} = {tid},")
    out += ["};", "", "enum DialogControlId : uint16_t {"]
    for name, cid in controls():
        out.append(f"  kControl_{name} = {cid},")
    out += ["};", ""]
    return "\n".join(out)


def main():
    text = header()
    if "--check" in sys.argv[1:]:
        current = open(HEADER, encoding="utf-8").read() if os.path.exists(HEADER) else ""
        if current != text:
            sys.stderr.write("dialog_ids.h is not what pages.def and controls.def make: run tools/make_dialog_ids.py\n")
            return 1
        return 0
    with open(HEADER, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
