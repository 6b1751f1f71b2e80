#pragma once
// The pages of the web archive that hold a room's messages in full: a page
// per thread (per part of a long thread; threads of one message side by
// side share one), its tree first, then its messages in thread order, each
// with its fields, body, variants and links.
#include "webarchive/page_elements.h"

namespace fenrik::web {

// Writes every thread page of the room (links.pages).
void WriteThreadPages(const RoomPages& pages);

}  // namespace fenrik::web
