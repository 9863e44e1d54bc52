#!/usr/bin/env python3
"""Applies one-line mutations to a scratch copy of the tree, one at a time, and runs the tests
that should notice each: a mutation the tests let through is a hole in them.

    python3 scripts/mutate.py [--only REGEX] [SCRATCH]      (default: /tmp/tessorin-mutants)

The copy is built once with the default preset (all of it, the first time), then each mutation
rebuilds only what it touches; a mutation of the web page bundles the page again around the
WebAssembly module of the tree's own web build (bash scripts/web.sh first) and runs the web
tests that should notice it in Chromium. A test that hangs counts as a failure after --timeout
seconds, and is reported as such: a hang is a fault of the test too. A tool for developers, not
part of CI: it takes about half a minute a mutation on two cores, more for the printing ones.
"""

import argparse
import pathlib
import re
import shutil
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent

# name, file, the line's text as it stands, what replaces it, targets to build, tests to run.
MUTATIONS = [
    ("portable refill: uniform values from the untempered word", "worksheet/block_twister.cpp",
     "uniforms[i] = UniformOf(tempered[i]);",
     "uniforms[i] = UniformOf(state[i]);",
     ["worksheet_test"], "BlockTwister|RefillDispatch"),
    ("dispatch asks for sse2 where avx2 is meant", "worksheet/block_twister.cpp",
     "return {has(\"sse2\"), has(\"avx2\")};",
     "return {has(\"sse2\"), has(\"sse2\")};",
     ["worksheet_test"], "RefillDispatch"),
    ("factor window's upper bound moved out", "worksheet/factor_passes.h",
     "(u <= 0.675)",
     "(u <= 0.6751)",
     ["worksheet_test", "sheets_command_test"], "FactorPasses|KnownAnswers"),
    ("factor batch skips one value too many", "worksheet/problem_generators.cpp",
     "draws_inline::SkipUniforms(3 * (taken + 1));",
     "draws_inline::SkipUniforms(3 * (taken + 1) + 1);",
     ["worksheet_test", "sheets_command_test"], "KnownAnswers|GeneratorTest|BuildWorksheets"),
    ("header word 学生姓名 forgotten", "roster/rules/column_words.cpp",
     "{u\"学生姓名\", ColumnRole::Name},",
     "{u\"\", ColumnRole::None},",
     ["roster_test"], "HeaderRole|ReadRoster"),
    ("blank cells stop a number column", "roster/rules/pupil_collector.cpp",
     "if (const TableCell* cell = CellAt(row, column)) {",
     "digits = digits && CellAt(row, column) != nullptr; if (const TableCell* cell = CellAt(row, column)) {",
     ["roster_test"], "ReadRoster"),
    ("title rows no longer said", "roster/rules/pupil_collector.cpp",
     "skipped_.push_back(above.line);",
     "static_cast<void>(above);",
     ["roster_test"], "ReadRoster"),
    ("names of any length", "roster/rules/pupil_collector.cpp",
     "if (name->cut) {",
     "if (false) {",
     ["roster_test"], "ReadRoster"),
    ("one pupil past the limit", "roster/rules/pupil_collector.cpp",
     "if (static_cast<int>(pupils_.size()) >= kMaxPupils) {",
     "if (static_cast<int>(pupils_.size()) > kMaxPupils) {",
     ["roster_test"], "ReadRoster"),
    ("a .txt split at commas", "roster/class_list.cpp",
     "return suffix == u\"csv\" ?",
     "return true ?",
     ["roster_test"], "ReadRoster"),
    ("broken UTF-8 read as GB18030", "roster/text/text_decoding.cpp",
     "if (!marked && scan.wellFormedWide < scan.broken && HasGb18030Shape(body) &&",
     "if (!marked && HasGb18030Shape(body) &&",
     ["roster_test"], "ReadRoster"),
    ("document type declarations let through", "roster/xml/xml_reader.cpp",
     "return Fail(Kind::DocumentType, \"a document type declaration\");",
     "return SkipPast(\">\") ? Token::End : Fail(Kind::Syntax, \"an unclosed declaration\");",
     ["roster_test"], "ReadRoster"),
    (".xls characters keep their width across records", "roster/workbooks/biff_records.cpp",
     "wide = (static_cast<unsigned char>(pieces_[piece_][at_++]) & 1) != 0;",
     "++at_;",
     ["roster_test"], "ReadRoster"),
    ("a file written in place, not beside and renamed", "paper/pdf_target.cpp",
     "return WriteNewFile(target, bytes, true, error);",
     "return WriteInPlace(target, bytes, error);",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf"),
    ("a pipe mistaken for a regular file", "paper/pdf_target.cpp",
     "if (!S_ISREG(status.st_mode)) {",
     "if (false) {",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf.APipe"),
    ("CR LF read as two line ends on paper", "paper/plan/text_blocks.cpp",
     "if (unit == u'\\r' && at + 1 < text.size() && text[at + 1] == u'\\n') {",
     "if (false) {",
     ["paper_test"], "Plans|TextBlocks|PagePlan|SetPdf"),
    ("leading U+FEFF dropped from arguments", "cli/main.cpp",
     "QStringDecoder::Flag::ConvertInitialBom |",
     "QStringDecoder::Flag::Stateless |",
     ["tessorin-sheets", "sheets_command_test"], "SheetsCommand"),
    ("mini sectors read one sector on", "roster/workbooks/compound_file.cpp",
     "const std::size_t at = std::size_t{sector} * kMiniSectorSize;",
     "const std::size_t at = (std::size_t{sector} + 1) * kMiniSectorSize;",
     ["roster_test"], "ReadRoster"),
    ("mini sectors taken in a row, not by the mini FAT", "roster/workbooks/compound_file.cpp",
     "sector = Read32(*miniFat, 4 * std::size_t{sector});",
     "sector = sector + 1;",
     ["roster_test"], "ReadRoster"),
    ("a 4,096-byte stream sought in the mini stream (caught before too)", "roster/workbooks/compound_file.cpp",
     "if (size < Read32(file, 0x38)) {",
     "if (size <= Read32(file, 0x38)) {",
     ["roster_test"], "ReadRoster"),
    ("rich-text runs skipped a byte each, not four", "roster/workbooks/biff_records.cpp",
     "return Characters(length, (flags & 0x01) != 0, text) && Skip(4ULL * runs) && Skip(extra);",
     "return Characters(length, (flags & 0x01) != 0, text) && Skip(runs) && Skip(extra);",
     ["roster_test"], "ReadRoster"),
    ("phonetic data left unskipped", "roster/workbooks/biff_records.cpp",
     "return Characters(length, (flags & 0x01) != 0, text) && Skip(4ULL * runs) && Skip(extra);",
     "return Characters(length, (flags & 0x01) != 0, text) && Skip(4ULL * runs);",
     ["roster_test"], "ReadRoster"),
    ("rich-text run count read as one byte", "roster/workbooks/biff_records.cpp",
     "((flags & 0x08) != 0 && !Number(2, runs))",
     "((flags & 0x08) != 0 && !Number(1, runs))",
     ["roster_test"], "ReadRoster"),
    ("phonetic size read as two bytes", "roster/workbooks/biff_records.cpp",
     "((flags & 0x04) != 0 && !Number(4, extra))",
     "((flags & 0x04) != 0 && !Number(2, extra))",
     ["roster_test"], "ReadRoster"),
    ("runs and guides skipped within one record only", "roster/workbooks/biff_records.cpp",
     "const std::uint64_t step = std::min<std::uint64_t>(bytes, pieces_[piece_].size() - at_);",
     "const std::uint64_t step = bytes;",
     ["roster_test"], "ReadRoster"),
    ("RK integer flag read from the x100 bit", "roster/workbooks/xls_rows.cpp",
     "if ((rk & 0x02) != 0) {",
     "if ((rk & 0x01) != 0) {",
     ["roster_test"], "ReadRoster"),
    ("RK x100 flag read from the integer bit", "roster/workbooks/xls_rows.cpp",
     "return (rk & 0x01) != 0 ? value / 100 : value;",
     "return (rk & 0x02) != 0 ? value / 100 : value;",
     ["roster_test"], "ReadRoster"),
    ("RK integers shifted without their sign", "roster/workbooks/xls_rows.cpp",
     "value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);",
     "value = static_cast<double>(rk >> 2);",
     ["roster_test"], "ReadRoster"),
    ("MULRK numbers all in the first column", "roster/workbooks/xls_rows.cpp",
     "if (!Number(row, column + static_cast<int>((at - 4) / 6),",
     "if (!Number(row, column,",
     ["roster_test"], "ReadRoster"),
    ("MULRK values read from the format field", "roster/workbooks/xls_rows.cpp",
     "CompactNumber(LittleEndian(body, at + 2, 4)))) {",
     "CompactNumber(LittleEndian(body, at, 4)))) {",
     ["roster_test"], "ReadRoster"),
    ("a NUMBER read from its format field on", "roster/workbooks/xls_rows.cpp",
     "return Number(row, column, DoubleAt(body, 6));\n      case kCompactNumber:",
     "return Number(row, column, DoubleAt(body, 4));\n      case kCompactNumber:",
     ["roster_test"], "ReadRoster"),
    ("a formula's text lands in its row's first cell", "roster/workbooks/xls_rows.cpp",
     "pendingText_ = {row, column};",
     "pendingText_ = {row, 0};",
     ["roster_test"], "ReadRoster"),
    ("a formula's text lands in the column of its row's number", "roster/workbooks/xls_rows.cpp",
     "text.AddTo(row_, pendingText_->second);",
     "text.AddTo(row_, pendingText_->first);",
     ["roster_test"], "ReadRoster"),
    ("a formula's text result taken for a number", "roster/workbooks/xls_rows.cpp",
     "if (LittleEndian(body, 12, 2) == 0xFFFF) {",
     "if (LittleEndian(body, 10, 2) == 0xFFFF) {",
     ["roster_test"], "ReadRoster"),
    ("a formula's number result dropped", "roster/workbooks/xls_rows.cpp",
     "return Number(row, column, DoubleAt(body, 6));\n      default:",
     "return Cell(row);\n      default:",
     ["roster_test"], "ReadRoster"),
    ("a LABEL's text in its row's first cell", "roster/workbooks/xls_rows.cpp",
     "text.AddTo(row_, column);",
     "text.AddTo(row_, 0);",
     ["roster_test"], "ReadRoster"),
    ("a repeated empty .ods cell counted once", "roster/workbooks/ods_rows.cpp",
     "column_ = std::min(column_ + cellRepeats_, kMaxSheetColumns);",
     "column_ = std::min(column_ + 1, kMaxSheetColumns);",
     ["roster_test"], "ReadRoster"),
    ("a repeated filled .ods cell counted once (caught before too)", "roster/workbooks/ods_rows.cpp",
     "for (int k = 0; k < cellRepeats_ && column_ < kMaxSheetColumns && !row_.tooWide; ++k) {",
     "for (int k = 0; k < 1 && column_ < kMaxSheetColumns && !row_.tooWide; ++k) {",
     ["roster_test"], "ReadRoster"),
    ("a repeated covered .ods cell counted once", "roster/workbooks/ods_rows.cpp",
     "std::min(column_ + Repeats(xml, kTable, \"number-columns-repeated\", kMaxSheetColumns),",
     "std::min(column_ + 1,",
     ["roster_test"], "ReadRoster"),
    ("a repeated empty .ods row counted once", "roster/workbooks/ods_rows.cpp",
     "line_ = std::min(line_ + rowRepeats_, kMaxSheetRows);",
     "line_ = std::min(line_ + 1, kMaxSheetRows);",
     ["roster_test"], "ReadRoster"),
    ("a repeated filled .ods row counted once (caught before too)", "roster/workbooks/ods_rows.cpp",
     "for (int k = 0; k < rowRepeats_ && line_ < kMaxSheetRows; ++k) {",
     "for (int k = 0; k < 1 && line_ < kMaxSheetRows; ++k) {",
     ["roster_test"], "ReadRoster"),
    ("repeated .ods spaces counted once", "roster/workbooks/ods_rows.cpp",
     "const int spaces = Repeats(xml, kText, \"c\", 256);",
     "const int spaces = 1;",
     ["roster_test"], "ReadRoster"),
    ("the last broken UTF-8 line named", "roster/text/text_decoding.cpp",
     "if (scan.firstBrokenLine == 0) {",
     "if (true) { line = 1;",
     ["roster_test"], "ReadRoster"),
    ("the last broken UTF-16 line named", "roster/text/unicode.cpp",
     "broken = i;",
     "broken = i; continue;",
     ["roster_test"], "ReadRoster"),
    ("a document type declaration named as some other declaration", "roster/xml/xml_reader.cpp",
     "if (rest.starts_with(\"<!DOCTYPE\")) {",
     "if (false) {",
     ["roster_test"], "ReadRoster"),
    ("--sheets 40 refused at the top of the range", "paper/plan/paper_parts.cpp",
     "*last > SheetRange::kSheets",
     "*last >= SheetRange::kSheets",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf.SheetsPutARange"),
    ("--sheets 1 refused at the bottom of the range", "paper/plan/paper_parts.cpp",
     "*first < 1 ||",
     "*first <= 1 ||",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf.SheetsPutARange"),
    ("a range of one worksheet page refused", "paper/plan/paper_parts.cpp",
     "*first > *last ||",
     "*first >= *last ||",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf.SheetsPutARange"),
    ("a character beyond the basic plane counted twice on paper", "paper/plan/entry_limit.cpp",
     "i += pairs ? 1 : 0;",
     "i += 0;",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf.ThePaperLimitCounts"),
    ("an entry of exactly 40 characters refused", "paper/plan/entry_limit.cpp",
     "if (length > kMaxPaperEntry) {",
     "if (length >= kMaxPaperEntry) {",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf.ThePaperLimitCounts"),
    ("a class of exactly 100 given numbered class files", "paper/class_files.cpp",
     "if (pupils <= kPupilsPerClassFile) {",
     "if (pupils < kPupilsPerClassFile) {",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf.AHundredPupils"),
    ("a class file's PDF loses its title", "paper/set_pdf.cpp",
     "finish_{title, kCreator,",
     "finish_{QString(), kCreator,",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf.RosterWritesTheClassInOne"),
    ("a set's PDF loses its title", "paper/set_pdf.cpp",
     "PdfFinish finish{title, kCreator,",
     "PdfFinish finish{QString(), kCreator,",
     ["paper_test"], "SetPdf.NamesItself"),
    ("a set's bookmark groups lose 题目 and 答案", "paper/set_pdf.cpp",
     "bookmarks.push_back({prefix.isEmpty() ? part :",
     "bookmarks.push_back({prefix.isEmpty() ? QString() :",
     ["paper_test"], "SetPdf.NamesItself"),
    ("bookmark groups written without their titles", "paper/pdf_finish.cpp",
     "entry.replaceKey(\"/Title\", Text(group));",
     "entry.replaceKey(\"/Title\", Text(QString()));",
     ["tessorin-sheets", "paper_test", "class_bookmarks_test"], "SetPdf.NamesItself|ClassFileBookmarks"),
    ("--set 0 accepted", "cli/sheets_options.cpp",
     "WholeNumber(parser.value(setOption), 1, kMaxCount)",
     "WholeNumber(parser.value(setOption), 0, kMaxCount)",
     ["tessorin-sheets", "sheets_command_test"], "SheetsCommandBadInput.*/Set(Zero|TooLarge)"),
    ("--set past 100000 accepted", "cli/sheets_options.cpp",
     "WholeNumber(parser.value(setOption), 1, kMaxCount)",
     "WholeNumber(parser.value(setOption), 1, kMaxCount + 1)",
     ["tessorin-sheets", "sheets_command_test"], "SheetsCommandBadInput.*/Set(Zero|TooLarge)"),
    ("--answers let through with --pdf and --roster", "cli/sheets_options.cpp",
     "(parser.isSet(countOption) || options.answers)",
     "(parser.isSet(countOption))",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdfBadArguments.*WithAnswers"),
    ("the folder lock taken shared", "paper/folder/folder_lock.cpp",
     "::flock(fd, LOCK_EX | LOCK_NB)",
     "::flock(fd, LOCK_SH | LOCK_NB)",
     ["tessorin-sheets", "sheets_pdf_test"], "SheetsPdf.TwoRostersRacing"),
    ("short-edge two-sided taken for one-sided", "paper/print_sets.cpp",
     "return printer.duplex() != QPrinter::DuplexNone;",
     "return printer.duplex() == QPrinter::DuplexLongSide;",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("short-edge sent to CUPS as long-edge", "paper/printer_queue.cpp",
     "return \"two-sided-short-edge\";",
     "return \"two-sided-long-edge\";",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("a cancelled print to a file leaves its file", "paper/print_sets.cpp",
     "QFile::remove(printer.outputFileName());  // a cancelled job leaves no file",
     "// a cancelled job leaves no file",
     ["print_window_test"], "^print_window_test$"),
    ("a cancelled run removes the teacher's empty folder", "print_window/run_folder.cpp",
     "if (lock_ && madeFolder_ && !committed_) {",
     "if (lock_ && !committed_) {",
     ["print_window_test"], "^print_window_test$"),
    ("every chosen folder taken as made by the run", "print_window/run_folder.cpp",
     "madeFolder_ = !QFileInfo::exists(folder);",
     "madeFolder_ = true;",
     ["print_window_test"], "^print_window_test$"),
    ("printer remembered for a file, not for a printer", "print_window/window_memory.cpp",
     "if (printer.outputFormat() == QPrinter::NativeFormat) {",
     "if (printer.outputFormat() == QPrinter::PdfFormat) {",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("printer remembered for a file too", "print_window/window_memory.cpp",
     "if (printer.outputFormat() == QPrinter::NativeFormat) {",
     "if (true) {",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("remembered class under a misspelt key", "print_window/window_memory.cpp",
     "settings.value(QStringLiteral(\"class\")).toString()",
     "settings.value(QStringLiteral(\"klass\")).toString()",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("remembered roster folder under a misspelt key", "print_window/window_memory.cpp",
     "settings.setValue(QStringLiteral(\"rosterFolder\"), rosterFolder);",
     "settings.setValue(QStringLiteral(\"rosterfolder\"), rosterFolder);",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("remembered chosen folder under a misspelt key", "print_window/window_memory.cpp",
     "settings.value(QStringLiteral(\"folder\")).toString()",
     "settings.value(QStringLiteral(\"folders\")).toString()",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("remembered parts under a misspelt key", "print_window/window_memory.cpp",
     "settings.value(QStringLiteral(\"paper/parts\"), 2)",
     "settings.value(QStringLiteral(\"paper/part\"), 2)",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("remembered keys at end under a misspelt key", "print_window/window_memory.cpp",
     "settings.setValue(QStringLiteral(\"paper/keysAtEnd\"), choice.keysAtEnd);",
     "settings.setValue(QStringLiteral(\"paper/keysatEnd\"), choice.keysAtEnd);",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("remembered sheets under a misspelt key", "print_window/window_memory.cpp",
     "settings.value(QStringLiteral(\"paper/sheets\"), QStringLiteral(\"1-40\"))",
     "settings.value(QStringLiteral(\"paper/sheet\"), QStringLiteral(\"1-40\"))",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("remembered roomy under a misspelt key", "print_window/window_memory.cpp",
     "settings.value(QStringLiteral(\"paper/roomy\"), false)",
     "settings.value(QStringLiteral(\"paper/roomey\"), false)",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("remembered printer name under a misspelt key", "print_window/window_memory.cpp",
     "settings.setValue(QStringLiteral(\"printer/name\"), printerName);",
     "settings.setValue(QStringLiteral(\"printer/Name\"), printerName);",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("remembered copies under a misspelt key", "print_window/window_memory.cpp",
     "settings.value(QStringLiteral(\"printer/copies\"), 1)",
     "settings.value(QStringLiteral(\"printer/copy\"), 1)",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("remembered remember copies under a misspelt key", "print_window/window_memory.cpp",
     "settings.value(QStringLiteral(\"printer/rememberCopies\"), false)",
     "settings.value(QStringLiteral(\"printer/rememberCopy\"), false)",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("remembered duplex under a misspelt key", "print_window/window_memory.cpp",
     "settings.value(QStringLiteral(\"printer/duplex\"), 0)",
     "settings.value(QStringLiteral(\"printer/duplexMode\"), 0)",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("long-edge sent to CUPS as short-edge", "paper/printer_queue.cpp",
     "return \"two-sided-long-edge\";",
     "return \"two-sided-short-edge\";",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("one-sided left to the queue's default", "paper/printer_queue.cpp",
     "return \"one-sided\";",
     "return nullptr;",
     ["print_window_cups_test"], "^print_window_cups$"),
    ("a file that appeared taken for another fault", "paper/folder/folder_fault.cpp",
     "case EEXIST:",
     "case EXDEV:",
     ["print_window_folder_test", "run_folder_test"], "^RunFolder\\.|^print_window_folder_test$"),
    ("which errors fall back to claiming the name, inverted", "paper/folder/move_without_replacing.cpp",
     "if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {",
     "if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) {",
     ["run_folder_test"], "^RunFolder\\."),
    ("a long list's later class files not the run's own", "print_window/window_run.cpp",
     "for (const tessorin::paper::ClassFiles& pair : tessorin::paper::ClassFilesFor({}, sets_.size())) {",
     "for (const tessorin::paper::ClassFiles& pair : {tessorin::paper::ClassFilesFor({}, sets_.size()).front()}) {",
     ["print_window_folder_test"], "^print_window_folder_test$"),
]

# The web page's mutations: name, file, the text as it stands, what replaces it, the test files
# (in tests/web) and the pattern of the tests' names that should notice.
PAGE_TESTS = ["page.test.mjs", "class.test.mjs"]
PAGE_MUTATIONS = [
    ("class note's last set one too far", "web/page/main.js",
     "wanted.set + list.pupils.length - 1", "wanted.set + list.pupils.length",
     PAGE_TESTS, "打印全班 prints 40|after 打印全班"),
    ("position after a press one set ahead", "web/page/main.js",
     "this.position = { seed: wanted.seed, set: wanted.set + 1 };",
     "this.position = { seed: wanted.seed, set: wanted.set + 2 };",
     PAGE_TESTS, "presses show"),
    ("a typed set skips one set too few", "web/page/main.js",
     "this.core.skip(wanted.set - here.set);", "this.core.skip(wanted.set - here.set - 1);",
     PAGE_TESTS, "presses show"),
    ("generator believed unmoved after a print", "web/page/main.js",
     "this.position = null;  // the generator has moved on", "// the generator has moved on",
     PAGE_TESTS, "after 打印全班"),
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
            shutil.copy(source, target)  # a fresh time, so the copy rebuilds what changed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("scratch", nargs="?", default="/tmp/tessorin-mutants")
    parser.add_argument("--timeout", type=int, default=300, help="seconds a test run may take")
    parser.add_argument("--only", metavar="REGEX",
                        help="run only the mutations whose name matches REGEX")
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

    def record(name, verdict, started):
        rows.append((name, f"{verdict}, {time.monotonic() - started:.0f} s"))
        print(f"{name}: {rows[-1][1]}", flush=True)

    def mutated(file, line, mutant, check):
        """Runs `check` with the mutation in place; the file is put back whatever happens."""
        path = scratch / file
        original = path.read_text() if path.is_file() else ""
        if original.count(line) != 1:
            return "not applied: the line is not found exactly once"
        path.write_text(original.replace(line, mutant))
        try:
            return check()
        finally:
            path.write_text(original)

    def native_check(targets, tests):
        built = run(["cmake", "--build", "--preset", "default", "--target", *targets], scratch)
        if built.returncode != 0:
            return "caught (does not build)"
        try:
            tested = run(["ctest", "--preset", "default", "-R", tests,
                          "--timeout", str(args.timeout)], scratch, timeout=args.timeout + 60)
        except subprocess.TimeoutExpired:
            return "caught (tests hung)"
        if "Timeout" in tested.stdout:
            return "caught (a test timed out)"
        return "caught" if tested.returncode != 0 else "SURVIVED"

    def wanted(mutation):
        return args.only is None or re.search(args.only, mutation[0])

    for name, file, line, mutant, targets, tests in filter(wanted, MUTATIONS):
        started = time.monotonic()
        record(name, mutated(file, line, mutant, lambda: native_check(targets, tests)), started)

    # The page's mutations need only the page bundled again, around the WebAssembly module the
    # tree's own web build made (scripts/web.sh), and the web tests' packages.
    page_mutations = list(filter(wanted, PAGE_MUTATIONS))
    module = ROOT / "build/web-cmake/web"
    modules = scratch / "tests/web/node_modules"
    if page_mutations and not (module / "tessorin.wasm").is_file():
        for name, *_ in page_mutations:
            rows.append((name, "not run: build the web edition first (bash scripts/web.sh)"))
        page_mutations = []
    if page_mutations and not modules.exists():
        modules.symlink_to(ROOT / "tests/web/node_modules")

    def bundle():
        return run(["/usr/bin/python3", "web/bundle_page.py", str(module), "build/web"], scratch)

    def page_check(test_files, pattern):
        if bundle().returncode != 0:
            return "caught (does not bundle)"
        try:
            tested = run(["node", "--test", "--test-concurrency=1",
                          f"--test-name-pattern={pattern}", *test_files],
                         scratch / "tests/web", timeout=args.timeout)
        except subprocess.TimeoutExpired:
            return "caught (tests hung)"
        return "caught" if tested.returncode != 0 else "SURVIVED"

    for name, file, line, mutant, test_files, pattern in page_mutations:
        started = time.monotonic()
        record(name, mutated(file, line, mutant, lambda: page_check(test_files, pattern)),
               started)
    if page_mutations:
        bundle()  # back to the unmutated page

    run(["cmake", "--build", "--preset", "default"], scratch)  # back to the unmutated build
    width = max(len(name) for name, _ in rows)
    print()
    print(f"| {'mutation':<{width}} | result |")
    print(f"|{'-' * (width + 2)}|--------|")
    for name, verdict in rows:
        print(f"| {name:<{width}} | {verdict} |")
    missed = sum(not verdict.startswith("caught") for _, verdict in rows)
    print(f"\n{len(rows) - missed} caught, {missed} survived or not run")
    return 1 if missed else 0

if __name__ == "__main__":
    sys.exit(main())
