// The windows' CP932 <-> QString helper: the CP932 forms of the characters
// that differ from JIS, what CP932 cannot hold, bytes that are not CP932.
#include <QTest>

#include "components/cp932_qstring.h"

using namespace fenrik;

class Cp932QStringTest : public QObject {
  Q_OBJECT

 private slots:
  void BothWays_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("cp932");
    QTest::newRow("ascii") << QString("ABC 123") << QByteArray("ABC 123");
    QTest::newRow("half-width katakana") << QStringLiteral("ﾌｧｲﾙ") << QByteArray("\xcc\xa7\xb2\xd9");
    QTest::newRow("kanji") << QStringLiteral("会議室") << QByteArray("\x89\xef\x8b\x63\x8e\xba");
    // CP932, not JIS: the wave dash and the minus sign of Windows.
    QTest::newRow("wave dash") << QStringLiteral("～") << QByteArray("\x81\x60");
    QTest::newRow("minus") << QStringLiteral("－") << QByteArray("\x81\x7c");
    QTest::newRow("empty") << QString() << QByteArray();
  }
  void BothWays() {
    QFETCH(QString, text);
    QFETCH(QByteArray, cp932);
    const std::string bytes = cp932.toStdString();
    QCOMPARE(FromCp932(bytes), text);
    QCOMPARE(ToCp932(text), std::optional<std::string>(bytes));
    QCOMPARE(ToCp932Lossy(text), bytes);
  }

  void WhatCp932CannotHoldIsAQuestionMarkOnlyWhenLossy() {
    const QString text = QStringLiteral("a\U0001F600b");
    QVERIFY(!ToCp932(text).has_value());
    QCOMPARE(ToCp932Lossy(text), std::string("a?b"));
  }

  void BytesThatAreNotCp932BecomeTheReplacementCharacter() {
    QCOMPARE(FromCp932(std::string("A\x81", 2)), QStringLiteral("A\uFFFD"));
  }
};

QTEST_MAIN(Cp932QStringTest)
#include "cp932_qstring_test.moc"
