// The icon file's three images and the desktop entry, as installed.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QtEndian>

namespace {

struct IconImage {
  int width;
  int height;
  int bitsPerPixel;
  friend bool operator==(const IconImage&, const IconImage&) = default;
  friend void PrintTo(const IconImage& image, std::ostream* os) {
    *os << image.width << "x" << image.height << "@" << image.bitsPerPixel;
  }
};

// Reads each directory entry and checks it against the bitmap header it points to.
std::vector<IconImage> ReadIcon(const QByteArray& ico) {
  const auto* bytes = reinterpret_cast<const uchar*>(ico.constData());
  EXPECT_EQ(qFromLittleEndian<quint16>(bytes + 2), 1) << "not an icon";
  const int count = qFromLittleEndian<quint16>(bytes + 4);
  std::vector<IconImage> images;
  for (int i = 0; i < count; ++i) {
    const uchar* entry = bytes + 6 + 16 * i;
    const auto offset = qFromLittleEndian<quint32>(entry + 12);
    const uchar* bitmap = bytes + offset;
    const IconImage image{entry[0], entry[1], qFromLittleEndian<quint16>(entry + 6)};
    EXPECT_EQ(qFromLittleEndian<qint32>(bitmap + 4), image.width);
    EXPECT_EQ(qFromLittleEndian<qint32>(bitmap + 8), 2 * image.height);  // colours, then mask
    EXPECT_EQ(qFromLittleEndian<quint16>(bitmap + 14), image.bitsPerPixel);
    EXPECT_EQ(entry[2], 1 << image.bitsPerPixel) << "colour count";
    images.push_back(image);
  }
  return images;
}

TEST(Resources, IconHoldsThreeImages) {
  QFile file(QStringLiteral(TESSORIN_ICON_PATH));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const std::vector<IconImage> expected = {{32, 32, 1}, {32, 32, 4}, {16, 16, 4}};
  EXPECT_EQ(ReadIcon(file.readAll()), expected);
}

TEST(Resources, BothDesktopEntriesAreValid) {
  for (const char* entry : {TESSORIN_DESKTOP_PATH, TESSORIN_PRINT_DESKTOP_PATH}) {
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {QString::fromUtf8(entry)});
    ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate did not run";
    const QByteArray complaints = validate.readAll() + validate.readAllStandardError();
    EXPECT_EQ(validate.exitCode(), 0) << entry << ": " << complaints.toStdString();
    EXPECT_TRUE(complaints.isEmpty()) << entry << ": " << complaints.toStdString();
  }
}

}  // namespace
