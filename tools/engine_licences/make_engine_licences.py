#!/usr/bin/env python3
"""Writes data/assets/licences/qt.json: what the About page shows of Qt, the
platform Velloran is built on: its version and licence, its parts with their
rights holders and licences, and the texts of those licences.

Qt itself lists none of this at run time, so it is read once from the Debian
packaging of the Qt we build with (the machine-readable copyright file of
qtbase and the shared licence texts) and packaged. The same inputs always give
the same file.

    tools/engine_licences/make_engine_licences.py [output]
"""
import json
import os
import re
import subprocess
import sys

COPYRIGHT = "/usr/share/doc/libqt6core6/copyright"
COMMON = "/usr/share/common-licenses"
ADDRESS = "https://www.qt.io"


def qt_version():
    try:
        out = subprocess.run(["qmake6", "-query", "QT_VERSION"], capture_output=True, text=True, check=True)
        return out.stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return ""


def paragraphs(text):
    """DEP-5 paragraphs as lists of (field, value lines)."""
    out = []
    for block in re.split(r"\n\s*\n", text):
        fields = []
        for line in block.split("\n"):
            if not line.strip():
                continue
            if line[0] in " \t":
                if fields:
                    fields[-1][1].append(line[1:])
            elif ":" in line:
                name, value = line.split(":", 1)
                fields.append((name.strip(), [value.strip()]))
        if fields:
            out.append(fields)
    return out


def holders(lines):
    """Rights holders without their years, in order, each once."""
    seen = []
    for line in lines:
        line = line.strip()
        if not line:
            continue
        line = re.sub(r"^(Copyright\s*)?(\(c\)\s*)?", "", line, flags=re.I)
        line = re.sub(r"^[0-9][0-9,\-– ]*\s*", "", line).strip()
        line = re.sub(r"\s*<[^>]*>", "", line).strip()
        if line and line != "-" and line not in seen:
            seen.append(line)
    return seen


def unfold(lines):
    """A DEP-5 text block: " ." lines are blank lines."""
    return "\n".join("" if l.strip() == "." else l for l in lines).strip()


def common_text(name):
    base = name.rstrip("+")
    path = os.path.join(COMMON, base)
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            return f.read().strip()
    return ""


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "data", "assets", "licences", "qt.json")
    with open(COPYRIGHT, encoding="utf-8") as f:
        paras = paragraphs(f.read())

    texts = {}
    components = []
    own = None
    for p in paras:
        d = dict(p)
        if "License" in d and "Files" not in d:
            name = d["License"][0]
            body = unfold(d["License"][1:])
            if body:
                texts[name] = body
            continue
        if "Files" not in d or "Copyright" not in d:
            continue
        files = " ".join(d["Files"]).split()
        licence = d.get("License", [""])[0]
        part = {"holders": holders(d["Copyright"]), "licence": licence}
        if files == ["*"] and own is None:
            own = part
            continue
        m = re.match(r"src/3rdparty/([^/]+)/", files[0])
        if not m:
            continue
        name = m.group(1)
        for c in components:
            if c["name"] == name:
                c["parts"].append(part)
                break
        else:
            components.append({"name": name, "parts": [part]})

    used = []
    for c in components:
        for part in c["parts"]:
            for name in re.split(r"\s+or\s+|\s+and\s+", part["licence"]):
                name = name.strip()
                if name and name not in used:
                    used.append(name)
    own_licences = re.split(r"\s+or\s+", own["licence"]) if own else []
    licences = []
    for name in own_licences + used:
        if any(l["name"] == name for l in licences):
            continue
        text = texts.get(name) or common_text(name)
        if text and not any(l["text"] == text for l in licences):
            licences.append({"name": name, "text": text})

    own_text = common_text(own_licences[0]) if own_licences else ""
    data = {
        "name": "Qt",
        "version": qt_version(),
        "address": ADDRESS,
        "licence_name": " or ".join(n.replace("-", " ") for n in own_licences),
        "licence": own_text,
        "own": {"name": "Qt", "parts": [own] if own else []},
        "components": components,
        "licences": licences,
    }
    os.makedirs(os.path.dirname(os.path.abspath(out_path)), exist_ok=True)
    with open(out_path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1, sort_keys=False)
        f.write("\n")
    print(out_path, len(components), "parts,", len(licences), "licence texts")


if __name__ == "__main__":
    main()
