#!/usr/bin/env python3
"""Copies the source tree for the clang fuzz build with every non-ASCII character of a
narrow string or character literal written as octal escapes of its Shift-JIS bytes.

clang has no execution charset but UTF-8, and a Shift-JIS byte 5Ch inside a literal
would read as a backslash; octal escapes (three digits at most) keep the bytes exact.
u8 literals and comments stay as they are.

usage: transcode.py SOURCE_DIR TARGET_DIR
"""
import os
import re
import shutil
import sys


def room_folders(source):
    """The top folders of the rooms, as cmake/rooms.cmake declares them (but the tools)."""
    with open(os.path.join(source, "cmake", "rooms.cmake"), encoding="utf-8") as f:
        text = f.read()
    order = text[text.index("set(ZOR_ROOM_ORDER"):]
    order = order[:order.index(")")]
    folders = []
    for room in re.findall(r'"([a-z_]+)[:/]', order):
        if room not in folders and room != "tools":
            folders.append(room)
    return tuple(folders)



def escape_literal_text(text):
    out = []
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ch)
        else:
            out.extend("\\%03o" % b for b in ch.encode("cp932"))
    return "".join(out)


def transcode(src):
    out, i, n = [], 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith("//", i):
            j = src.find("\n", i)
            j = n if j < 0 else j
            out.append(src[i:j]); i = j
        elif src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(src[i:j]); i = j
        elif c in "\"'":
            prefix_u8 = src[max(0, i - 2):i] == "u8" and (i < 3 or not src[i - 3].isalnum())
            raw = i > 0 and src[i - 1] == "R" and c == '"'
            if raw:
                k = src.index("(", i)
                delim = ")" + src[i + 1:k] + '"'
                j = src.index(delim, k) + len(delim)
            else:
                j = i + 1
                while j < n and src[j] != c:
                    j += 2 if src[j] == "\\" else 1
                j += 1
            body = src[i:j]
            out.append(body if prefix_u8 or raw else escape_literal_text(body))
            i = j
        else:
            out.append(c); i += 1
    return "".join(out)


def main():
    source, target = sys.argv[1], sys.argv[2]
    for root in ("CMakeLists.txt", "cmake") + room_folders(source) + ("macros", "fuzz"):
        path = os.path.join(source, root)
        if os.path.isfile(path):
            shutil.copy2(path, os.path.join(target, root))
            continue
        for dirpath, _, files in os.walk(path):
            rel = os.path.relpath(dirpath, source)
            os.makedirs(os.path.join(target, rel), exist_ok=True)
            for f in files:
                s, t = os.path.join(dirpath, f), os.path.join(target, rel, f)
                if f.endswith((".cpp", ".h")):
                    with open(s, encoding="utf-8") as fh:
                        text = transcode(fh.read())
                    if not os.path.exists(t) or open(t, encoding="utf-8").read() != text:
                        with open(t, "w", encoding="utf-8") as fh:
                            fh.write(text)
                else:
                    shutil.copy2(s, t)


if __name__ == "__main__":
    main()
