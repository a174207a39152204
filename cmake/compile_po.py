#!/usr/bin/env python3
"""Compiles the translations (gettext .po files) into C++ tables for the string table.

  compile_po.py OUT_TABLES.cpp OUT_SOURCES.cpp po/de.po po/fr.po ...

An entry of the program's string table carries its number as its context (msgctxt "10029"); the
two numbers of a pair of unit words, singular and plural, are written "10020 10021" and the entry
has a msgid_plural. Entries without a number (the desktop entries, the AppStream text) are for
msgfmt and are skipped here, as are fuzzy and untranslated ones: the program shows the English
text for those, and the tests name them.

OUT_TABLES.cpp holds what the program needs; OUT_SOURCES.cpp the English each translation was
made from, which only the tests link (to find translations left behind by a changed text).
"""
import os
import re
import sys

PLURAL_CHARS = re.compile(r"^[n0-9\s()?:<>=!&|%+\-*/]+$")


def unquote(token: str, where: str) -> str:
    if len(token) < 2 or token[0] != '"' or token[-1] != '"':
        raise SyntaxError(f"{where}: a string in double quotes was expected")
    out = []
    body = token[1:-1]
    i = 0
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}
    while i < len(body):
        c = body[i]
        if c == "\\":
            if i + 1 >= len(body) or body[i + 1] not in escapes:
                raise SyntaxError(f"{where}: unknown escape in {token}")
            out.append(escapes[body[i + 1]])
            i += 2
        elif c == '"':
            raise SyntaxError(f"{where}: stray double quote in {token}")
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_po(path: str):
    """The entries of a .po file: dicts with ctxt, id, id_plural, str (list), flags."""
    entries = []
    entry = None
    field = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()

    def finish():
        if entry is not None and "id" in entry:
            entries.append(entry)

    for number, raw in enumerate(lines, 1):
        where = f"{path}:{number}"
        line = raw.strip()
        if not line:
            continue
        if line.startswith("#"):
            if line.startswith("#,"):
                if entry is None or "id" in entry:
                    finish()
                    entry = {"flags": set(), "str": {}}
                entry["flags"].update(x.strip() for x in line[2:].split(","))
            elif line.startswith("#~"):
                continue
            else:
                if entry is not None and "id" in entry:
                    finish()
                    entry = None
            continue
        m = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[(\d+)\])?)\s+(".*")$', line)
        if m:
            keyword, index, token = m.group(1), m.group(2), m.group(3)
            if keyword == "msgctxt" or (keyword == "msgid" and (entry is None or "id" in entry)):
                if entry is None or "id" in entry:
                    finish()
                    entry = {"flags": set(), "str": {}}
            if entry is None:
                raise SyntaxError(f"{where}: {keyword} outside an entry")
            text = unquote(token, where)
            if keyword == "msgctxt":
                field = ("ctxt", None)
            elif keyword == "msgid":
                field = ("id", None)
            elif keyword == "msgid_plural":
                field = ("id_plural", None)
            else:
                field = ("str", int(index) if index is not None else 0)
            if field[0] == "str":
                entry["str"][field[1]] = text
            else:
                entry[field[0]] = text
            continue
        if line.startswith('"'):
            if entry is None or field is None:
                raise SyntaxError(f"{where}: a continued string outside an entry")
            text = unquote(line, where)
            if field[0] == "str":
                entry["str"][field[1]] += text
            else:
                entry[field[0]] += text
            continue
        raise SyntaxError(f"{where}: cannot read {raw!r}")
    finish()
    return entries


def header_field(header: str, name: str) -> str:
    for line in header.split("\n"):
        if line.startswith(name + ":"):
            return line[len(name) + 1:].strip()
    return ""


def c_literal(text: str) -> str:
    out = ['"']
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c == '"' or c == "\\":
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif 0x20 <= byte < 0x7F and c != "?":
            out.append(c)
        else:
            out.append(f"\\{byte:03o}")  # octal: never runs on into a following digit
    out.append('"')
    return "".join(out)


