#!/usr/bin/env python3
"""Writes a large printer description for the compiler benchmark.

The variant uses the catalogue's own vocabulary (read from the .def files of
common/settings), so every option, value and Judge it writes resolves: some
hundreds of options with thousands of values, Judges, items, actions, alerts,
constraint sets and template items, several hundred KB in all.

usage: make_large_variant.py OUTPUT [--options N]
"""
import argparse
import os
import re
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SETTINGS = os.path.join(HERE, "..", "common", "settings")


def read_rows(name, pattern):
    with open(os.path.join(SETTINGS, name), encoding="utf-8") as f:
        return [m.groups() for m in (re.match(pattern, line) for line in f) if m]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--options", type=int, default=600)
    args = parser.parse_args()
    rng = random.Random(4570)  # the same file every time

    symbol_re = r'ZOLP_SYMBOL\((\d+), (\d+), "([^"]+)"\)'
    symbols = [s for s in read_rows("catalogue/field_symbols.def", symbol_re) if s[2].startswith("ZPD_") and s[1] != "0"]
    value_re = r'ZOLP_VALUE_NAME\([^,]+, [^,]+, [^,]+, [^,]+, "([^"]+)"'
    values = [v[0] for v in read_rows("values/value_names_1.def", value_re) + read_rows("values/value_names_2.def", value_re)]
    pages = [p[0] for p in read_rows("catalogue/pages.def", r'ZOLP_PAGE\(\d+, \d+, (?:0x)?[0-9A-Fa-f]+, "([^"]+)"')]
    messages = [m[0] for m in read_rows("catalogue/messages.def", r'ZOLP_MESSAGE\(\d+, \d+, "([^"]+)"\)')]

    seen, options = set(), []
    for _, _, name in symbols:
        if name not in seen:
            seen.add(name)
            options.append(name)
    options = options[: args.options]

    out = ["*FileVersion: 7.72", "*% Large variant of the sample description, for the benchmark.",
           '*UIResDLLName: "ZA5ZE124.DLL"']
    for n in range(1, 201):
        out.append('*CommandString %d: "@PJL SET ITEM%d=%%"VALUE %d%%"<0D0A>"' % (n, n, n))

    judge = 0
    for i, option in enumerate(options):
        if option == "ZPD_zdmLiaset":
            # The job-binding mode keeps its own choices, off by default as on
            # every installed printer: a pass-through context is never parked,
            # and the benchmark measures the reopen of a parked one.
            out += ["*OpenUI *%s: PickOne" % option, "*Default%s: ZDMLIASET_OFF" % option]
            out += ['*%s %s: "@PJL SET LIASET=%s<0D0A>"' % (option, value, word)
                    for value, word in (("ZDMLIASET_OFF", "OFF"), ("ZDMLIASET_PASSTHROUGH", "PASS"))]
            out.append("*CloseUI")
            continue
        kind = i % 10
        if kind == 7:
            out += ["*OpenUI *%s: Numeric" % option, '*NumericValue: "1 %d 1 %d 1 0"' % (i, 100 + i), "*CloseUI"]
            continue
        if kind == 8:
            out += ["*OpenUI *%s: Boolean" % option, '*%s True: "@PJL SET B%d=ON<0D0A>"' % (option, i),
                    '*%s False: "@PJL SET B%d=OFF<0D0A>"' % (option, i), "*Default%s: True" % option, "*CloseUI"]
            continue
        picked = rng.sample(values, 6 + i % 10)
        out.append("*OpenUI *%s: PickOne" % option)
        out.append("*Default%s: %s" % (option, picked[i % len(picked)]))
        for k, value in enumerate(picked):
            out.append('*%s %s: "@PJL SET OPTION%d=%d<0D0A>"' % (option, value, i, k))
        out.append("*OptionCommand: { \"@PJL COMMENT %s<0D0A>\" \"<0D0A>\" }" % option)
        out.append("*CloseUI")
        if kind == 3:
            out += ["*OpenUI *%s 2: PickOne" % option, "*CloseUI"]
        # Two Judges per list option, the second built on the first by name.
        judge += 1
        first = judge
        out.append("*Judge %d=J%d: %s == %s" % (judge, judge, option, picked[0]))
        judge += 1
        other = options[rng.randrange(len(options))]
        out.append("*Judge %d=J%d: (J%d || (%s != %s)) && (%s >= 1)" % (judge, judge, first, option, picked[1],
                                                                        other))
        judge += 1
        out.append("*Judge %d=J%d: J%d && (J%d == 0)" % (judge, judge, first, judge - 1))
        out.append("*Item %d=I%d: { %s J%d NULL NULL %s NULL J%d J%d }" % (i + 1, i + 1, picked[2], first,
                                                                           picked[3], judge, first))
        out.append("*Action %d=A%d: { %s %s %s Default }" % (i + 1, i + 1, option, picked[0], option))
        out.append("*Transact %d=T%d: { J%d A%d }" % (i + 1, i + 1, judge, i + 1))
        out.append("*AlertAction %d: { IDOKBUTTON T%d %s NULL }" % (i + 1, i + 1, pages[i % len(pages)]))
        out.append("*Alert %d: { J%d %s MB_ICONEXCLAMATION MB_OKCANCEL AlertAtOnce AlertAction%d }"
                   % (i + 1, judge, messages[i % len(messages)], i + 1))
        out.append("*Exclusive: { %s NULL J%d I%d Alert%d T%d NULL NULL }" % (option, first, i + 1, i + 1, i + 1))

    for group in ("JobStart", "PageStart"):
        out.append("*CommandGroup: %s {" % group)
        for n in range(1, 201):
            out.append("  Type: StringType %d" % n)
            out.append("  Command: J%d { Type: GroupType %s } Else { Type: StringType %d }"
                       % (rng.randrange(1, judge + 1), options[n % len(options)], n))
        out.append("  Type: FontType")
        out.append("}")
    out.append("*DeviceFonts: IDList { %s }" % " ".join('{"Font %d" %d}' % (n, n) for n in range(1, 101)))
    with open(args.output, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
