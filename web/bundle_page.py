#!/usr/bin/python3
"""Builds the web edition's page around the compiled module.

    bundle_page.py MODULE_DIR OUT_DIR

Writes OUT_DIR/site/ (the page as separate files, for a static server) and OUT_DIR/tessorin.html
(the same in one file: module, scripts, style and font inside, so it opens from a file with no
server). The fonts are two subsets of Noto Sans Mono CJK SC cut from the system's copy. Beside both
goes 使用说明.html, the teachers' guide with its pictures inside, which the page's 帮助 opens.
"""
import base64
import re
import shutil
import subprocess
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

PAGE = Path(__file__).resolve().parent / "page"
DOCS = Path(__file__).resolve().parent.parent / "docs"
GUIDE = "使用说明.md"
# In the order they import each other.
MODULES = ["font_metrics.js", "core.js", "class_list.js", "paper_layout.js",
           "marking_layout.js", "print_title.js", "class_print.js", "numbers.js", "address.js",
           "memory.js", "visits.js", "enter_presses.js", "marks_store.js", "marking_view.js",
           "main.js"]
FONT_FAMILY = "Noto Sans Mono CJK SC"
# Everything the sheets and the running headers draw but the class and the name (编号 for the
# headers that call the seed 题目编号).
FONT_TEXT = ("".join(chr(c) for c in range(0x20, 0x7F)) +
             "×÷=()…_：班级姓名月日分秒题目答案种子编号第套页共·–/")
# What classes and names are written in, in a face of their own that the page loads only when a
# name needs it: CJK punctuation, the ideographs of the basic block, full-width forms. style.css
# gives the same ranges.
NAMES_RANGES = [(0x3000, 0x303F), (0x4E00, 0x9FFF), (0xFF00, 0xFFEF)]
SINGLE_FILE_POLICY = ("default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; "
                      "style-src 'unsafe-inline'; font-src data:; "
                      "base-uri 'none'; form-action 'none'")


def system_font():
    """The .ttc holding the sheets' font and the index of its face."""
    found = subprocess.run(["fc-match", "-f", "%{file}\n%{index}", FONT_FAMILY],
                           check=True, capture_output=True, text=True).stdout.split("\n")
    path, index = found[0], int(found[1])
    if TTFont(path, fontNumber=index)["name"].getDebugName(4) != FONT_FAMILY:
        sys.exit(f"bundle_page.py: {FONT_FAMILY} is not installed (fonts-noto-cjk)")
    return path, index


def subset(path, index, characters, woff2):
    """Cuts the characters' glyphs out of the face, without layout features (no 'locl' swaps a
    glyph for one the cmap does not name)."""
    listed = woff2.with_suffix(".unicodes")
    listed.write_text("\n".join(f"{c:X}" for c in sorted(characters)), encoding="ascii")
    subprocess.run([sys.executable, "-m", "fontTools.subset", path, f"--font-number={index}",
                    f"--unicodes-file={listed}", "--flavor=woff2", "--layout-features=",
                    "--no-hinting", "--desubroutinize", "--name-IDs=1,2,4,6", f"--output-file={woff2}"], check=True)
    listed.unlink()
    # Firefox writes a PDF's text back from its glyphs through the font's cmap: a glyph two
    # characters share (the system font's radical ⽣ and 生) would copy out as the wrong one.
    cmap = TTFont(woff2).getBestCmap()
    if len(set(cmap.values())) != len(cmap):
        sys.exit(f"bundle_page.py: {woff2.name} draws two characters with one glyph")


def names_characters(font):
    """The characters of NAMES_RANGES the face draws but the sheets' own face holds, one to a
    glyph, an ideograph first."""
    by_glyph = {}
    for c, glyph in sorted(font.getBestCmap().items(), key=lambda item: (
            not 0x4E00 <= item[0] <= 0x9FFF, item[0])):
        if any(low <= c <= high for low, high in NAMES_RANGES) and chr(c) not in FONT_TEXT:
            by_glyph.setdefault(glyph, c)
    return by_glyph.values()


def unicode_range(woff2):
    """The characters a cut face holds, as a CSS unicode-range."""
    ranges = []
    for c in sorted(TTFont(woff2).getBestCmap()):
        if ranges and ranges[-1][1] == c - 1:
            ranges[-1][1] = c
        else:
            ranges.append([c, c])
    return ", ".join(f"U+{low:X}" if low == high else f"U+{low:X}-{high:X}"
                     for low, high in ranges)


