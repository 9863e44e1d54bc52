// tessorin-sheets --roster on lists that name their class: the class a title or a sheet names
// is used and said, no class leaves the field blank, and a list of several classes writes each
// class into a folder of its own, numbered from 1 there, every pupil keeping the set of their
// place in the whole list. With SOURCE_DATE_EPOCH set, files are compared byte for byte with
// what paper/ renders in this process.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "cli/saved_lists.h"
#include "paper/paper_set.h"
#include "paper/set_pdf.h"
#include "support/run_process.h"
#include "support/test_files.h"

namespace {

using tessorin::testing::ReadFile;
using tessorin::testing::WriteFile;

using tessorin::paper::BuildPaperSets;
using tessorin::paper::PaperSet;
using tessorin::paper::Parts;
using tessorin::testing::ProcessResult;
using tessorin::testing::Sheets;

// The `set`-th set of `seed` for one pupil, as the command writes a pupil's file.
PaperSet SetOf(std::uint32_t seed, std::uint64_t set, const QString& classText,
               const QString& nameText) {
  return BuildPaperSets(seed, set, {{classText, nameText}}).front();
}

QByteArray PupilPdf(const PaperSet& set) { return RenderSetPdf(set, Parts::Problems); }

QStringList PdfsIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

class ClassFolders : public ::testing::Test {
protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  QTemporaryDir dir_;
};

// 四(1)班 and 四(2)班 mixed in one list: each class in its own folder with its own class files,
// and nothing but the two folders in --out.
TEST_F(ClassFolders, SeveralClassesGoIntoAFolderEach) {
  const QString list = Path("year.csv");
  ASSERT_TRUE(WriteFile(list, "姓名,班级\r\n张三,四(1)班\r\n李四,四(2)班\r\n王五,四(1)班\r\n"));
  const QString out = Path("out");
  const ProcessResult run = Sheets({"--roster", list, "--out", out, "--seed", "5"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({"四(1)班", "四(2)班"}));
  const QString first = out + QStringLiteral("/四(1)班");
  const QString second = out + QStringLiteral("/四(2)班");
  const QStringList classFiles{"全班答案.pdf", "全班题目.pdf"};
  for (const QString& file : classFiles) {
    EXPECT_TRUE(PdfsIn(first).contains(file)) << PdfsIn(first).join(u' ').toStdString();
    EXPECT_TRUE(PdfsIn(second).contains(file)) << PdfsIn(second).join(u' ').toStdString();
  }
  EXPECT_TRUE(PdfsIn(first).contains(QStringLiteral("01-张三.pdf")));
  EXPECT_TRUE(PdfsIn(first).contains(QStringLiteral("02-王五.pdf")));
  EXPECT_FALSE(PdfsIn(first).contains(QStringLiteral("01-李四.pdf")));
  EXPECT_TRUE(PdfsIn(second).contains(QStringLiteral("01-李四.pdf")));
  // Sets follow the whole list: 王五, third in it, has set 3 whatever folder he is in.
  const PaperSet zhang = SetOf(5, 1, QStringLiteral("四(1)班"), QStringLiteral("张三"));
  const PaperSet li = SetOf(5, 2, QStringLiteral("四(2)班"), QStringLiteral("李四"));
  const PaperSet wang = SetOf(5, 3, QStringLiteral("四(1)班"), QStringLiteral("王五"));
  EXPECT_EQ(ReadFile(first + QStringLiteral("/02-王五.pdf")), PupilPdf(wang));
  EXPECT_EQ(ReadFile(second + QStringLiteral("/01-李四.pdf")), PupilPdf(li));
  // Each class's files hold its own pupils, in list order, and no one else.
  EXPECT_EQ(
      ReadFile(first + QStringLiteral("/全班题目.pdf")),
      tessorin::paper::RenderClassPdf({zhang, wang}, Parts::Problems, QStringLiteral("全班题目")));
  EXPECT_EQ(
      ReadFile(first + QStringLiteral("/全班答案.pdf")),
      tessorin::paper::RenderClassPdf({zhang, wang}, Parts::Answers, QStringLiteral("全班答案")));
  EXPECT_EQ(ReadFile(second + QStringLiteral("/全班题目.pdf")),
            tessorin::paper::RenderClassPdf({li}, Parts::Problems, QStringLiteral("全班题目")));

  // Again without --force: refused before anything is written, and every folder as it was.
  const QByteArray before = ReadFile(second + QStringLiteral("/01-李四.pdf"));
  const ProcessResult again = Sheets({"--roster", list, "--out", out, "--seed", "6"});
  EXPECT_EQ(again.exitCode, 2);
  EXPECT_TRUE(again.err.contains("exists; --force overwrites it")) << again.err.toStdString();
  EXPECT_EQ(again.err.count('\n'), 1) << again.err.toStdString();
  EXPECT_EQ(ReadFile(second + QStringLiteral("/01-李四.pdf")), before);
  const ProcessResult forced = Sheets({"--roster", list, "--out", out, "--seed", "6", "--force"});
  ASSERT_EQ(forced.exitCode, 0) << forced.err.toStdString();
  EXPECT_EQ(ReadFile(second + QStringLiteral("/01-李四.pdf")),
            PupilPdf(SetOf(6, 2, QStringLiteral("四(2)班"), QStringLiteral("李四"))));
}

// Classes that cannot each have a folder are refused in one line, and nothing is written.
TEST_F(ClassFolders, ClassesWithoutAFolderOfTheirOwnAreRefused) {
  struct Case {
    const char* name;
    QByteArray list;
    const char* said;
  };
  for (const Case& c :
       {Case{"one folder for two", "姓名,班级\r\n张三,Class A\r\n李四,class a\r\n",
             "line 3: the classes Class A and class a would share the folder Class A"},
        Case{"no class", "姓名,班级\r\n张三,四(1)班\r\n李四,四(2)班\r\n王五,\r\n",
             "line 4: the pupil has no class, and the list holds several classes"}}) {
    SCOPED_TRACE(c.name);
    const QString list = Path("list.csv");
    ASSERT_TRUE(WriteFile(list, c.list));
    const QString out = Path("refused");
    const ProcessResult run = Sheets({"--roster", list, "--out", out, "--seed", "1"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
  }
}

// The class a list's title or sheet names is every pupil's, said in one line; --class wins.
TEST_F(ClassFolders, TheClassTheListNamesIsUsedAndSaid) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* file;
    QStringList extra;
    QString classText;
    const char* said;  // "" for nothing said
  };
  const std::vector<std::vector<QString>> untitled = {{"学号", "姓名"}, {"1", "张三"}};
  const std::vector<std::vector<QString>> titled = {
      {"四年级(2)班学生名单", ""}, {"学号", "姓名"}, {"1", "张三"}};
  for (const Case& c : {
           Case{"title of a csv",
                "四年级(2)班学生名单,,\r\n学号,姓名,性别\r\n1,张三,男\r\n",
                "title.csv",
                {},
                "四年级(2)班",
                "title.csv: class 四年级(2)班 from the list's title\n"},
           Case{"title of a workbook",
                tessorin::testing::SavedXlsx("Sheet1", titled),
                "title.xlsx",
                {},
                "四年级(2)班",
                "title.xlsx: class 四年级(2)班 from the list's title\n"},
           Case{"sheet's name",
                tessorin::testing::SavedXlsx("4.2班", untitled),
                "sheet.xlsx",
                {},
                "4.2班",
                "sheet.xlsx: class 4.2班 from the sheet's name\n"},
           Case{"--class wins",
                tessorin::testing::SavedXlsx("4.2班", titled),
                "both.xlsx",
                {"--class", "四(9)班"},
                "四(9)班",
                ""},
           Case{"no class anywhere",
                tessorin::testing::SavedXlsx("Sheet1", untitled),
                "none.xlsx",
                {},
                "",
                ""},
       }) {
    SCOPED_TRACE(c.name);
    const QString list = dir_.filePath(QString::fromUtf8(c.file));
    ASSERT_TRUE(WriteFile(list, c.bytes));
    const QString out = Path("out-") + QString::fromUtf8(c.file);
    const ProcessResult run =
        Sheets(QStringList{"--roster", list, "--out", out, "--seed", "8"} + c.extra);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Said once, on a line of its own; a title also gets the note on the lines passed over.
    const std::string err = run.err.toStdString();
    if (*c.said == '\0') {
      EXPECT_EQ(err.find(" from the "), std::string::npos) << err;
    } else {
      EXPECT_NE(err.find("tessorin-sheets: " + dir_.path().toStdString() + '/' + c.said),
                std::string::npos)
          << err;
      EXPECT_EQ(err.find(" from the "), err.rfind(" from the ")) << err;
    }
    EXPECT_EQ(ReadFile(out + QStringLiteral("/01-张三.pdf")),
              PupilPdf(SetOf(8, 1, c.classText, QStringLiteral("张三"))));
  }
}

// Without --class the class field of the page header is blank, never the word 班级.
TEST_F(ClassFolders, WithoutAClassTheFieldIsBlank) {
  const ProcessResult text = Sheets({"--seed", "3"});
  ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
  EXPECT_TRUE(text.out.startsWith(QStringLiteral("\r\n\r\n班级：         姓名：").toUtf8()))
      << text.out.left(60).toStdString();
  const QString pdf = Path("one.pdf");
  ASSERT_EQ(Sheets({"--pdf", pdf, "--seed", "3", "--name", "张三"}).exitCode, 0);
  EXPECT_EQ(ReadFile(pdf),
            RenderSetPdf(SetOf(3, 1, QString(), QStringLiteral("张三")), Parts::Both));
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");     // this process renders the expected PDFs
  qputenv("SOURCE_DATE_EPOCH", "1700000000");  // and so does every command it starts
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
