// The result view's line store: lines kept with their own bytes, joined
// ranges, the widest line's columns with tabs, and the saved text.
#include <QTest>
#include <string>

#include "shell/report_lines.h"

using fenrik::ReportLines;

class ReportLinesTest : public QObject {
  Q_OBJECT

 private slots:
  void joinedRanges_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("end");
    QTest::addColumn<QByteArray>("joined");
    // The four lines joined: the empty third line shows as two '\n' in a row, and the last line
    // has no '\n' after it.
    QTest::newRow("all") << 0 << 4 << QByteArray("one\n\x82\xa0\n\nlast");
    QTest::newRow("one line") << 1 << 2 << QByteArray("\x82\xa0");
    QTest::newRow("an empty line") << 2 << 3 << QByteArray();
    QTest::newRow("the middle") << 1 << 3 << QByteArray("\x82\xa0\n");
    QTest::newRow("none") << 2 << 2 << QByteArray();
    QTest::newRow("reversed") << 3 << 1 << QByteArray();
    QTest::newRow("past the end") << 3 << 9 << QByteArray("last");
    // A first at or past Count() gives empty.
    QTest::newRow("starting past the end") << 5 << 9 << QByteArray();
  }
  void joinedRanges() {
    QFETCH(int, first);
    QFETCH(int, end);
    ReportLines lines;
    for (const char* line : {"one", "\x82\xa0", "", "last"}) lines.Add(line);
    QCOMPARE(lines.Count(), size_t{4});
    const std::string_view joined = lines.Joined(first, end);
    QTEST(QByteArray(joined.data(), static_cast<qsizetype>(joined.size())), "joined");
  }

  void widestColumnsCountBytesAndTabStops_data() {
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<int>("columns");
    QTest::newRow("none") << QByteArrayList{} << 0;
    QTest::newRow("bytes") << QByteArrayList{"ab", "\x8a\xbf\x8e\x9a", "c"} << 4;
    QTest::newRow("a tab to the next stop") << QByteArrayList{"ab\tc"} << 9;
    // A tab already at a stop still moves a full stop, so 8 columns become 16.
    QTest::newRow("a tab at a stop") << QByteArrayList{"abcdefgh\t"} << 16;
    // The first tab goes from 0 to 8 and the second from 8 to 16.
    QTest::newRow("two tabs") << QByteArrayList{"\t\t"} << 16;
  }
  void widestColumnsCountBytesAndTabStops() {
    QFETCH(QByteArrayList, lines);
    ReportLines store;
    for (const QByteArray& line : lines) store.Add(line.toStdString());
    QTEST(static_cast<int>(store.WidestColumns()), "columns");
  }

  void savedTextKeepsTheBytesAndClearForgetsEverything() {
    ReportLines lines;
    // An empty store saves nothing, not even a line end.
    QCOMPARE(lines.SaveText(), std::string());
    lines.Add("a\tb");
    lines.Add(std::string("\x81\x5c\0z", 4));  // a byte of a double-byte character, and a NUL
    lines.Add("");
    // 13 bytes: each line's bytes as added, NUL included, plus CR LF after each line, the empty
    // one too (5 + 6 + 2).
    QCOMPARE(lines.SaveText(), std::string("a\tb\r\n\x81\x5c\0z\r\n\r\n", 13));
    QCOMPARE(lines.Line(1), std::string_view("\x81\x5c\0z", 4));
    lines.Clear();
    QCOMPARE(lines.Count(), size_t{0});
    QCOMPARE(lines.WidestColumns(), size_t{0});
    QCOMPARE(lines.SaveText(), std::string());
    lines.Add("new");
    QCOMPARE(lines.Line(0), std::string_view("new"));
  }
};

QTEST_APPLESS_MAIN(ReportLinesTest)
#include "report_lines_test.moc"
