#!/usr/bin/env python3
"""Copies a man page, letting groff break lines between Chinese characters.

groff breaks lines only at spaces, and Chinese has none: a long sentence would run off the
line. After every CJK character or punctuation mark of a text line (not of a request line) this
puts \\: , a break point that prints nothing.

    add_cjk_breaks.py IN OUT
"""
import sys


def is_cjk(c):
    return "\u3000" <= c <= "\u9fff" or "\uff00" <= c <= "\uffef"


def with_breaks(line):
    if line.startswith((".", "'")):
        return line
    return "".join(c + "\\:" if is_cjk(c) else c for c in line)


def main(source, target):
    with open(source, encoding="utf-8") as f:
        lines = f.read().split("\n")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(with_breaks(line) for line in lines))


if __name__ == "__main__":
    main(*sys.argv[1:3])
