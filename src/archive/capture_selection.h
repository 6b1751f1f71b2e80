#pragma once
// The captures that an archive opened for one search keeps: each message
// whose capture holds the pattern's bytes anywhere (every message the search
// can find is one of them), and every other capture of such a message, so
// that its recaptures merge as in the whole archive. All other messages are
// dropped as soon as their part of the log is read: they never take memory
// beyond a small key each.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "archive/reuse_pool.h"
#include "logmodel/date_time.h"
#include "logmodel/fixed_text.h"

namespace fenrik {

// What tells the captures of one message apart from other messages (room,
// number, date and ID), for every message of a part of a log, in file order.
struct CaptureKey {
  uint32_t room = 0;  // as the part names it, then (once gathered) the archive's room
  int32_t number = 0;
  DateTime posted;
  FixedText<10> id;
  DateTime captured_at;  // once gathered
  bool has_captured_at = false;
  bool kept = false;  // its capture holds the bytes: kept at once
};

class CaptureSelection {
 public:
  // `bytes`: the pattern's bytes (CP932, case kept); `parts`: the number of
  // parts the logs are read in.
  CaptureSelection(std::string bytes, size_t parts);

  // A list to read a part's messages into, its pages touched before where
  // possible; given back once the part is selected.
  ArchiveMessageList TakeList();
  void GiveList(ArchiveMessageList list);

  // Notes the keys of the messages `all` of part `part` (read from `text`)
  // and returns the messages whose capture holds the bytes, in order. Parts
  // may be selected on several threads at once.
  ArchiveMessageList Select(size_t part, std::string_view text, const ArchiveMessageList& all);
  std::vector<CaptureKey>& keys(size_t part) { return keys_[part]; }

  // Once every part's keys name the archive's rooms: for each part, the
  // indices of its messages that were not kept but are another capture of a
  // kept message (by room, number, date and ID). Usually none.
  std::vector<std::vector<uint32_t>> Related() const;

  // The part's kept messages `kept` with those of `related` added from
  // `all` (the part read again), in file order.
  ArchiveMessageList WithRelated(size_t part, ArchiveMessageList kept, const ArchiveMessageList& all,
                                 const std::vector<uint32_t>& related) const;

 private:
  std::string bytes_;
  std::vector<std::vector<CaptureKey>> keys_;
  ReusePool<ArchiveMessageList> lists_;
};

}  // namespace fenrik
