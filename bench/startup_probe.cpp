// Starts the window program's way, shows Form1, prints the monotonic clock in nanoseconds once
// the first show has been processed, and leaves. The press benchmark spawns it.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "form1.h"

int main(int argc, char** argv) {
  const QApplication app(argc, argv);
  Form1 form;
  form.show();
  QTimer::singleShot(0, [] {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("%lld\n", static_cast<long long>(
                              std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    QApplication::quit();
  });
  return QApplication::exec();
}