def cut_fonts(module_dir, site):
    path, index = system_font()
    font = TTFont(path, fontNumber=index)
    woff2 = site / "tessorin-mono.woff2"
    subset(path, index, map(ord, FONT_TEXT), woff2)
    # Twenty thousand glyphs take half a minute to cut: kept beside the module until the font
    # or this script changes.
    names = module_dir / "tessorin-mono-names.woff2"
    if not names.exists() or names.stat().st_mtime < max(Path(path).stat().st_mtime,
                                                         Path(__file__).stat().st_mtime):
        subset(path, index, names_characters(font), names)
    shutil.copy(names, site / names.name)
    # A browser loads every face whose range meets the text, so the names' face names exactly
    # what it holds: a page whose names need none of it never loads its 3 MB.
    style = (site / "style.css").read_text(encoding="utf-8")
    broad = f"unicode-range: {', '.join(f'U+{low:X}-{high:X}' for low, high in NAMES_RANGES)};"
    if broad not in style:
        sys.exit(f"bundle_page.py: style.css lacks {broad}")
    (site / "style.css").write_text(
        style.replace(broad, f"unicode-range: {unicode_range(names)};"), encoding="utf-8")
    units = font["head"].unitsPerEm
    hhea = font["hhea"]
    # Line heights in ems, as the desktop's font metrics give them: the line's height, and the
    # spacing from one line to the next.
    (site / "font_metrics.js").write_text(
        "// Written by bundle_page.py from the font's own metrics.\n"
        "export const fontMetrics = Object.freeze({ "
        f"height: {(hhea.ascent - hhea.descent) / units}, "
        f"lineSpacing: {(hhea.ascent - hhea.descent + hhea.lineGap) / units} }});\n",
        encoding="utf-8")
    return woff2, site / names.name


# The module's bytes, compiled while the rest of the page is still being read, so it is ready
# by the time the page's script asks for it.
EARLY_COMPILE = """globalThis.tessorinWasm = (() => {
  const text = atob("WASM");
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return WebAssembly.compile(bytes);
})();"""


IMPORT = re.compile(r"^import \{([^}]*)\} from '\./([a-z_]+)\.js';$", re.M)
EXPORT = re.compile(r"^export (?:async )?(?:function|class|const) ([A-Za-z_$][\w$]*)", re.M)


def inline_modules(site):
    """The modules as one script: each runs in its own scope and hands on what it exports."""
    pieces = []
    for name in MODULES:
        source = (site / name).read_text(encoding="utf-8")
        exported = EXPORT.findall(source)
        body = IMPORT.sub(lambda m: f"const {{{m.group(1)}}} = module_{m.group(2)};", source)
        body = re.sub(r"^export ", "", body, flags=re.M)
        pieces.append(f"const module_{name[:-3]} = (() => {{\n{body}\n"
                      f"return {{ {', '.join(exported)} }};\n}})();\n")
    return "".join(pieces)


def script(text):
    if "</script" in text.lower():
        sys.exit("bundle_page.py: a script holds </script")
    return f"<script>{text}</script>"


def single_file(site, out):
    html = (site / "index.html").read_text(encoding="utf-8")
    style = (site / "style.css").read_text(encoding="utf-8")
    for name in ["tessorin-mono.woff2", "tessorin-mono-names.woff2"]:
        if f'url("{name}")' not in style:
            sys.exit(f"bundle_page.py: style.css lacks {name}")
        font = base64.b64encode((site / name).read_bytes()).decode()
        style = style.replace(f'url("{name}")', f'url("data:font/woff2;base64,{font}")')
    wasm = base64.b64encode((site / "tessorin.wasm").read_bytes()).decode()
    glue = (site / "tessorin.js").read_text(encoding="utf-8")
    replacements = [
        (re.compile(r'content="default-src[^"]*"'), f'content="{SINGLE_FILE_POLICY}"'),
        ('<link rel="stylesheet" href="style.css">', f"<style>{style}</style>"),
        # What a page from the separate files says when opened from disk: the single file works.
        (re.compile(r'\n *<p id="file-notice".*</p><script src="file_notice\.js"></script>'), ""),
        ('<script src="tessorin.js"></script>',
         script(glue) + script(EARLY_COMPILE.replace("WASM", wasm))),
        ('<script type="module" src="main.js"></script>',
         f'<script type="module">{inline_modules(site)}</script>'),
    ]
    for old, new in replacements:
        if isinstance(old, str):
            if old not in html:
                sys.exit(f"bundle_page.py: index.html lacks {old}")
            html = html.replace(old, new)
        else:
            html, count = old.subn(new, html)
            if count != 1:
                sys.exit(f"bundle_page.py: index.html lacks {old.pattern}")
    (out / "tessorin.html").write_text(html, encoding="utf-8")


def guide(site, out):
    """The teachers' guide, one file with its pictures inside, beside the page: its 帮助 link."""
    sys.path.insert(0, str(DOCS))
    import guide_html
    guide_html.main(DOCS / GUIDE, site / "使用说明.html")
    shutil.copy(site / "使用说明.html", out / "使用说明.html")


def main():
    module_dir, out = Path(sys.argv[1]), Path(sys.argv[2])
    site = out / "site"
    if site.exists():
        shutil.rmtree(site)
    site.mkdir(parents=True)
    for source in PAGE.iterdir():
        shutil.copy(source, site / source.name)
    for name in ["tessorin.js", "tessorin.wasm"]:
        shutil.copy(module_dir / name, site / name)
        shutil.copy(module_dir / name, out / name)  # where the node tests load it from
    fonts = cut_fonts(module_dir, site)
    single_file(site, out)
    guide(site, out)
    print(f"{out / 'tessorin.html'}: {(out / 'tessorin.html').stat().st_size} bytes, "
          f"font subsets {' and '.join(str(f.stat().st_size) for f in fonts)} bytes")


if __name__ == "__main__":
    main()
