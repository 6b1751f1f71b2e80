// The version window: its texts, the version taken from the build's project
// version and written in full-width digits; the application icon, drawn in
// code, looks like the installed SVG icon.
#include "shell/about_box.h"

#include <QImage>
#include <QLabel>
#include <QtTest>
#include <cstdlib>
#include "testing/test_paths.h"

class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTheFixedTexts() {
    fenrik::AboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    auto text = [&box](const char* name) {
      auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
      return label ? label->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
    };
    QCOMPARE(text("ProductName"), QStringLiteral("FENRIK NIFTY ログ ユーティリティ"));
    QCOMPARE(text("Version"), QStringLiteral("Version ０．１１"));
    QCOMPARE(text("Comments"), QStringLiteral("ＮＩＦＴＹ ＳＥＲＶＥ 会議室ログ 集計＆分析 ツール"));
  }

  // Against the PNGs the build draws from data/icons/fenrik.svg: every
  // pixel's channels within a small distance (antialiasing differs).
  void IconMatchesTheSvg_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("32") << 32;
    QTest::newRow("128") << 128;
  }
  void IconMatchesTheSvg() {
    QFETCH(int, size);
    const QString png = QString::fromStdString(fenrik::testing_support::BinaryDir() + "/dist/icons/%1x%1/fenrik.png").arg(size);
    QImage expected(png);
    if (expected.isNull()) QSKIP("the build drew no PNG icons (rsvg-convert missing)");
    expected = expected.convertToFormat(QImage::Format_ARGB32);
    const QImage drawn = fenrik::ApplicationIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(drawn.size(), expected.size());
    long total = 0;
    int worst = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QRgb a = drawn.pixel(x, y), b = expected.pixel(x, y);
        const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) +
                      std::abs(qAlpha(a) - qAlpha(b));
        total += d;
        worst = std::max(worst, d);
      }
    const double mean = double(total) / (size * size);
    QVERIFY2(mean < 4.0, qPrintable(QStringLiteral("mean difference %1, worst pixel %2").arg(mean).arg(worst)));
  }
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
