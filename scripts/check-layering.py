#!/usr/bin/env python3
"""Fails when a source file includes a header from a layer above its own.

The layers, lowest first, are those README.md's Layout section names; a folder may include its own
layer and the layers below. The engine and its UI canvas are one layer: each builds on the other.
"""
import os
import re
import sys

LAYERS = [
    ["platform/runtime"],
    ["platform/engine", "platform/ui"],
    ["platform/sdk"],
    ["platform/presenter"],
    ["foundation"],
    ["data"],
    ["content"],
    ["services"],
    ["monetization"],
    ["backend"],
    ["animation"],
    ["board"],
    ["views"],
    ["progression"],
    ["merge"],
    ["windows"],
    ["meta"],
    ["app"],
    ["devtools"],
]
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.MULTILINE)


def folder_of(path):
    parts = path.split("/")
    return "/".join(parts[:2]) if parts[0] == "platform" and len(parts) > 2 else parts[0]


def layer_of(folder):
    for rank, folders in enumerate(LAYERS):
        if folder in folders:
            return rank
    return None


def upward_includes(src):
    found = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            path = os.path.join(root, name)
            own = folder_of(os.path.relpath(path, src).replace(os.sep, "/"))
            own_rank = layer_of(own)
            with open(path, encoding="utf-8", errors="replace") as source:
                text = source.read()
            for match in INCLUDE.finditer(text):
                target = match.group(1)
                if "/" not in target:
                    continue
                target_rank = layer_of(folder_of(target))
                if target_rank is None:
                    continue
                if own_rank is None:
                    found.append(f"{path}: {own} is in no layer")
                    break
                if target_rank > own_rank:
                    line = text.count("\n", 0, match.start()) + 1
                    found.append(f"{path}:{line}: {own} includes {target}, a higher layer")
    return found


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    found = upward_includes(os.path.normpath(src))
    for line in found:
        print(line, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
