#!/usr/bin/env python3
"""Generates the id constants (QRVIds.h, QRVIds.cpp and an X-macro list) from the ids list.

A line "[Name]" opens a section: with --section-dir, each section gets a header of its
own (NameIds.h) declaring only its ids, so that a new id rebuilds only the files that
include its section; QRVIds.h then includes every section, for the few users that need
all ids.  A file whose text would not change is not written again, so that regenerating
after one section changed leaves the other headers, and their users, alone.

Each other line of the list names one id; a GUID after the name fixes its value, otherwise the
value is the name-based UUID (version 5, SHA-1) of the name in QRV_ID_NAMESPACE, so that
an id never changes between builds or machines.  Any malformed line, repeated name or
repeated value fails the build.
"""

import argparse
import os
import re
import sys
import uuid

# Chosen once for this system; changing it changes every derived id.
QRV_ID_NAMESPACE = uuid.UUID("d06221b9-e5af-4661-b559-36df3429e31b")

NAME = re.compile(r"(?:CLSID|IID|DIID|LIBID|gID)_[A-Za-z0-9_]+")
SECTION = re.compile(r"\[(?P<section>[A-Z][A-Za-z0-9]*)\]")
LINE = re.compile(r"(?P<name>\S+)(?:[ \t]+\{(?P<guid>[^}]*)\})?")
GUID_TEXT = re.compile(r"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")


class ListError(Exception):
    pass


def read_ids(path):
    """(name, value, section) of every id, in list order; section is None before the first."""
    ids = []
    names = {}
    values = {}
    sections = {}
    section = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            where = f"{path}:{number}"
            line = raw.rstrip("\r\n").rstrip()
            if not line or line.lstrip().startswith("#"):
                continue
            s = SECTION.fullmatch(line)
            if s:
                section = s.group("section")
                if section in sections:
                    raise ListError(f"{where}: section {section} already opened at line {sections[section]}")
                sections[section] = number
                continue
            m = LINE.fullmatch(line)
            if not m or not NAME.fullmatch(m.group("name")):
                raise ListError(f"{where}: malformed line: {line!r}")
            name = m.group("name")
            if m.group("guid") is not None:
                if not GUID_TEXT.fullmatch(m.group("guid")):
                    raise ListError(f"{where}: malformed GUID for {name}: {m.group('guid')!r}")
                value = uuid.UUID(m.group("guid"))
            else:
                value = uuid.uuid5(QRV_ID_NAMESPACE, name)
            if name in names:
                raise ListError(f"{where}: {name} already listed at line {names[name]}")
            if value.int == 0:
                raise ListError(f"{where}: {name} has the null GUID")
            if value in values:
                raise ListError(f"{where}: {name} has the same GUID as {values[value]}")
            names[name] = number
            values[value] = name
            ids.append((name, value, section))
    return ids


def initializer(value):
    b = value.bytes
    data4 = ", ".join(f"0x{x:02X}" for x in b[8:])
    return (f"{{0x{int.from_bytes(b[0:4], 'big'):08X}, 0x{int.from_bytes(b[4:6], 'big'):04X}, "
            f"0x{int.from_bytes(b[6:8], 'big'):04X}, {{{data4}}}}}")


def write(path, text):
    """Writes the file unless it already holds the text: an untouched file keeps its time."""
    try:
        with open(path, encoding="utf-8", newline="") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


API = ["// Deliverables export the ids; a platform library that needs a few keeps\n",
       "// its copy private (QRV_IDS_PRIVATE), so that one process never sees two.\n",
       "#ifndef QRV_ID_API\n#ifdef QRV_IDS_PRIVATE\n#define QRV_ID_API QRV_HIDDEN\n#else\n",
       "#define QRV_ID_API QRV_EXPORT\n#endif\n#endif\n\n"]


def declarations(ids):
    return [f"extern QRV_ID_API const GUID {n};\n" for n, _, _ in ids]


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--list", required=True)
    p.add_argument("--header", required=True, help="QRVIds.h to write")
    p.add_argument("--source", required=True, help="QRVIds.cpp to write")
    p.add_argument("--index", required=True, help="X-macro list of every id name to write")
    p.add_argument("--section-dir", help="directory for one header per section (every id must be in one)")
    a = p.parse_args()
    try:
        ids = read_ids(a.list)
        if a.section_dir is not None:
            for n, _, section in ids:
                if section is None:
                    raise ListError(f"{a.list}: {n} is in no section")
    except ListError as e:
        print(f"gen_ids: error: {e}", file=sys.stderr)
        return 1
    banner = f"// Generated by scripts/gen_ids.py from {os.path.basename(a.list)}: edit the list, not this file.\n"
    header = [banner, "#pragma once\n\n#include \"COM/ComBase.h\"\n\n"]
    if a.section_dir is None:
        header += API + declarations(ids)
    else:
        sections = list(dict.fromkeys(section for _, _, section in ids))
        where = os.path.relpath(os.path.abspath(a.section_dir), os.path.dirname(os.path.abspath(a.header)))
        header += ["// Every section; a file that uses the ids of a few includes those sections.\n"]
        header += [f"#include \"{where}/{section}Ids.h\"\n" for section in sections]
        for section in sections:
            text = [banner, f"// The {section} section.\n#pragma once\n\n#include \"COM/ComBase.h\"\n\n"] + API
            text += declarations([i for i in ids if i[2] == section])
            write(os.path.join(a.section_dir, f"{section}Ids.h"), "".join(text))
    source = [banner, "#include \"QRVIncludes/QRVIds.h\"\n\n"]
    source += [f"const GUID {n} = {initializer(v)};  // {{{str(v).upper()}}}\n" for n, v, _ in ids]
    index = [banner, "// Expand with QRV_ID(name) defined.\n"]
    index += [f"QRV_ID({n})\n" for n, _, _ in ids]
    write(a.header, "".join(header))
    write(a.source, "".join(source))
    write(a.index, "".join(index))
    return 0


if __name__ == "__main__":
    sys.exit(main())
