#pragma once
// The lines of the known-ID file held in memory: read whole as lines, only
// ever appended to, written back whole with CR LF line ends. The first eight
// bytes of every line are kept in a set, so whether an ID is already listed
// is known at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logmodel/date_time.h"
#include "logmodel/message_record.h"
#include "reports/run_context.h"

namespace fenrik {

class KnownIdLines {
 public:
  // Drops every line.
  void Clear();
  // Replaces the lines by those of `file` (a line ends at CR, LF or CR LF; a
  // last line without a line end still counts). A file that cannot be read
  // ends the run with "ﾌｧｲﾙ %s は開けません".
  void Load(const FileName& file);
  // Writes every line with CR LF to `file`, replacing it only when complete;
  // a failure ends the run with "ﾌｧｲﾙ %s を作成できません" and leaves it as it was.
  void Save(const FileName& file) const;

  void Append(std::string_view line);
  size_t size() const { return spans_.size(); }
  std::string_view line(size_t index) const {
    return std::string_view(text_).substr(spans_[index].offset, spans_[index].size);
  }
  // True when some line's first eight bytes (the whole line when shorter)
  // equal `id` exactly.
  bool Lists(std::string_view id) const;

 private:
  struct Span {
    size_t offset;
    size_t size;
  };
  // Up to eight bytes and their count plus one (0 marks a free slot).
  struct Prefix {
    uint64_t bytes = 0;
    uint32_t size_plus_one = 0;
    bool operator==(const Prefix&) const = default;
  };
  static Prefix PrefixOf(std::string_view text);
  static size_t Hash(const Prefix& p);
  void InsertPrefix(const Prefix& prefix);
  void Grow();

  std::string text_;  // the lines one after the other, without line ends
  std::vector<Span> spans_;
  // An open-addressing set of the prefixes (linear probing, at most half
  // full), so that loading a large file allocates nothing per line.
  std::vector<Prefix> slots_;
  size_t used_ = 0;
};

// Appends the marker line of `entry_text` ("; - " entry "- " yyyy/mm/dd hh:nn
// of `now`), then for every message of `sorted` (by Number ascending) whose ID
// no line lists yet, its ID line: the first eight bytes of the ID, the number
// as "%.5d", the date "yyyy/mm/dd hh:nn" and the handle, separated by blanks.
// `progress`, when given, is called with the message's position before each.
template <typename Progress>
void AddUnseenIds(KnownIdLines& lines, std::string_view entry_text, DateTime now,
                  const std::vector<MessageRecord*>& sorted, Progress&& progress);
void AddUnseenIds(KnownIdLines& lines, std::string_view entry_text, DateTime now,
                  const std::vector<MessageRecord*>& sorted);

// The marker line and an ID line, as AddUnseenIds writes them.
std::string KnownIdMarkerLine(std::string_view entry_text, DateTime now);
std::string KnownIdLine(const MessageRecord& message);

template <typename Progress>
void AddUnseenIds(KnownIdLines& lines, std::string_view entry_text, DateTime now,
                  const std::vector<MessageRecord*>& sorted, Progress&& progress) {
  lines.Append(KnownIdMarkerLine(entry_text, now));
  for (size_t k = 0; k < sorted.size(); ++k) {
    progress(k);
    const MessageRecord& message = *sorted[k];
    if (!lines.Lists(message.Id.view())) lines.Append(KnownIdLine(message));
  }
}

}  // namespace fenrik
