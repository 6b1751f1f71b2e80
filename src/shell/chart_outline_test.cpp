// A date chart's outline cut to pixel columns: kept whole when it fits, and
// otherwise each column as high as its highest bucket, so a one-day spike
// stays visible however many days the chart spans.
#include <QTest>
#include <algorithm>

#include "shell/chart_outline.h"

using namespace fenrik;

namespace {

// A staircase of buckets `width` apart from x = 0, each ending 1 before the
// next begins, between feet on the axis.
QList<QPointF> Staircase(const QList<int>& counts, qreal width) {
  QList<QPointF> points{{0, 0}};
  for (qsizetype i = 0; i < counts.size(); ++i)
    points << QPointF(i * width, counts[i]) << QPointF((i + 1) * width - 1, counts[i]);
  points << QPointF(points.last().x(), 0);
  return points;
}

}  // namespace

class ChartOutlineTest : public QObject {
  Q_OBJECT

 private slots:
  void AnOutlineThatFitsIsKept_data() {
    QTest::addColumn<int>("buckets");
    QTest::addColumn<int>("columns");
    QTest::newRow("fewer buckets") << 10 << 700;
    QTest::newRow("as many") << 700 << 700;
    QTest::newRow("no plot yet") << 5000 << 0;
    QTest::newRow("one bucket") << 1 << 1;
  }
  void AnOutlineThatFitsIsKept() {
    QFETCH(int, buckets);
    QFETCH(int, columns);
    QList<int> counts;
    for (int i = 0; i < buckets; ++i) counts << (i * 7) % 13;
    const QList<QPointF> full = Staircase(counts, 86400000);
    QCOMPARE(OutlineForColumns(full, columns), full);
  }

  // Against a plain reading of the definition: for each column, the largest
  // bucket overlapping it.
  void EachColumnIsAsHighAsItsHighestBucket_data() {
    QTest::addColumn<int>("buckets");
    QTest::addColumn<int>("columns");
    QTest::newRow("days over a narrow plot") << 4671 << 701;
    QTest::newRow("one bucket over two columns") << 3 << 2;
    QTest::newRow("a column each but one") << 800 << 799;
  }
  void EachColumnIsAsHighAsItsHighestBucket() {
    QFETCH(int, buckets);
    QFETCH(int, columns);
    QList<int> counts;
    for (int i = 0; i < buckets; ++i) counts << ((i * 2654435761u) >> 7) % 50;
    const qreal day = 86400000;
    const QList<QPointF> full = Staircase(counts, day);
    const QList<QPointF> outline = OutlineForColumns(full, columns);

    QCOMPARE(outline.first(), full.first());
    QCOMPARE(outline.last(), full.last());
    QVERIFY(outline.size() % 2 == 0);
    const qreal span = full.last().x() - full.first().x();
    const qreal width = span / columns;
    qreal previous_height = -1;
    for (qsizetype i = 1; i + 1 < outline.size() - 1; i += 2) {
      const QPointF left = outline[i];
      const QPointF right = outline[i + 1];
      QCOMPARE(left.y(), right.y());
      QVERIFY(left.x() < right.x());
      QCOMPARE(left.x(), i == 1 ? full.first().x() : outline[i - 1].x());
      QVERIFY2(left.y() != previous_height, "neighbouring columns of one height are one step");
      previous_height = left.y();
      // Every column of the step: the largest bucket reaching into it.
      const int first_column = qRound((left.x() - full.first().x()) / width);
      const int end_column = qRound((right.x() - full.first().x()) / width);
      for (int column = first_column; column < end_column; ++column) {
        const qreal from = column * width;
        const qreal to = (column + 1) * width;
        int highest = 0;
        for (int b = 0; b < buckets; ++b)
          if (b * day < to && (b + 1) * day - 1 >= from) highest = std::max(highest, counts[b]);
        QCOMPARE(left.y(), qreal(highest));
      }
    }
  }

  void ASpikeNarrowerThanAColumnStaysVisible() {
    QList<int> counts(10000, 0);
    counts[6543] = 37;
    const QList<QPointF> outline = OutlineForColumns(Staircase(counts, 1000), 640);
    QCOMPARE(outline.size(), 8);  // the foot, zero, the spike's column, zero, the foot
    QCOMPARE(outline[3].y(), 37.0);
    QVERIFY(outline[3].x() <= 6543 * 1000.0 && outline[4].x() >= 6544 * 1000.0 - 1);
  }
};

QTEST_MAIN(ChartOutlineTest)
#include "chart_outline_test.moc"