def compile_language(path: str):
    code = os.path.splitext(os.path.basename(path))[0]
    if not re.match(r"^[a-z]{2,3}(_[A-Z]{2})?$", code):
        raise SyntaxError(f"{path}: the file name must be a language code such as de or pt_BR")
    entries = read_po(path)
    header = next((e for e in entries if e["id"] == "" and "ctxt" not in e), None)
    if header is None:
        raise SyntaxError(f"{path}: no header entry")
    if "charset=UTF-8" not in header_field(header["str"].get(0, ""), "Content-Type"):
        raise SyntaxError(f"{path}: the file must be UTF-8 (Content-Type charset=UTF-8)")
    plural_forms = header_field(header["str"][0], "Plural-Forms")
    m = re.match(r"^nplurals\s*=\s*(\d+)\s*;\s*plural\s*=\s*(.+?)\s*;?\s*$", plural_forms)
    if not m:
        raise SyntaxError(f"{path}: the header has no Plural-Forms")
    nplurals, plural = int(m.group(1)), m.group(2)
    if not PLURAL_CHARS.match(plural):
        raise SyntaxError(f"{path}: a plural expression of n only was expected: {plural}")

    texts = {}  # id -> (msgstr, msgid)
    plurals = []  # (one id, many id, [forms], (msgid, msgid_plural))
    for e in entries:
        ctxt = e.get("ctxt")
        if ctxt is None or "fuzzy" in e["flags"]:
            continue
        ids = ctxt.split()
        if not ids or not all(i.isdigit() for i in ids):
            continue
        if "id_plural" in e:
            if len(ids) != 2:
                raise SyntaxError(f"{path}: plural entry {ctxt!r} needs two numbers")
            forms = [e["str"].get(i, "") for i in range(nplurals)]
            if any(not f for f in forms):
                continue
            one, many = int(ids[0]), int(ids[1])
            for i in (one, many):
                if i in texts:
                    raise SyntaxError(f"{path}: text {i} appears twice")
            # Without a count, the singular and the general plural (the form of 2).
            texts[one] = (forms[0], e["id"])
            texts[many] = (forms[1] if nplurals > 1 else forms[0], e["id_plural"])
            plurals.append((one, many, forms))
        else:
            if len(ids) != 1:
                raise SyntaxError(f"{path}: entry {ctxt!r} needs one number")
            text = e["str"].get(0, "")
            if not text:
                continue
            i = int(ids[0])
            if i in texts:
                raise SyntaxError(f"{path}: text {i} appears twice")
            texts[i] = (text, e["id"])
    return code, nplurals, plural, texts, plurals


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out_tables, out_sources, po_files = argv[0], argv[1], argv[2:]
    languages = []
    for path in po_files:
        try:
            languages.append(compile_language(path))
        except (SyntaxError, OSError, UnicodeDecodeError) as e:
            print(f"compile_po: {e}", file=sys.stderr)
            return 1
    codes = [l[0] for l in languages]
    if len(set(codes)) != len(codes):
        print("compile_po: a language is given twice", file=sys.stderr)
        return 1

    t = ["// Generated by cmake/compile_po.py from po/*.po; do not edit.",
         '#include "platform/translations.h"', "", "namespace tessora {", "namespace {", ""]
    s = list(t[:2]) + ["", "namespace tessora {", "namespace {", ""]
    for n, (code, nplurals, plural, texts, plurals) in enumerate(languages):
        t.append(f"// {code}")
        t.append(f"int Plural{n}(unsigned long n) {{ return int({plural}); }}")
        t.append(f"constexpr TextEntry kTexts{n}[] = {{")
        for i in sorted(texts):
            t.append(f"    {{{i}, {c_literal(texts[i][0])}}},")
        t.append("};")
        for k, (one, many, forms) in enumerate(plurals):
            t.append(f"constexpr const char* kForms{n}_{k}[] = {{"
                     + ", ".join(c_literal(f) for f in forms) + "};")
        if plurals:
            t.append(f"constexpr PluralEntry kPlurals{n}[] = {{")
            for k, (one, many, forms) in enumerate(plurals):
                t.append(f"    {{{one}, {many}, kForms{n}_{k}}},")
            t.append("};")
        t.append("")
        s.append(f"constexpr TextEntry kSources{n}[] = {{")
        for i in sorted(texts):
            s.append(f"    {{{i}, {c_literal(texts[i][1])}}},")
        s.append("};")
    t.append("constexpr Translation kTranslations[] = {")
    for n, (code, nplurals, plural, texts, plurals) in enumerate(languages):
        plural_span = f"kPlurals{n}" if plurals else "{}"
        t.append(f'    {{"{code}", kTexts{n}, {plural_span}, {nplurals}, Plural{n}}},')
    t += ["};", "", "}  // namespace", "",
          "std::span<const Translation> Translations() {",
          "  return {kTranslations, std::size(kTranslations)};", "}", "",
          "}  // namespace tessora", ""]
    s.append("struct Sources {")
    s.append("  const char* code;")
    s.append("  std::span<const TextEntry> texts;")
    s.append("};")
    s.append("constexpr Sources kAll[] = {")
    for n, lang in enumerate(languages):
        s.append(f'    {{"{lang[0]}", kSources{n}}},')
    s += ["};", "", "}  // namespace", "",
          "std::span<const TextEntry> TranslationSources(std::string_view code) {",
          "  for (const Sources& l : kAll)",
          "    if (l.code == code) return l.texts;",
          "  return {};", "}", "", "}  // namespace tessora", ""]
    for path, lines in ((out_tables, t), (out_sources, s)):
        text = "\n".join(lines)
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except OSError:
            pass
        os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
