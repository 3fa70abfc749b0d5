#!/usr/bin/env python3
"""Writes common/settings/catalogue/dialog_ids.h: the dialog template and
control ids by name, from the rows of pages.def and controls.def, as the field
ids are named from fields.def.

    tools/make_dialog_ids.py [--check]

A template ZPD_IDD_X is kDialog_X (ZPD_Y, a file-dialog template, kDialog_Y);
a control is kControl_ and its row's name less ZPD_IDC_ (ZPD_ITEM_X:
kControl_ITEM_X). A control name that stands for more than one id (the radio
groups' ZPD_RADIOLIST_n) names each of its ids by its place in the rows: the
first is kControl_RADIOLIST_n_1, the next kControl_RADIOLIST_n_2.
With --check it writes nothing and fails when the header is not what the rows
make, or when the driver's sources use a bare number as a template or control
id: a case label of a switch over an id, an id compared with a number, or a
number as an id argument (of GetDlgItem, FindPageById and the like).
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUE = os.path.join(ROOT, "common/settings/catalogue")
HEADER = os.path.join(CATALOGUE, "dialog_ids.h")
# The sources held to the names: the driver's libraries and its tools.
SCANNED = ("common", "src", "tools")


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
            ids[name] = []
            order.append(name)
        if cid not in ids[name]:
            ids[name].append(cid)
    rows = []
    for name in order:
        if len(ids[name]) == 1:
            rows.append((name, min(ids[name])))
        else:
            rows += [(f"{name}_{n}", cid) for n, cid in enumerate(ids[name], 1)]
    return rows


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


# A bare id: the numbers of the rows, less the small ids the dialogs share
# with Windows (IDOK, IDCANCEL, ...), which code names by those names.
FIRST_ROW_ID = 1000
ID_EXPRESSION = r"(?:[\w\]\)]+(?:\.|->))*\w*(?:[iI]d|ID)\b"
COMPARED_LEFT = re.compile(r"(" + ID_EXPRESSION + r")\s*(?:==|!=)\s*(\d+)\b")
COMPARED_RIGHT = re.compile(r"\b(\d+)\s*(?:==|!=)\s*(" + ID_EXPRESSION + r")")
ID_CALL = re.compile(r"\b(\w*(?:Dlg|Page|Control|Item|Dialog)\w*)\s*\(")
CASE_LABEL = re.compile(r"\bcase\s+(\d+)\s*:")
SWITCH_ON_ID = re.compile(r"\bswitch\s*\((.*)\)")


def row_ids():
    ids = {tid for _, tid in templates()}
    for line in open(os.path.join(CATALOGUE, "controls.def"), encoding="utf-8"):
        m = re.match(r"ZOLP_CONTROL\(\d+, \d+, (\d+),", line)
        if m:
            ids.add(int(m.group(1)))
    return {i for i in ids if i >= FIRST_ROW_ID}


def code_lines(path):
    """The file's lines with comments, strings and characters blanked."""
    text = open(path, encoding="utf-8", errors="replace").read()
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    for line in text.split("\n"):
        line = re.sub(r"//.*", "", line)
        line = re.sub(r'"(\\.|[^"\\])*"', '""', line)
        yield re.sub(r"'(\\.|[^'\\])*'", "''", line)


def bare_ids_in(line, ids, switch):
    found = []
    if re.search(r"[iI]d\b|ID\b", switch):
        found += [m.group(0) for m in CASE_LABEL.finditer(line) if int(m.group(1)) in ids]
    found += [m.group(0) for m in COMPARED_LEFT.finditer(line) if int(m.group(2)) in ids]
    found += [m.group(0) for m in COMPARED_RIGHT.finditer(line) if int(m.group(1)) in ids]
    for m in ID_CALL.finditer(line):
        depth, end = 1, m.end()
        while end < len(line) and depth:
            depth += {"(": 1, ")": -1}.get(line[end], 0)
            end += 1
        # The call's own arguments; a nested call is judged by itself.
        arguments = re.sub(r"\b\w+\s*\([^()]*\)", "", line[m.end():end - 1])
        found += [f"{m.group(1)}(... {a.group(1)} ...)" for a in re.finditer(r"(?<![\w.])(\d+)(?![\w.])", arguments)
                  if int(a.group(1)) in ids]
    return found


def bare_id_uses():
    """file:line: use, for each bare template or control id of the sources."""
    ids = row_ids()
    names = []
    for folder in SCANNED:
        for top, _, files in os.walk(os.path.join(ROOT, folder)):
            names += [os.path.relpath(os.path.join(top, f), ROOT) for f in files if f.endswith((".cpp", ".h"))]
    uses = []
    for name in sorted(names):
        if os.path.join(ROOT, name) == HEADER:
            continue
        switch = ""
        for number, line in enumerate(code_lines(os.path.join(ROOT, name)), 1):
            m = SWITCH_ON_ID.search(line)
            if m:
                switch = m.group(1)
            uses += [f"{name}:{number}: {use}" for use in bare_ids_in(line, ids, switch)]
    return uses


def main():
    text = header()
    if "--check" in sys.argv[1:]:
        current = open(HEADER, encoding="utf-8").read() if os.path.exists(HEADER) else ""
        if current != text:
            sys.stderr.write("dialog_ids.h is not what pages.def and controls.def make: run tools/make_dialog_ids.py\n")
            return 1
        uses = bare_id_uses()
        for use in uses:
            sys.stderr.write(f"{use}: a bare template or control id; name it by dialog_ids.h\n")
        return 1 if uses else 0
    with open(HEADER, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
