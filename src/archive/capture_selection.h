#pragma once
// The captures that an archive opened for one search keeps: each message
// whose capture holds the pattern's bytes anywhere (every message the search
// can find is one of them), and every other capture of such a message, so
// that its recaptures merge as in the whole archive. All other messages are
// dropped as soon as their chunk of the log is read: they never take memory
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
// number, date and ID), for every message of a chunk of a log, in file order.
struct CaptureKey {
  uint32_t room = 0;  // as the chunk names it, then (once gathered) the archive's room
  int32_t number = 0;
  DateTime posted;
  FixedText<10> id;
  DateTime captured_at;  // once gathered
  bool has_captured_at = false;
  bool kept = false;  // its capture holds the bytes: kept at once
};

class CaptureSelection {
 public:
  // `bytes`: the pattern's bytes (CP932, case kept); `chunks`: the number of
  // chunks the logs are read in.
  CaptureSelection(std::string bytes, size_t chunks);

  // A list to read a chunk's messages into, its pages touched before where
  // possible; given back once the chunk is selected.
  ArchiveMessageList TakeList();
  void GiveList(ArchiveMessageList list);

  // Notes the keys of the messages `all` of chunk `chunk` (read from `text`)
  // and returns the messages whose capture holds the bytes, in order. Chunks
  // may be selected on several threads at once.
  ArchiveMessageList Select(size_t chunk, std::string_view text, const ArchiveMessageList& all);
  std::vector<CaptureKey>& keys(size_t chunk) { return keys_[chunk]; }

  // Once every chunk's keys name the archive's rooms: for each chunk, the
  // indices of its messages that were not kept but are another capture of a
  // kept message (by room, number, date and ID). Usually none.
  std::vector<std::vector<uint32_t>> Related() const;

  // The chunk's kept messages `kept` with those of `related` added from
  // `all` (the chunk read again), in file order.
  ArchiveMessageList WithRelated(size_t chunk, ArchiveMessageList kept, const ArchiveMessageList& all,
                                 const std::vector<uint32_t>& related) const;

 private:
  std::string bytes_;
  std::vector<std::vector<CaptureKey>> keys_;
  ReusePool<ArchiveMessageList> lists_;
};

}  // namespace fenrik
