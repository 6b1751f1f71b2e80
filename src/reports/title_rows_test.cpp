/*
 * Checks the hand-written row builders against the general formatter. It builds a record for every
 * mix of eight numbers, five ID texts and three dates. For each record it works out the expected
 * NiftyMode and BrowseMode rows by running Format, AppendFormat and FormatDateTime on the row
 * formats, then compares them byte for byte with what AppendNiftyRowHead, AppendNiftyRowTail and
 * AppendBrowseRow build. The counter `round` changes the handle length, the comment-to number and
 * the comment count from one record to the next, so those columns also see zero, negative and
 * oversized values.
 */
#include "reports/title_rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "logmodel/date_time.h"
#include "logmodel/text_format.h"

namespace fenrik {
namespace {

// The rows must be exactly what the general formatter makes of the row
// formats, also for values the logs rarely hold: negative and six-digit
// numbers, IDs and handles longer than their columns, empty ones.
TEST(TitleRows, MatchTheFormatterOnEdgeValues) {
  const int32_t numbers[] = {0, 7, 12345, 123456, -5, -123456, INT32_MIN, INT32_MAX};
  const char* texts[] = {"", "ABC", "ABCDEFGH", "ABCDEFGHIJ", "\x82\xDB\x82\xBF"};
  const DateTime dates[] = {*DateTime::FromParts(1998, 4, 1, 10, 0), *DateTime::FromParts(2026, 12, 31, 23, 59),
                            *DateTime::FromParts(1987, 1, 9, 0, 5)};
  int round = 0;
  for (int32_t number : numbers) {
    for (const char* text : texts) {
      for (const DateTime& date : dates) {
        MessageRecord r;
        r.Number = number;
        r.Id = text;
        // Odd rounds add ten bytes, so "ABCDEFGHIJ" becomes a 20-byte handle, wider than its 16
        // columns; the row must carry it whole.
        r.Handle = std::string(text) + (round % 2 ? "0123456789" : "");
        r.Title = "Re: t";
        r.PostedAt = date;
        // Every third round uses 0, which takes the six-blank branch; the other rounds take
        // numbers[round % 8]. For example, round 1 gives 7.
        r.CommentTo = round % 3 == 0 ? 0 : numbers[static_cast<size_t>(round) % std::size(numbers)];
        // The offset of 3 keeps the count apart from CommentTo: round 0 gives 123456 and round 1
        // gives -5.
        r.CommentCount = numbers[static_cast<size_t>(round + 3) % std::size(numbers)];
        // The increment comes before the checks, so the round printed on a failure is counted from
        // 1.
        ++round;

        std::string expected_tail = FormatDateTime("mm/dd hh:nn ", r.PostedAt);
        // This mirrors the two branches of AppendNiftyRowTail: "%.5d " for a nonzero number, six
        // blanks for 0.
        if (r.CommentTo != 0)
          AppendFormat(expected_tail, "%.5d %3d ", {r.CommentTo, r.CommentCount});
        else
          AppendFormat(expected_tail, "      %3d ", {r.CommentCount});
        expected_tail.append(r.Title.view());
        for (bool zero_padded : {false, true}) {
          std::string expected = Format(zero_padded ? " %.5d %8s " : " %5d %8s ", {r.Number, r.Id.view()});
          expected += expected_tail;
          std::string row;
          AppendNiftyRowHead(row, r, zero_padded);
          AppendNiftyRowTail(row, r);
          EXPECT_EQ(row, expected) << round;
        }
        std::string browse = Format("%.5d ", {r.Number}) + FormatDateTime("mm/dd ", r.PostedAt) +
                             Format("%8s %-16s ", {r.Id.view(), r.Handle.view()}) + std::string(r.Title.view());
        std::string row;
        AppendBrowseRow(row, r);
        EXPECT_EQ(row, browse) << round;
      }
    }
  }
}

}  // namespace
}  // namespace fenrik
