// What both windows share: where they open, and Qt's own words in the user's language.
#include <QApplication>
#include <QScreen>
#include <QTest>

#include "desktop/qt_translations.h"
#include "desktop/window_place.h"
#include "form1.h"

using tessorin::desktop::PlaceWindow;

class DesktopTest : public QObject {
  Q_OBJECT

private slots:
  void placesCentredOnlyWhenTheFramedWindowFits_data();
  void placesCentredOnlyWhenTheFramedWindowFits();
  void form1KeepsItsTitleBarOnThisScreen();
  void qtSpeaksChineseUnderAChineseLocale();
};

void DesktopTest::placesCentredOnlyWhenTheFramedWindowFits_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<bool>("centred");
  QTest::addColumn<QPoint>("corner");  // the client area's top-left, with a 30-pixel title bar
  QTest::newRow("full HD") << QRect(0, 0, 1920, 1040) << true << QPoint(531, 191);
  QTest::newRow("exactly fits") << QRect(0, 0, 866, 692) << true << QPoint(4, 17);
  // 1366 x 768 at 125 %, less a 40-pixel panel: centring would put the title bar at y = -52.
  QTest::newRow("laptop at 125%") << QRect(0, 0, 1093, 574) << false << QPoint(4, 30);
  QTest::newRow("panel on top") << QRect(0, 32, 1093, 582) << false << QPoint(4, 62);
  QTest::newRow("second screen") << QRect(1920, 0, 1024, 600) << false << QPoint(1924, 30);
}

void DesktopTest::placesCentredOnlyWhenTheFramedWindowFits() {
  QFETCH(QRect, available);
  QFETCH(bool, centred);
  QFETCH(QPoint, corner);
  const auto place = PlaceWindow(QSize(858, 658), QMargins(4, 30, 4, 4), available);
  QCOMPARE(place.centred, centred);
  QCOMPARE(place.client.topLeft(), corner);
  QCOMPARE(place.client.size(), QSize(858, 658));
  if (!centred) {
    QCOMPARE(place.frameTopLeft, available.topLeft());
  }
}

// Run on a screen that cannot hold the window (ctest sets a 1366 x 768 screen at 125 %), and
// on one that can: the frame starts inside the free area either way.
void DesktopTest::form1KeepsItsTitleBarOnThisScreen() {
  Form1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  const QRect available = form.screen()->availableGeometry();
  QVERIFY2(form.frameGeometry().top() >= available.top() &&
               form.frameGeometry().left() >= available.left(),
           qPrintable(QStringLiteral("frame at %1, %2 on a screen of %3 x %4")
                          .arg(form.frameGeometry().left())
                          .arg(form.frameGeometry().top())
                          .arg(available.width())
                          .arg(available.height())));
  QCOMPARE(form.size(), QSize(858, 658));
}

void DesktopTest::qtSpeaksChineseUnderAChineseLocale() {
  QVERIFY(tessorin::desktop::LoadQtTranslations(*QCoreApplication::instance(),
                                                QLocale(QLocale::Chinese, QLocale::China)));
  QCOMPARE(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("复制(&C)"));
  QVERIFY(!tessorin::desktop::LoadQtTranslations(*QCoreApplication::instance(),
                                                 QLocale(QLocale::Zulu)));
}

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
