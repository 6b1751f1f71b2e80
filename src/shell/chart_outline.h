#pragma once
// The outline of a chart of date buckets as drawn: a staircase of one step
// per bucket is cut down to one step per pixel column when the buckets are
// more than the columns. Thousands of sub-pixel steps cost many times more to
// paint than the columns they fill, and look the same: each column is as high
// as its highest bucket.
#include <QList>
#include <QPointF>

namespace fenrik {

// `full` is a staircase: a foot on the axis, then two points per bucket (its
// top's left and right end, left to right, each bucket's right end before
// the next one's left), then a foot at the last bucket's right end. Returns
// `full` itself when it has no more buckets than `columns` (or `columns` is
// not positive); otherwise a staircase over the same span with the same
// feet, the span cut into `columns` equal columns, each column's height the
// largest of the buckets that reach into it, neighbouring columns of one
// height joined into one step (a step's right end is the next one's left).
QList<QPointF> OutlineForColumns(const QList<QPointF>& full, int columns);

}  // namespace fenrik
