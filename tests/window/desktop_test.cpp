// What both windows share: where they open, and Qt's own words in the user's language.
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "desktop/qt_translations.h"
#include "desktop/window_place.h"
#include "form1.h"
#include "support/find_control.h"

using tessorin::desktop::FitClient;
using tessorin::desktop::PlaceWindow;
using tessorin::testing::FindControl;

namespace {

// Whether the screen's free area holds the window as it was drawn, 858 x 658 inside its frame.
bool HoldsTheDrawnWindow(const QWidget& shown) {
  const QRect available = shown.screen()->availableGeometry();
  const QMargins frame(shown.geometry().left() - shown.frameGeometry().left(),
                       shown.geometry().top() - shown.frameGeometry().top(),
                       shown.frameGeometry().right() - shown.geometry().right(),
                       shown.frameGeometry().bottom() - shown.geometry().bottom());
  const QSize framed = QSize(858, 658).grownBy(frame);
  return framed.width() <= available.width() && framed.height() <= available.height();
}

// Where a control is, in its scroll area's viewport.
QRect InViewport(const QScrollArea& scroll, const QWidget& control) {
  return {control.mapTo(scroll.viewport(), QPoint(0, 0)), control.size()};
}

}  // namespace

class DesktopTest : public QObject {
  Q_OBJECT

private slots:
  void placesCentredOnlyWhenTheFramedWindowFits_data();
  void placesCentredOnlyWhenTheFramedWindowFits();
  void fitsTheClientToTheFreeArea_data();
  void fitsTheClientToTheFreeArea();
  void form1KeepsItsTitleBarOnThisScreen();
  void form1KeepsItsDrawnSizeWhereTheScreenHoldsIt();
  void form1FitsASmallScreenAndScrollsToItsBottom();
  void form1TabScrollsTheFocusIntoView_data();
  void form1TabScrollsTheFocusIntoView();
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

void DesktopTest::fitsTheClientToTheFreeArea_data() {
  QTest::addColumn<QRect>("available");
  QTest::addColumn<QSize>("fitted");  // with a 30-pixel title bar and a 14-pixel scroll bar
  QTest::newRow("full HD") << QRect(0, 0, 1920, 1040) << QSize(858, 658);
  QTest::newRow("exactly fits") << QRect(0, 0, 866, 692) << QSize(858, 658);
  QTest::newRow("laptop at 125%") << QRect(0, 0, 1093, 574) << QSize(872, 540);
  QTest::newRow("laptop at 150%") << QRect(0, 0, 911, 472) << QSize(872, 438);
  QTest::newRow("second screen") << QRect(1920, 0, 1024, 600) << QSize(872, 566);
  QTest::newRow("narrow") << QRect(0, 0, 800, 1000) << QSize(792, 672);
  QTest::newRow("no room for the bar") << QRect(0, 0, 866, 600) << QSize(858, 566);
  QTest::newRow("small both ways") << QRect(0, 0, 640, 480) << QSize(632, 446);
}

void DesktopTest::fitsTheClientToTheFreeArea() {
  QFETCH(QRect, available);
  QFETCH(QSize, fitted);
  QCOMPARE(FitClient(QSize(858, 658), QMargins(4, 30, 4, 4), available, 14), fitted);
}

// Run on a screen that cannot hold the window (ctest sets a 1366 x 768 screen at 125 % and at
// 150 %), and on one that can: the whole frame lies inside the free area either way.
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
  QVERIFY2(available.contains(form.frameGeometry()),
           qPrintable(QStringLiteral("frame %1 x %2 on a screen of %3 x %4")
                          .arg(form.frameGeometry().width())
                          .arg(form.frameGeometry().height())
                          .arg(available.width())
                          .arg(available.height())));
}

// On a full HD screen at 100 % the window is as it always was: 858 x 658, nothing to scroll.
void DesktopTest::form1KeepsItsDrawnSizeWhereTheScreenHoldsIt() {
  Form1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  if (!HoldsTheDrawnWindow(form)) {
    QSKIP("this screen is too small for the window as drawn");
  }
  QCOMPARE(form.size(), QSize(858, 658));
  const auto* scroll = FindControl<QScrollArea>(form, "Scroll");
  QCOMPARE(scroll->viewport()->size(), QSize(858, 658));
  QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
  QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
}

// On a laptop's screen the window is cut to the free area and its page scrolls, down to the
// bottom edges of both boxes; only up and down, the whole width showing.
void DesktopTest::form1FitsASmallScreenAndScrollsToItsBottom() {
  Form1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  if (HoldsTheDrawnWindow(form)) {
    QSKIP("this screen holds the window as drawn");
  }
  QVERIFY(form.screen()->availableGeometry().contains(form.frameGeometry()));
  QVERIFY(form.height() < 658);
  auto* scroll = FindControl<QScrollArea>(form, "Scroll");
  const QRect viewport = scroll->viewport()->rect();
  QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
  QVERIFY(scroll->verticalScrollBar()->isVisible());
  QCOMPARE(scroll->verticalScrollBar()->maximum(), 658 - viewport.height());
  const auto* header = FindControl<QWidget>(form, "Command1");
  const auto* problems = FindControl<QWidget>(form, "Text1");
  const auto* answers = FindControl<QWidget>(form, "Text2");
  QVERIFY(viewport.contains(InViewport(*scroll, *header)));
  QVERIFY(!viewport.contains(InViewport(*scroll, *problems).bottomRight()));
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  QApplication::processEvents();
  for (const QWidget* box : {problems, answers}) {
    const QRect shown = InViewport(*scroll, *box);
    QVERIFY(viewport.contains(shown.bottomLeft()) && viewport.contains(shown.bottomRight()));
  }
  QVERIFY(!viewport.intersects(InViewport(*scroll, *header)));
}

void DesktopTest::form1TabScrollsTheFocusIntoView_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::newRow("the answers box to the class box") << "Text2"
                                                    << "Text3";
  QTest::newRow("the name box to the button") << "Text4"
                                              << "Command1";
  QTest::newRow("the button to the problems box") << "Command1"
                                                  << "Text1";
}

// Scrolled to the bottom, Tab brings the control it lands on into view, caret and all.
void DesktopTest::form1TabScrollsTheFocusIntoView() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  Form1 form;
  form.show();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  if (HoldsTheDrawnWindow(form)) {
    QSKIP("this screen holds the window as drawn");
  }
  auto* scroll = FindControl<QScrollArea>(form, "Scroll");
  auto* target = FindControl<QWidget>(form, to.toLatin1().constData());
  const QRect viewport = scroll->viewport()->rect();
  const QRect caret = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  const auto caretShown = [&] {
    return viewport.contains(caret.translated(InViewport(*scroll, *target).topLeft()));
  };
  FindControl<QWidget>(form, from.toLatin1().constData())->setFocus();
  scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
  QApplication::processEvents();
  QVERIFY(!caretShown());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), target);
  QVERIFY(caretShown());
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
