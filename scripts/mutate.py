#!/usr/bin/env python3
"""Applies one-line mutations to a scratch copy of the tree, one at a time, and runs the tests
that should notice each: a mutation the tests let through is a hole in them.

    python3 scripts/mutate.py [SCRATCH]      (default: /tmp/tessorin-mutants)

The copy is built once with the default preset (all of it, the first time), then each mutation
rebuilds only what it touches. A test that hangs counts as a failure after --timeout seconds,
and is reported as such: a hang is a fault of the test too. A tool for developers, not part of
CI: it takes about a minute a mutation on two cores.
"""

import argparse
import pathlib
import shutil
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent

# name, file, the line's text as it stands, what replaces it, targets to build, tests to run.
MUTATIONS = [
    ("portable refill: uniform values from the untempered word", "worksheet/block_twister.cpp",
     "uniforms[i] = UniformOf(tempered[i]);", "uniforms[i] = UniformOf(state[i]);",
     ["worksheet_test"], "BlockTwister|RefillDispatch"),
    ("dispatch asks for sse2 where avx2 is meant", "worksheet/block_twister.cpp",
     'return {has("sse2"), has("avx2")};', 'return {has("sse2"), has("sse2")};',
     ["worksheet_test"], "RefillDispatch"),
    ("factor window's upper bound moved out", "worksheet/factor_passes.h",
     "(u <= 0.675)", "(u <= 0.6751)",
     ["worksheet_test", "sheets_command_test"], "FactorPasses|KnownAnswers"),
    ("factor batch skips one value too many", "worksheet/problem_generators.cpp",
     "draws_inline::SkipUniforms(3 * (taken + 1));",
     "draws_inline::SkipUniforms(3 * (taken + 1) + 1);",
     ["worksheet_test", "sheets_command_test"], "KnownAnswers|GeneratorTest|BuildWorksheets"),
    ("header word 学生姓名 forgotten", "roster/rules/column_words.cpp",
     '{u"学生姓名", ColumnRole::Name},', '{u"", ColumnRole::None},',
     ["roster_test"], "HeaderRole|ReadRoster"),
    ("blank cells stop a number column", "roster/rules/pupil_collector.cpp",
     "if (const TableCell* cell = CellAt(row, column)) {",
     "digits = digits && CellAt(row, column) != nullptr;"
     " if (const TableCell* cell = CellAt(row, column)) {",
     ["roster_test"], "ReadRoster"),
    ("title rows no longer said", "roster/rules/pupil_collector.cpp",
     "skipped_.push_back(above.line);", "static_cast<void>(above);",
     ["roster_test"], "ReadRoster"),
    ("names of any length", "roster/rules/pupil_collector.cpp",
     "if (name->cut) {", "if (false) {",
     ["roster_test"], "ReadRoster"),
    ("one pupil past the limit", "roster/rules/pupil_collector.cpp",
     "if (static_cast<int>(pupils_.size()) >= kMaxPupils) {",
     "if (static_cast<int>(pupils_.size()) > kMaxPupils) {",
     ["roster_test"], "ReadRoster"),
    ("a .txt split at commas", "roster/roster.cpp",
     'return SuffixIs(path, {u"csv"}) ?', "return true ?",
     ["roster_test"], "ReadRoster"),
    ("broken UTF-8 read as GB18030", "roster/text_decoding.cpp",
     "if (!marked && scan.wellFormedWide < scan.broken) {", "if (!marked) {",
     ["roster_test"], "ReadRoster"),
    ("document type declarations let through", "roster/zip_parts.cpp",
     "if (token == QXmlStreamReader::DTD) {", "if (false) {",
     ["roster_test"], "ReadRoster"),
    (".xls characters keep their width across records", "roster/biff_records.cpp",
     "wide = (static_cast<unsigned char>(pieces_[piece_][at_++]) & 1) != 0;", "++at_;",
     ["roster_test"], "ReadRoster"),
    ("a file written in place, not beside and renamed", "paper/pdf_target.cpp",
     "return WriteNewFile(target, bytes, true, error);",
     "return WriteInPlace(target, bytes, error);",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf"),
    ("a pipe mistaken for a regular file", "paper/pdf_target.cpp",
     "if (!S_ISREG(status.st_mode)) {", "if (false) {",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf.APipe"),
    ("CR LF read as two line ends on paper", "paper/page_plan.cpp",
     "if (unit == u'\\r' && at + 1 < text.size() && text[at + 1] == u'\\n') {", "if (false) {",
     ["paper_test"], "Plans|TextBlocks|PagePlan|SetPdf"),
    ("leading U+FEFF dropped from arguments", "cli/main.cpp",
     "QStringDecoder::Flag::ConvertInitialBom |", "QStringDecoder::Flag::Stateless |",
     ["tessorin-sheets", "sheets_command_test"], "SheetsCommand"),
]


def run(command, cwd, timeout=None):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, timeout=timeout)


def copy_tree(scratch):
    files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=ROOT,
                           stdout=subprocess.PIPE, text=True, check=True).stdout.split("\n")
    for name in filter(None, files):
        source = ROOT / name
        target = scratch / name
        if source.is_file() and (not target.exists() or
                                 target.read_bytes() != source.read_bytes()):
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("scratch", nargs="?", default="/tmp/tessorin-mutants")
    parser.add_argument("--timeout", type=int, default=300, help="seconds a test run may take")
    args = parser.parse_args()
    scratch = pathlib.Path(args.scratch)
    scratch.mkdir(parents=True, exist_ok=True)
    copy_tree(scratch)
    print(f"building the unmutated copy in {scratch} ...", flush=True)
    for step in (["cmake", "--preset", "default"], ["cmake", "--build", "--preset", "default"]):
        result = run(step, scratch)
        if result.returncode != 0:
            print(result.stdout[-3000:])
            return 2

    rows = []
    for name, file, line, mutant, targets, tests in MUTATIONS:
        path = scratch / file
        original = path.read_text()
        if original.count(line) != 1:
            rows.append((name, "not applied: the line is not found exactly once"))
            continue
        path.write_text(original.replace(line, mutant))
        started = time.monotonic()
        try:
            built = run(["cmake", "--build", "--preset", "default", "--target", *targets], scratch)
            if built.returncode != 0:
                verdict = "caught (does not build)"
            else:
                try:
                    tested = run(["ctest", "--preset", "default", "-R", tests,
                                  "--timeout", str(args.timeout)], scratch,
                                 timeout=args.timeout + 60)
                    failed = tested.returncode != 0
                    hung = "Timeout" in tested.stdout
                    verdict = ("caught (a test timed out)" if hung else
                               "caught" if failed else "SURVIVED")
                except subprocess.TimeoutExpired:
                    verdict = "caught (tests hung)"
        finally:
            path.write_text(original)
        rows.append((name, f"{verdict}, {time.monotonic() - started:.0f} s"))
        print(f"{name}: {rows[-1][1]}", flush=True)

    run(["cmake", "--build", "--preset", "default"], scratch)  # back to the unmutated build
    width = max(len(name) for name, _ in rows)
    print()
    print(f"| {'mutation':<{width}} | result |")
    print(f"|{'-' * (width + 2)}|--------|")
    for name, verdict in rows:
        print(f"| {name:<{width}} | {verdict} |")
    survived = sum("SURVIVED" in verdict for _, verdict in rows)
    print(f"\n{len(rows) - survived} caught, {survived} survived")
    return 1 if survived else 0


if __name__ == "__main__":
    sys.exit(main())
