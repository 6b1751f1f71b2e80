#pragma once
// How the pages of one room of the web archive link its messages: the
// anchor of each message, the thread page it stands on, the threads and the
// pages in thread order, and the comments of each message. Built once per
// room; every page writer of the room reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive.h"

namespace fenrik::web {

// Indices called "local" are a message's place in its room (0 for its first
// message in archive order).
struct RoomLinks {
  std::string folder;                 // "r/FSAMPLE-10" from the site's top
  std::vector<std::string> anchor;    // per message of the room: "m00012" or "m00012-2"
  std::vector<uint32_t> page;         // per message: the thread page it stands on, an index into pages
  std::vector<std::string> pages;     // the thread pages in thread order: "t1.html", "t1-2.html", "t4.html"
  std::vector<uint32_t> page_begin;   // messages of page p: order[page_begin[p], page_begin[p + 1])
  std::vector<uint32_t> page_thread;  // per page: its first thread, an index into thread_page
  std::vector<uint32_t> page_threads_end;  // per page: one past its last thread
  std::vector<uint32_t> thread_begin;  // per thread: where it starts in order; one more entry for the end
  std::vector<uint32_t> thread_page;  // per thread: its first page; one more entry for the end
  std::vector<uint32_t> order;        // room-local indices in thread order
  std::vector<uint32_t> index_page;   // per message: the thread index page it is listed on (filled
                                      // by the thread index's writer)
  std::vector<uint32_t> child_begin;  // comments of message k: children[child_begin[k], child_begin[k+1])
  std::vector<uint32_t> children;     // room-local indices in thread order
};

// The links of room `room` of `archive`, whose folder is `folder`: a thread
// of several messages has pages of its own, a new part after every
// `messages_per_page` messages; threads of a single message next to each
// other share a page of up to that many.
RoomLinks LinksOfRoom(const Archive& archive, uint32_t room, std::string folder, size_t messages_per_page);

}  // namespace fenrik::web
