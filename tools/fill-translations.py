#!/usr/bin/env python3
"""Fills the view-language catalogues from a table of translations.

    tools/fill-translations.py TABLE.tsv [--seed] [catalogue.ts...]
    tools/fill-translations.py --report [catalogue.ts...]

TABLE.tsv: one text per line, tab-separated:
    context  source  Simplified-Chinese  Traditional-Chinese  Japanese
The context is a class name, several joined by commas, or "*" for every
context that holds the source. "\\n" and "\\t" stand for a line break and a
tab; a translation "=" is the source itself. Lines starting with "#" are
comments.

Only unfinished texts are filled; a finished translation is left alone.
With --seed, a text of a named context that no source holds yet is added as
"vanished": lupdate takes it up, translated, once the text appears.
--report lists the texts that still lack a translation (those named in
translations/untranslated.txt excepted).

Afterwards run tools/update-translations.sh, which also writes the files back
in lupdate's own layout.
"""

import os
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CATALOGUES = {"lang_Zh.ts": 2, "lang_Zh_Tw.ts": 3, "lang_Jp.ts": 4}


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text) and text[i + 1] in "nt\\":
            out.append({"n": "\n", "t": "\t", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) != 5:
                sys.exit(f"{path}:{number}: {len(cells)} columns, 5 expected")
            rows.append([unescape(c) for c in cells])
    return rows


def read_exempt():
    exempt = []
    path = os.path.join(ROOT, "translations", "untranslated.txt")
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.strip() and not line.startswith("#"):
                context, source = line.split("\t", 1)
                exempt.append((context, unescape(source)))
    return exempt


def is_exempt(exempt, context, source):
    for c, s in exempt:
        if c not in ("*", context):
            continue
        if s.endswith("*") and source.startswith(s[:-1]) or s == source:
            return True
    return False


def write(tree, path):
    body = ET.tostring(tree.getroot(), encoding="unicode")
    with open(path, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        f.write(body)
        f.write("\n")


def fill(path, rows, seed):
    column = CATALOGUES[os.path.basename(path)]
    tree = ET.parse(path)
    contexts = {c.findtext("name"): c for c in tree.getroot().findall("context")}
    filled = 0
    for row in rows:
        names, source, text = row[0], row[1], row[column]
        if not text:
            continue
        if text == "=":
            text = source
        wanted = list(contexts) if names == "*" else names.split(",")
        for name in wanted:
            context = contexts.get(name)
            message = None
            if context is not None:
                for m in context.findall("message"):
                    if m.findtext("source") == source:
                        message = m
                        break
            if message is None:
                if not seed or names == "*":
                    continue
                if context is None:
                    context = ET.SubElement(tree.getroot(), "context")
                    ET.SubElement(context, "name").text = name
                    contexts[name] = context
                message = ET.SubElement(context, "message")
                ET.SubElement(message, "source").text = source
                ET.SubElement(message, "translation", type="vanished").text = text
                filled += 1
                continue
            translation = message.find("translation")
            if translation.get("type") == "unfinished":
                translation.text = text
                del translation.attrib["type"]
                filled += 1
    write(tree, path)
    return filled


def report(path, exempt):
    missing = 0
    for context in ET.parse(path).getroot().findall("context"):
        name = context.findtext("name")
        for m in context.findall("message"):
            t = m.find("translation")
            if t.get("type") in ("vanished", "obsolete"):
                continue
            source = m.findtext("source")
            if is_exempt(exempt, name, source):
                continue
            if t.get("type") == "unfinished" or not (t.text or ""):
                print(f"{os.path.basename(path)}\t{name}\t{source!r}")
                missing += 1
    return missing


def main(argv):
    seed = "--seed" in argv
    want_report = "--report" in argv
    args = [a for a in argv if a not in ("--seed", "--report")]
    table = None
    if not want_report:
        if not args:
            sys.exit(__doc__)
        table = args.pop(0)
    files = args or [os.path.join(ROOT, "translations", name) for name in CATALOGUES]
    if want_report:
        exempt = read_exempt()
        return 1 if sum(report(f, exempt) for f in files) else 0
    rows = read_table(table)
    for f in files:
        print(f"{os.path.basename(f)}: {fill(f, rows, seed)} filled")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
