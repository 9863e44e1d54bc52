// A thousand presses of the real window: memory stays flat and every set stays sound.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "form1.h"
#include "qt_text/qt_text.h"
#include "support/resident_memory.h"
#include "support/sheet_check.h"

namespace {

// Back from the box's line breaks to the text as built.
std::u16string AsBuilt(const QPlainTextEdit* box) {
  const QString text = box->toPlainText().replace(QChar(u'\n'), QStringLiteral("\r\n"));
  return std::u16string(tessorin::View(text));
}

}  // namespace

class Form1SoakTest : public QObject {
  Q_OBJECT

private slots:
  void thousandPressesKeepMemoryFlat() {
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* button = form.findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* problems = form.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    auto* answers = form.findChild<QPlainTextEdit*>(QStringLiteral("Text2"));
    const std::u16string header = u"班级： 班级      姓名：姓名       ____月____日  ____分____秒";

    std::u16string previous;
    std::size_t before = 0;
    for (int press = 0; press < 1050; ++press) {
      if (press == 50) {
        before = tessorin::testing::ResidentBytes();  // after warm-up
      }
      QTest::mouseClick(button, Qt::LeftButton);
      QApplication::processEvents();  // let the boxes lay out and paint, as on screen
      const tessorin::Worksheets shown{AsBuilt(problems), AsBuilt(answers)};
      const auto faults = tessorin::testing::SheetFaults(shown, header, 1);
      QVERIFY2(faults.empty(), faults.empty() ? "" : faults.front().c_str());
      QVERIFY2(shown.problemsText != previous, "a press repeated the set before it");
      previous = shown.problemsText;
    }
    const std::size_t after = tessorin::testing::ResidentBytes();
    qInfo("resident size after warm-up %zu bytes, after 1000 presses %zu", before, after);
    if (!tessorin::testing::kAddressSanitizer) {
      QVERIFY2(
          after < before + tessorin::testing::kFlatMemory,
          qPrintable(
              QStringLiteral("resident size grew from %1 to %2 bytes").arg(before).arg(after)));
    }
  }
};

QTEST_MAIN(Form1SoakTest)
#include "form1_soak_test.moc"
