// The icon file's three images and the desktop entry, as installed.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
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

// Every size desktops and software centres ask for, each a square PNG of that size.
TEST(Resources, IconsComeAtEveryThemeSize) {
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    QFile file(QStringLiteral(TESSORIN_ICON_DIR "/tessorin-%1.png").arg(size));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << size;
    const QByteArray png = file.read(24);
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n")) << size;
    const auto big = [&](int at) {
      return static_cast<int>(static_cast<unsigned char>(png[at]) << 24 |
                              static_cast<unsigned char>(png[at + 1]) << 16 |
                              static_cast<unsigned char>(png[at + 2]) << 8 |
                              static_cast<unsigned char>(png[at + 3]));
    };
    EXPECT_EQ(big(16), size) << "width";
    EXPECT_EQ(big(20), size) << "height";
  }
}

struct Checked {
  int exitCode = -1;
  QByteArray complaints;
};

Checked RunChecker(const QString& program, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  environment.insert(QStringLiteral("MANROFFSEQ"), QString());
  environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) {
    return {};
  }
  process.readAllStandardOutput();  // the rendered page itself is not the point
  return {process.exitCode(), process.readAllStandardError()};
}

TEST(Resources, SoftwareCentreMetadataValidates) {
  const Checked checked =
      RunChecker(QStringLiteral("appstreamcli"),
                 {"validate", "--no-net", QStringLiteral(TESSORIN_METAINFO_PATH)});
  EXPECT_EQ(checked.exitCode, 0) << checked.complaints.toStdString();
}

// As lintian renders them: any word from groff is a fault of the page.
TEST(Resources, ManualPagesRenderWithoutAWarning) {
  const QDir pages(QStringLiteral(TESSORIN_MAN_DIR));
  QStringList found;
  for (const QString& language : {QString(), QStringLiteral("zh_CN/")}) {
    for (const char* page : {"tessorin", "tessorin-print", "tessorin-sheets"}) {
      found << pages.filePath(language + QString::fromLatin1(page) + QStringLiteral(".1.gz"));
    }
  }
  for (const QString& page : found) {
    const Checked checked = RunChecker(QStringLiteral("man"),
                                       {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page});
    EXPECT_EQ(checked.exitCode, 0) << page.toStdString();
    EXPECT_TRUE(checked.complaints.isEmpty())
        << page.toStdString() << ": " << checked.complaints.toStdString();
  }
}

}  // namespace
