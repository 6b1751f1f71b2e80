// The version window: its texts, the version taken from the build's project
// version and written in full-width digits.
#include "shell/about_box.h"

#include <QLabel>
#include <QtTest>

class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void ShowsTheFixedTexts() {
    fenrik::TAboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    auto text = [&box](const char* name) {
      auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
      return label ? label->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
    };
    QCOMPARE(text("ProductName"), QStringLiteral("FENRIK NIFTY ログ ユーティリティ"));
    QCOMPARE(text("Version"), QStringLiteral("Version ０．１１"));
    QCOMPARE(text("Comments"), QStringLiteral("ＮＩＦＴＹ ＳＥＲＶＥ 会議室ログ 集計＆分析 ツール"));
  }
};

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
