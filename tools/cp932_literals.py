#!/usr/bin/env python3
"""Rewrites a C++ source so that its ordinary narrow literals hold CP932 bytes.

g++ compiles the core's literals to CP932 itself (-fexec-charset=CP932); clang
has no such option. For a clang build every core source passes through this
script first: each non-ASCII character (and each \\u/\\U escape) inside an
ordinary "..." or '...' literal becomes its CP932 bytes as octal escapes, and a
raw string with such characters becomes an ordinary literal. Comments,
u8/u/U/L literals and everything else are copied unchanged, so the compiled
program holds the same bytes as the g++ build.

    cp932_literals.py SOURCE OUTPUT [NAME]

NAME, the source's path from the project's top folder, is what the rewritten
file's #line gives (default SOURCE): the same in every clone, so that the
rewritten files of a fresh clone are the compiler cache's.
"""
import os
import re
import sys


def cp932_escapes(text):
    out = []
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ch)
            continue
        try:
            data = ch.encode("cp932")
        except UnicodeEncodeError:
            raise SystemExit(f"cp932_literals: {ch!r} (U+{ord(ch):04X}) has no CP932 form")
        out.append("".join(f"\\{b:03o}" for b in data))
    return "".join(out)


UNICODE_ESCAPE = re.compile(r"\\(\\)|\\u([0-9A-Fa-f]{4})|\\U([0-9A-Fa-f]{8})")


def narrow_body(body):
    """The body of an ordinary literal with its characters as CP932 bytes."""
    def escape(match):
        if match.group(1):
            return "\\\\"
        code = int(match.group(2) or match.group(3), 16)
        return cp932_escapes(chr(code))
    return cp932_escapes(UNICODE_ESCAPE.sub(escape, body))


def raw_to_ordinary(content):
    escaped = content.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n")
    escaped = escaped.replace("??", "?\\?")  # no trigraphs appear by accident
    return '"' + narrow_body(escaped) + '"'


def identifier_before(src, i):
    j = i
    while j > 0 and (src[j - 1].isalnum() or src[j - 1] == "_"):
        j -= 1
    return src[j:i]


def transcode(src):
    out = []
    i = 0
    n = len(src)
    while i < n:
        c = src[i]
        if src.startswith("//", i):
            j = src.find("\n", i)
            j = n if j < 0 else j
            out.append(src[i:j])
            i = j
        elif src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(src[i:j])
            i = j
        elif c in "\"'":
            prefix = identifier_before(src, i)
            if prefix.endswith("R") and c == '"':
                open_paren = src.index("(", i)
                delimiter = src[i + 1:open_paren]
                close = src.index(")" + delimiter + '"', open_paren)
                content = src[open_paren + 1:close]
                end = close + len(delimiter) + 2
                if prefix == "R" and any(ord(ch) >= 0x80 for ch in content):
                    out.pop()  # the R already copied
                    out.append(raw_to_ordinary(content))
                else:
                    out.append(src[i:end])
                i = end
                continue
            if c == "'" and prefix and prefix not in ("u8", "u", "U", "L"):
                out.append(c)  # a digit separator: 1'000
                i += 1
                continue
            j = i + 1
            while j < n and src[j] != c:
                if src[j] == "\\":
                    j += 1
                elif src[j] == "\n":
                    break  # an apostrophe in a digit separator or a stray quote
                j += 1
            if j >= n or src[j] != c:
                out.append(c)
                i += 1
                continue
            body = src[i + 1:j]
            ordinary = prefix not in ("u8", "u", "U", "L")
            out.append(c + (narrow_body(body) if ordinary else body) + c)
            i = j + 1
        elif c.isalnum() or c == "_":
            j = i
            while j < n and (src[j].isalnum() or src[j] == "_"):
                j += 1
            out.append(src[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main():
    source, output = sys.argv[1], sys.argv[2]
    name = sys.argv[3] if len(sys.argv) > 3 else source
    with open(source, encoding="utf-8") as f:
        text = f.read()
    result = f'#line 1 "{name}"\n' + transcode(text)
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == result:
                return  # unchanged: keep the file's time so nothing rebuilds
    except OSError:
        pass
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w", encoding="utf-8") as f:
        f.write(result)


if __name__ == "__main__":
    main()
