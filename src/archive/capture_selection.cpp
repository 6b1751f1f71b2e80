/*
 * Picks, for one search, the messages of each chunk whose capture holds the pattern's bytes, and
 * later adds back the other captures of those messages. Select runs once per chunk, possibly on
 * several threads, each writing only its own keys_ entry and returning its kept messages in file
 * order. Once every chunk's keys name the archive's rooms, Related hashes all kept keys into one
 * table and lists, per chunk, the unkept indices whose hash is in it. WithRelated then merges a
 * chunk's kept list with those indices, read from the chunk again, keeping file order.
 */
#include "archive/capture_selection.h"

#include <cstring>
#include <utility>

namespace fenrik {
namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
  h = (h ^ v) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

// Folds room, number, posting time and every ID byte into one hash, so equal keys always give
// equal hashes and a recapture of a kept message is never missed.
uint64_t HashOf(const CaptureKey& key) {
  uint64_t h = Mix(key.room, static_cast<uint32_t>(key.number));
  h = Mix(h, static_cast<uint64_t>(key.posted.seconds()));
  for (char c : key.id.view()) h = Mix(h, static_cast<unsigned char>(c));
  return h | 1;  // 0 marks an empty slot
}

}  // namespace

CaptureSelection::CaptureSelection(std::string bytes, size_t chunks) : bytes_(std::move(bytes)), keys_(chunks) {}

ArchiveMessageList CaptureSelection::TakeList() {
  // A pooled list may still hold an earlier chunk's messages; clearing it empties it but keeps its
  // storage.
  ArchiveMessageList list = lists_.Take();
  list.clear();
  return list;
}

void CaptureSelection::GiveList(ArchiveMessageList list) { lists_.Give(std::move(list)); }

ArchiveMessageList CaptureSelection::Select(size_t chunk, std::string_view text, const ArchiveMessageList& all) {
  std::vector<CaptureKey>& keys = keys_[chunk];
  // One key per message, by index, so the indices Related returns and WithRelated walks are
  // positions in all.
  keys.resize(all.size());
  ArchiveMessageList kept;
  // The first place of the bytes at or after the last message's start: one
  // pass over the chunk whatever the number of messages.
  size_t hit = 0;
  bool hit_known = false;
  // The search stops at the last message's end, so bytes after it in text are never matched.
  const size_t limit = all.empty() ? 0 : all.back().source.end;
  for (size_t k = 0; k < all.size(); ++k) {
    const ArchiveMessage& message = all[k];
    const size_t begin = message.source.begin, end = message.source.end;
    // A hit at or after begin still serves this message and later ones, so the search is redone
    // only once a message starts past it; after npos no later message can hold the bytes. Example:
    // messages at [0,100), [100,200), [200,300) with the bytes at 150: message 0 is not kept, 1
    // is, and 2 searches again from 200.
    if (!hit_known || (hit < begin && hit != std::string_view::npos)) {
      const void* found =
          begin < limit ? ::memmem(text.data() + begin, limit - begin, bytes_.data(), bytes_.size()) : nullptr;
      hit = found == nullptr ? std::string_view::npos : static_cast<size_t>(static_cast<const char*>(found) - text.data());
      hit_known = true;
    }
    CaptureKey& key = keys[k];
    key.room = message.room;
    key.number = message.record.Number;
    key.posted = message.record.PostedAt;
    key.id = message.record.Id;
    // Kept when the bytes start inside this capture; npos is never below end.
    key.kept = hit < end;
    if (key.kept) kept.push_back(message);
  }
  return kept;
}

std::vector<std::vector<uint32_t>> CaptureSelection::Related() const {
  std::vector<std::vector<uint32_t>> related(keys_.size());
  size_t kept = 0;
  for (const auto& keys : keys_)
    for (const CaptureKey& key : keys) kept += key.kept;
  // With nothing kept no capture can be related, and every chunk's list stays empty.
  if (kept == 0) return related;
  // The kept keys' hashes in an open table; a hash that two keys share only
  // adds a capture the merge then places by its real key.
  size_t slots = 16;
  while (slots < kept * 2) slots *= 2;
  std::vector<uint64_t> table(slots, 0);
  for (const auto& keys : keys_)
    for (const CaptureKey& key : keys) {
      if (!key.kept) continue;
      const uint64_t h = HashOf(key);
      // Linear probing; a hash already present is stored once, and with at least twice as many
      // slots as kept keys an empty slot always ends the probe.
      size_t s = h & (slots - 1);
      while (table[s] != 0 && table[s] != h) s = (s + 1) & (slots - 1);
      table[s] = h;
    }
  for (size_t chunk = 0; chunk < keys_.size(); ++chunk) {
    const auto& keys = keys_[chunk];
    for (uint32_t k = 0; k < keys.size(); ++k) {
      if (keys[k].kept) continue;
      const uint64_t h = HashOf(keys[k]);
      size_t s = h & (slots - 1);
      while (table[s] != 0 && table[s] != h) s = (s + 1) & (slots - 1);
      // Indices are pushed in ascending order, which WithRelated's single walk relies on.
      if (table[s] == h) related[chunk].push_back(k);
    }
  }
  return related;
}

ArchiveMessageList CaptureSelection::WithRelated(size_t chunk, ArchiveMessageList kept, const ArchiveMessageList& all,
                                                 const std::vector<uint32_t>& related) const {
  const std::vector<CaptureKey>& keys = keys_[chunk];
  ArchiveMessageList merged;
  merged.reserve(kept.size() + related.size());
  size_t next_kept = 0, next_related = 0;
  // kept must be Select's list for this chunk: each kept key takes its next element in turn.
  for (uint32_t k = 0; k < keys.size() && k < all.size(); ++k) {
    if (keys[k].kept) {
      merged.push_back(std::move(kept[next_kept++]));
    } else if (next_related < related.size() && related[next_related] == k) {
      ++next_related;
      ArchiveMessage& message = merged.emplace_back(all[k]);
      // Room and capture time come from the key, which by now holds the gathered values.
      message.room = keys[k].room;
      message.source.captured_at = keys[k].captured_at;
      message.source.has_captured_at = keys[k].has_captured_at;
    }
  }
  return merged;
}

}  // namespace fenrik
