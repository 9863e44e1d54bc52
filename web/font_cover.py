#!/usr/bin/python3
"""Writes the characters the sheets' font draws, as ranges in a C++ table.

    font_cover.py OUT.cpp

The web core holds a class and a name to this table, as the desktop holds them to the installed
font itself, so both refuse the same characters: the page's subsets hold only part of the font,
and a browser would draw the rest from another font or not at all.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from bundle_page import system_font  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402


def ranges(characters):
    runs = []
    for c in sorted(characters):
        if runs and runs[-1][1] == c - 1:
            runs[-1][1] = c
        else:
            runs.append([c, c])
    return runs


def main():
    path, index = system_font()
    runs = ranges(TTFont(path, fontNumber=index).getBestCmap())
    rows = "".join(f"    {{0x{low:X}, 0x{high:X}}},\n" for low, high in runs)
    Path(sys.argv[1]).write_text(
        "// Written by font_cover.py from the font's cmap.\n"
        '#include "sheet_font_cover.h"\n\n'
        "namespace tessorin::web {\n\n"
        "namespace {\n\n"
        f"constexpr CoveredRange kRanges[] = {{\n{rows}}};\n\n"
        "}  // namespace\n\n"
        "const std::span<const CoveredRange> kSheetFontCover{kRanges};\n\n"
        "}  // namespace tessorin::web\n", encoding="ascii")


if __name__ == "__main__":
    main()
