/*
 * Reduces a staircase with one step per bucket to one step per equal-width pixel column. Each
 * column's height is the largest bucket top reaching into it. Runs of equal-height columns are
 * then merged into single steps between the original feet.
 */
#include "shell/chart_outline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace fenrik {

QList<QPointF> OutlineForColumns(const QList<QPointF>& full, int columns) {
  // n buckets make 2n+2 points, so 10 points give 4 buckets.
  const qsizetype buckets = (full.size() - 2) / 2;
  if (columns <= 0 || full.size() < 4 || buckets <= columns) return full;
  const qreal start = full.first().x();
  const qreal span = full.last().x() - start;
  // A zero, negative or NaN span would give no usable column width.
  if (!(span > 0)) return full;
  const qreal width = span / columns;
  auto column_of = [&](qreal x) {
    return std::clamp(static_cast<int>(std::floor((x - start) / width)), 0, columns - 1);
  };
  std::vector<qreal> top(static_cast<size_t>(columns), 0);
  // Only odd i are bucket left ends. With width 1000, a bucket from x 900 to 1900 raises both
  // column 0 and column 1.
  for (qsizetype i = 1; i + 1 < full.size() - 1; i += 2) {
    const qreal height = full[i].y();
    const int last = column_of(full[i + 1].x());
    for (int column = column_of(full[i].x()); column <= last; ++column)
      top[static_cast<size_t>(column)] = std::max(top[static_cast<size_t>(column)], height);
  }
  QList<QPointF> outline;
  outline.reserve(2 * columns + 2);
  outline.append(full.first());
  for (int column = 0; column < columns;) {
    int end = column + 1;
    while (end < columns && top[static_cast<size_t>(end)] == top[static_cast<size_t>(column)]) ++end;
    const qreal height = top[static_cast<size_t>(column)];
    outline.append(QPointF(start + column * width, height));
    // The final step ends exactly at the last foot, so rounding in start + columns*width cannot
    // shift the end.
    outline.append(QPointF(end == columns ? full.last().x() : start + end * width, height));
    column = end;
  }
  outline.append(full.last());
  return outline;
}

}  // namespace fenrik
