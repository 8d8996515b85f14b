#!/usr/bin/env python3
"""Checks the include lines against the layers the build lists.

Each folder of src/ lists its files by layer: core.cmake (no Qt),
platform.cmake (Qt, no windows), gui.cmake (windows). A core file may include
neither Qt nor a platform or window header; a platform file may include no
window header. A header belongs to the layer of the source file of its name,
or to the layer that lists it.

    check-layers.py [SRC_DIR]     exit 1 and one line per fault
    check-layers.py --self-test   shows that a planted fault is found
"""
import os
import re
import sys
import tempfile

LAYERS = ("core", "platform", "gui")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
LISTED = re.compile(r"\$\{CMAKE_CURRENT_LIST_DIR\}/([\w./-]+\.(?:cpp|h))")


def layer_map(src):
    """Path relative to src (e.g. 'web/FtpJobs.h') -> layer."""
    layers = {}
    for folder in sorted(os.listdir(src)):
        for layer in LAYERS:
            listing = os.path.join(src, folder, layer + ".cmake")
            if not os.path.isfile(listing):
                continue
            with open(listing, encoding="utf-8") as f:
                for name in LISTED.findall(f.read()):
                    rel = os.path.normpath(os.path.join(folder, name))
                    layers[rel] = layer
                    stem, ext = os.path.splitext(rel)
                    if ext == ".cpp" and os.path.isfile(os.path.join(src, stem + ".h")):
                        layers.setdefault(stem + ".h", layer)
    return layers


def faults(src):
    layers = layer_map(src)
    found = []
    for rel, layer in sorted(layers.items()):
        if layer == "gui":
            continue
        with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for kind, target in INCLUDE.findall(text):
            if layer == "core" and kind == "<" and re.match(r"Q[A-Za-z]", target):
                found.append(f"{rel}: core file includes Qt <{target}>")
                continue
            if kind != '"':
                continue
            other = layers.get(os.path.normpath(target))
            if other == "gui" or (layer == "core" and other == "platform"):
                found.append(f'{rel}: {layer} file includes {other} header "{target}"')
    return found


def self_test():
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "a"))
        files = {
            "a/core.cmake": "target_sources(snapwell_core PRIVATE\n  ${CMAKE_CURRENT_LIST_DIR}/Rule.cpp\n)\n",
            "a/platform.cmake": "target_sources(snapwell_platform PRIVATE\n  ${CMAKE_CURRENT_LIST_DIR}/Job.cpp\n)\n",
            "a/gui.cmake": "target_sources(snapwell_gui PRIVATE\n  ${CMAKE_CURRENT_LIST_DIR}/Window.cpp\n)\n",
            "a/Rule.h": "#include <string>\n",
            "a/Rule.cpp": '#include "a/Rule.h"\n#include <QString>\n#include "a/Job.h"\n',
            "a/Job.h": '#include "a/Rule.h"\n',
            "a/Job.cpp": '#include "a/Job.h"\n#include "a/Window.h"\n',
            "a/Window.h": '#include "a/Job.h"\n',
            "a/Window.cpp": '#include "a/Window.h"\n#include <QWidget>\n',
        }
        for name, text in files.items():
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        got = faults(root)
        want = [
            'a/Job.cpp: platform file includes gui header "a/Window.h"',
            "a/Rule.cpp: core file includes Qt <QString>",
            'a/Rule.cpp: core file includes platform header "a/Job.h"',
        ]
        if sorted(got) != sorted(want):
            print("self-test: found", got, "instead of", want)
            return 1
    print("self-test: the planted faults were found")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    found = faults(src)
    for line in found:
        print(line)
    if not found:
        print(f"layers: {len(layer_map(src))} files keep to their layer")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
