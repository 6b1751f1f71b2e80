/*
 * Works out, for one room, every message's anchor, the order of its threads, the split of threads
 * into thread pages, and each message's comments. It does this in passes over the room's messages.
 * Anchors come first, then thread order and the thread starts. The page assignment consumes
 * thread_begin, and the child lists consume the thread order. Each vector holds room-local indices
 * or indices into its sibling vectors. Vectors described per page or per thread get one extra end
 * entry.
 */
#include "webarchive/room_links.h"

#include <algorithm>

#include "webarchive/site_addresses.h"

namespace fenrik::web {

RoomLinks LinksOfRoom(const Archive& archive, uint32_t r, std::string folder, size_t messages_per_page) {
  const ArchiveRoom& room = archive.rooms()[r];
  auto message_at = [&](uint32_t index) -> const ArchiveMessage& { return archive.messages()[index]; };
  RoomLinks links;
  links.folder = std::move(folder);
  const uint32_t count = room.message_count;
  links.anchor.resize(count);
  // Only adjacent messages with equal numbers are counted as duplicates. Numbers 12, 12, 13 give
  // 1, 2, 1, so the anchors are m00012, m00012-2 and m00013.
  std::vector<int> duplicate(count, 1);
  for (uint32_t k = 0; k < count; ++k) {
    const int32_t number = message_at(room.first_message + k).record.Number;
    if (k > 0 && message_at(room.first_message + k - 1).record.Number == number) duplicate[k] = duplicate[k - 1] + 1;
    links.anchor[k] = MessageAnchor(number, duplicate[k]);
  }
  // Thread order; without threads every message is a thread of its own.
  links.order.resize(count);
  // thread_order holds archive indices, hence the subtraction. It is used only when it covers
  // every message of the room; otherwise archive order stands.
  for (uint32_t k = 0; k < count; ++k)
    links.order[k] = room.thread_order.size() == count ? room.thread_order[k] - room.first_message : k;
  // Threads: a thread starts with a message that is its own root.
  std::vector<uint32_t>& thread_begin = links.thread_begin;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t index = room.first_message + links.order[i];
    // The first message in order always opens a thread, even when it is not its own root.
    if (i == 0 || message_at(index).thread_root == index) thread_begin.push_back(i);
  }
  // The end entry lets thread t span thread_begin[t] to thread_begin[t + 1] for the last thread
  // too.
  thread_begin.push_back(count);
  // Thread pages, each named after the first message it holds.
  const size_t per_page = std::max<size_t>(messages_per_page, 1);
  links.page.assign(count, 0);
  bool sharing = false;  // the last page takes single messages
  for (uint32_t t = 0; t + 1 < thread_begin.size(); ++t) {
    const uint32_t begin = thread_begin[t];
    const uint32_t end = thread_begin[t + 1];
    const uint32_t root = links.order[begin];
    const bool single = end - begin == 1;
    // A single-message thread joins the last page only when the previous thread was single too and
    // that page holds fewer than per_page messages. With per_page 3 and thread sizes 1,1,1,1,5,
    // the pages begin at 0, 3, 4 and 7. The first three singles share page 0, the fourth starts
    // page 1, and the five-message thread takes pages 2 and 3.
    if (single && sharing && begin - links.page_begin.back() < per_page) {
      links.thread_page.push_back(static_cast<uint32_t>(links.pages.size() - 1));
    } else {
      links.thread_page.push_back(static_cast<uint32_t>(links.pages.size()));
      for (size_t i = begin; i < end; i += per_page) {
        links.pages.push_back(ThreadPage(message_at(room.first_message + root).record.Number, duplicate[root],
                                         (i - begin) / per_page));
        links.page_begin.push_back(static_cast<uint32_t>(i));
        links.page_thread.push_back(t);
        links.page_threads_end.push_back(t + 1);
      }
    }
    sharing = single;
    // A shared page's thread range grows to include the thread that just joined it.
    links.page_threads_end.back() = t + 1;
    for (uint32_t i = begin; i < end; ++i)
      links.page[links.order[i]] = links.thread_page[t] + static_cast<uint32_t>((i - begin) / per_page);
  }
  links.page_begin.push_back(count);
  links.thread_page.push_back(static_cast<uint32_t>(links.pages.size()));
  // The comments are gathered with a counting sort. Each parent's count goes to slot parent+1, and
  // the prefix sums then turn the counts into start offsets.
  links.child_begin.assign(count + 1, 0);
  for (uint32_t local : links.order) {
    const uint32_t parent = message_at(room.first_message + local).parent;
    if (parent != kNoMessage) ++links.child_begin[parent - room.first_message + 1];
  }
  for (uint32_t k = 0; k < count; ++k) links.child_begin[k + 1] += links.child_begin[k];
  links.children.resize(links.child_begin[count]);
  // `filled` is each parent's write cursor, starting at its offset. Filling in thread order keeps
  // each message's comments in thread order.
  std::vector<uint32_t> filled(links.child_begin.begin(), links.child_begin.end() - 1);
  for (uint32_t local : links.order) {
    const uint32_t parent = message_at(room.first_message + local).parent;
    if (parent != kNoMessage) links.children[filled[parent - room.first_message]++] = local;
  }
  // Zero until WriteThreadIndexPages records the real thread index page of each message.
  links.index_page.assign(count, 0);
  return links;
}

}  // namespace fenrik::web
