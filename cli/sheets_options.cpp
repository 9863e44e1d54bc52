#include "sheets_options.h"

#include "qt_text/qt_text.h"
#include "sheets_language.h"
#include "version/tessorin_version.h"

#include <QCommandLineParser>
#include <limits>

namespace tessorin::cli {
namespace {

constexpr std::uint64_t kMaxCount = 100000;

// Digits only: no sign, no spaces, no hex, so "+5", " 5" and "0x5" are refused.
std::optional<std::uint64_t> WholeNumber(const QString& text, std::uint64_t min,
                                         std::uint64_t max) {
  if (text.isEmpty() || text.size() > 20) {
    return std::nullopt;
  }
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') {
      return std::nullopt;
    }
  }
  bool ok = false;
  const std::uint64_t value = text.toULongLong(&ok);
  if (!ok || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

QString RangeError(const QString& option, const QString& value, std::uint64_t min,
                   std::uint64_t max) {
  return Sheets::tr("--%1: '%2' is not a whole number from %3 to %4")
      .arg(option, value)
      .arg(min)
      .arg(max);
}

}  // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Sheets::tr("Writes 40 pages of multiplication and division practice, or their answer key, "
                 "as UTF-8 text with CR LF line breaks."));
  const QCommandLineOption helpOption = parser.addHelpOption();
  const QCommandLineOption versionOption = parser.addVersionOption();
  // The value names (TEXT, FILE) stay as they are in every language: Qt lines the help's columns
  // up by characters, and a Chinese character takes two columns of a terminal.
  const QCommandLineOption classOption(
      QStringLiteral("class"),
      Sheets::tr("Class in the page header (default: blank; for --roster, the class the list "
                 "names in a class column, a title row or its sheet's name)."),
      QStringLiteral("TEXT"));
  const QCommandLineOption nameOption(
      QStringLiteral("name"), Sheets::tr("Pupil's name (default 姓名)."), QStringLiteral("TEXT"));
  const QCommandLineOption seedOption(
      QStringLiteral("seed"),
      Sheets::tr("Seed, 0 to 4294967295: the same seed gives the same sheets. "
                 "Without it the clock seeds and the seed is printed on standard error."),
      QStringLiteral("N"));
  const QCommandLineOption countOption(
      QStringLiteral("count"),
      Sheets::tr("Sets to write one after another, 1 to 100000, as that many presses."),
      QStringLiteral("K"), QStringLiteral("1"));
  const QCommandLineOption setOption(
      QStringLiteral("set"),
      Sheets::tr("Start at the K-th set of the seed's sequence, 1 to 100000, as the K-th press "
                 "or the K-th pupil of a roster would: with --seed, makes a printed set again."),
      QStringLiteral("K"), QStringLiteral("1"));
  const QCommandLineOption answersOption(QStringLiteral("answers"),
                                         Sheets::tr("Write the answer keys instead."));
  const QCommandLineOption pdfOption(
      QStringLiteral("pdf"),
      Sheets::tr("Write one set as a PDF for A4 paper: the problems, then the answer key. "
                 "- writes it to standard output."),
      QStringLiteral("FILE"));
  const QCommandLineOption rosterOption(
      QStringLiteral("roster"),
      Sheets::tr("Write one PDF per pupil of a class list into the folder given by --out. "
                 "The list is text (a name a line, or class<TAB>name), CSV or TSV in UTF-8, "
                 "UTF-16 or GB18030, or a sheet of an .xlsx, .ods or .xls workbook (the first "
                 "with a name header); a "
                 "header row (姓名, 班级 ...) may stand below title rows; # starts a comment."),
      QStringLiteral("FILE"));
  const QCommandLineOption outOption(QStringLiteral("out"),
                                     Sheets::tr("Folder for the roster's PDFs, made if missing."),
                                     QStringLiteral("DIR"));
  const QCommandLineOption partOption(
      QStringLiteral("part"),
      Sheets::tr("What a PDF holds: problems, answers or both (the key after the problems). "
                 "--pdf writes both unless told; --roster writes each pupil's problems unless "
                 "told, and always the whole class in two more files, 全班题目.pdf and "
                 "全班答案.pdf, each pupil starting on an odd page."),
      QStringLiteral("PART"));
  const QCommandLineOption sheetsOption(
      QStringLiteral("sheets"),
      Sheets::tr("Only worksheet pages A to B (1 <= A <= B <= 40) of each set, problems and "
                 "key alike; the pages keep their own numbers (Page7 stays Page7)."),
      QStringLiteral("A-B"));
  const QCommandLineOption roomyOption(
      QStringLiteral("roomy"),
      Sheets::tr("Room for written working: one worksheet page on each printed page of "
                 "problems, its rows spread down the page; the key in two columns."));
  const QCommandLineOption forceOption(QStringLiteral("force"),
                                       Sheets::tr("Overwrite PDFs the roster already wrote."));
  const QCommandLineOption sameSetOption(
      QStringLiteral("same-set"),
      Sheets::tr("With --roster, every pupil gets the same problems, set K of --set, each under "
                 "their own name, and 全班答案.pdf holds that set's key once; the headers say "
                 "全班同一套. Without it each pupil has a set of their own, and --roster also "
                 "writes 批改答案.pdf: every pupil's key lines for the --sheets pages, in list "
                 "order under their number, class and name, several pupils to a printed page, "
                 "for marking a day's page. With --same-set there is none: the class key marks "
                 "everyone."));
  const QCommandLineOption recordOption(
      QStringLiteral("record"),
      Sheets::tr("With --roster and --seed, write no PDFs, only the run record (出题记录.json) "
                 "a class run of the list would leave, as FILE (- for standard output): for "
                 "marking sets printed before, or whose record is lost."),
      QStringLiteral("FILE"));
  const QCommandLineOption aimedOption(
      QStringLiteral("aimed"),
      Sheets::tr("With --roster, aim each pupil's set at their errors (按错题练习): each group of "
                 "five problems holds a kind drawn by the share of it the pupil got wrong on "
                 "their 10 latest pages marked in the marks database FILE, every kind at least "
                 "6%; with --same-set, the class's one set is aimed at the class's errors. A "
                 "pupil with no error marked gets a normal set. FILE may instead be the "
                 "出题记录.json of an aimed run: its sets are made again, with its 题目编号 and "
                 "sets."),
      QStringLiteral("FILE"));
  const QCommandLineOption marksImportOption(
      QStringLiteral("marks-import"),
      Sheets::tr("Merge the marks file given by --marks-file (批改记录.json, from the marks "
                 "window or the web page) into the marks database DB, made if missing: at each "
                 "pupil's page the later mark stays. A run's 出题记录.json adds its run."),
      QStringLiteral("DB"));
  const QCommandLineOption marksExportOption(
      QStringLiteral("marks-export"),
      Sheets::tr("Write the marks of the database DB, of --class or of every class, as the "
                 "marks file given by --marks-file (- for standard output)."),
      QStringLiteral("DB"));
  const QCommandLineOption marksReportOption(
      QStringLiteral("marks-report"),
      Sheets::tr("Write the class report of --class from the marks database DB as the one-page "
                 "A4 PDF given by --pdf: the share wrong of each kind of problem, each pupil's "
                 "share wrong over the pages marked, the weakest first, and the problems most of "
                 "the class got wrong."),
      QStringLiteral("DB"));
  const QCommandLineOption marksFileOption(
      QStringLiteral("marks-file"),
      Sheets::tr("The marks file that --marks-import reads or --marks-export writes."),
      QStringLiteral("FILE"));
  parser.addOptions({classOption, nameOption, seedOption, countOption, setOption, answersOption,
                     pdfOption, rosterOption, outOption, partOption, sheetsOption, roomyOption,
                     forceOption, sameSetOption, recordOption, aimedOption, marksImportOption,
                     marksExportOption, marksReportOption, marksFileOption});

  ParsedCommandLine parsed;
  const auto reject = [&parsed](const QString& why) {
    parsed.action = ParsedCommandLine::Action::Reject;
    parsed.text = why;
    return parsed;
  };
  if (!parser.parse(arguments)) {
    return reject(parser.errorText());
  }
  if (parser.isSet(helpOption)) {
    parsed.action = ParsedCommandLine::Action::ShowHelp;
    parsed.text = parser.helpText();
    return parsed;
  }
  if (parser.isSet(versionOption)) {
    parsed.action = ParsedCommandLine::Action::ShowVersion;
    parsed.text = QStringLiteral("tessorin-sheets ") + QLatin1String(kVersion);
    return parsed;
  }
  if (!parser.positionalArguments().isEmpty()) {
    parsed.action = ParsedCommandLine::Action::Reject;
    parsed.text = Sheets::tr(
                      "unexpected argument '%1'; class and name go after --class "
                      "and --name")
                      .arg(parser.positionalArguments().constFirst());
    return parsed;
  }

  SheetsOptions& options = parsed.options;
  if (parser.isSet(classOption)) {
    options.classText = parser.value(classOption);
    options.classGiven = true;
  }
  if (parser.isSet(marksReportOption)) {
    // The report takes a database, a class and a PDF; nothing else.
    for (const QCommandLineOption& other :
         {nameOption, seedOption, countOption, setOption, answersOption, rosterOption, outOption,
          partOption, sheetsOption, roomyOption, forceOption, sameSetOption, recordOption,
          aimedOption, marksImportOption, marksExportOption, marksFileOption}) {
      if (parser.isSet(other)) {
        return reject(Sheets::tr("--%1 does not apply to --marks-report")
                          .arg(other.names().constFirst()));
      }
    }
    options.marksDb = parser.value(marksReportOption);
    options.pdfPath = parser.value(pdfOption);
    if (options.marksDb.isEmpty() || !options.classGiven || options.pdfPath.isEmpty() ||
        options.pdfPath == u"-") {
      return reject(Sheets::tr("--marks-report needs DB, --class C and --pdf FILE (a file)"));
    }
    parsed.action = ParsedCommandLine::Action::MarksReport;
    return parsed;
  }
  const bool importing = parser.isSet(marksImportOption);
  const bool exporting = parser.isSet(marksExportOption);
  if (importing || exporting || parser.isSet(marksFileOption)) {
    // The marks commands take a database, a file and (for an export) a class; nothing else.
    for (const QCommandLineOption& other :
         {nameOption, seedOption, countOption, setOption, answersOption, pdfOption, rosterOption,
          outOption, partOption, sheetsOption, roomyOption, forceOption, sameSetOption,
          recordOption, aimedOption}) {
      if (parser.isSet(other)) {
        return reject(Sheets::tr("--%1 does not apply to the marks commands")
                          .arg(other.names().constFirst()));
      }
    }
    if (importing == exporting) {
      return reject(Sheets::tr("--marks-file goes with one of --marks-import and --marks-export"));
    }
    if (importing && options.classGiven) {
      return reject(Sheets::tr("--class applies to --marks-export, not to --marks-import"));
    }
    options.marksDb = parser.value(importing ? marksImportOption : marksExportOption);
    options.marksFile = parser.value(marksFileOption);
    if (options.marksDb.isEmpty() || options.marksFile.isEmpty()) {
      return reject(Sheets::tr("--marks-import and --marks-export need DB and --marks-file FILE"));
    }
    parsed.action = importing ? ParsedCommandLine::Action::ImportMarks
                              : ParsedCommandLine::Action::ExportMarks;
    return parsed;
  }
  if (parser.isSet(nameOption)) {
    options.nameText = parser.value(nameOption);
  }
  options.answers = parser.isSet(answersOption);
  if (parser.isSet(seedOption)) {
    constexpr auto kMaxSeed = std::numeric_limits<std::uint32_t>::max();
    const auto seed = WholeNumber(parser.value(seedOption), 0, kMaxSeed);
    if (!seed) {
      return reject(RangeError(QStringLiteral("seed"), parser.value(seedOption), 0, kMaxSeed));
    }
    options.seed = static_cast<std::uint32_t>(*seed);
  }
  const auto count = WholeNumber(parser.value(countOption), 1, kMaxCount);
  if (!count) {
    return reject(RangeError(QStringLiteral("count"), parser.value(countOption), 1, kMaxCount));
  }
  options.count = static_cast<std::uint32_t>(*count);
  const auto firstSet = WholeNumber(parser.value(setOption), 1, kMaxCount);
  if (!firstSet) {
    return reject(RangeError(QStringLiteral("set"), parser.value(setOption), 1, kMaxCount));
  }
  options.firstSet = *firstSet;

  options.pdfPath = parser.value(pdfOption);
  options.rosterPath = parser.value(rosterOption);
  options.outDir = parser.value(outOption);
  options.force = parser.isSet(forceOption);
  const bool pdf = parser.isSet(pdfOption);
  const bool roster = parser.isSet(rosterOption);
  if (pdf && roster) {
    return reject(Sheets::tr("--pdf and --roster cannot be combined"));
  }
  if ((pdf || roster) && (parser.isSet(countOption) || options.answers)) {
    return reject(Sheets::tr("--count and --answers apply to text, not to --pdf or --roster"));
  }
  if (roster && parser.isSet(nameOption)) {
    return reject(Sheets::tr("--name does not apply to --roster: the roster gives the names"));
  }
  options.recordPath = parser.value(recordOption);
  const bool record = parser.isSet(recordOption);
  if (record) {
    if (!roster || parser.isSet(outOption) || options.force) {
      return reject(Sheets::tr("--record goes with --roster, and writes no PDFs: not with "
                               "--out or --force"));
    }
    if (!options.seed) {
      return reject(Sheets::tr("--record needs --seed: the 题目编号 the sets were printed with"));
    }
    if (options.recordPath.isEmpty()) {
      return reject(Sheets::tr("--pdf, --roster and --out need a non-empty value"));
    }
  } else if (roster != parser.isSet(outOption)) {
    return reject(roster ? Sheets::tr("--roster needs --out DIR")
                         : Sheets::tr("--out applies only to --roster"));
  }
  if (parser.isSet(partOption)) {
    options.parts = paper::PartsNamed(View(parser.value(partOption)));
    if (!options.parts) {
      return reject(Sheets::tr("--part takes problems, answers or both, not '%1'")
                        .arg(parser.value(partOption)));
    }
    if (!pdf && !roster) {
      return reject(Sheets::tr("--part applies only to --pdf and --roster"));
    }
  }
  if (parser.isSet(sheetsOption)) {
    const auto sheets = paper::SheetRangeNamed(View(parser.value(sheetsOption)));
    if (!sheets) {
      return reject(Sheets::tr("--sheets takes A-B with 1 <= A <= B <= 40, not '%1'")
                        .arg(parser.value(sheetsOption)));
    }
    if (!pdf && !roster) {
      return reject(Sheets::tr("--sheets applies only to --pdf and --roster"));
    }
    options.layout.sheets = *sheets;
  }
  options.layout.roomy = parser.isSet(roomyOption);
  if (options.layout.roomy && !pdf && !roster) {
    return reject(Sheets::tr("--roomy applies only to --pdf and --roster"));
  }
  if (options.force && !roster) {
    return reject(Sheets::tr("--force applies only to --roster"));
  }
  options.sameSet = parser.isSet(sameSetOption);
  if (options.sameSet && !roster) {
    return reject(Sheets::tr("--same-set applies only to --roster"));
  }
  options.aimedPath = parser.value(aimedOption);
  if (parser.isSet(aimedOption) && (!roster || options.aimedPath.isEmpty())) {
    return reject(Sheets::tr("--aimed applies only to --roster, and needs FILE"));
  }
  if ((pdf && options.pdfPath.isEmpty()) || (roster && options.rosterPath.isEmpty()) ||
      (roster && !record && options.outDir.isEmpty())) {
    return reject(Sheets::tr("--pdf, --roster and --out need a non-empty value"));
  }
  if (pdf) {
    parsed.action = ParsedCommandLine::Action::WritePdf;
  } else if (roster) {
    parsed.action = ParsedCommandLine::Action::WriteRoster;
  }
  return parsed;
}

bool WantsPdf(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (argument == u"--") {
      break;
    }
    if (argument.startsWith(u"--pdf") || argument.startsWith(u"--roster")) {
      return true;
    }
  }
  return false;
}

}  // namespace tessorin::cli
