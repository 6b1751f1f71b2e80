#include "webarchive/site_writer.h"

#include <filesystem>
#include <string>
#include <vector>

#include "webarchive/page_elements.h"
#include "webarchive/page_file.h"
#include "webarchive/room_links.h"
#include "webarchive/room_pages.h"
#include "webarchive/search_index.h"
#include "webarchive/site_addresses.h"
#include "webarchive/site_assets.h"
#include "webarchive/site_pages.h"
#include "webarchive/stats_page.h"
#include "webarchive/thread_pages.h"

namespace fenrik::web {
namespace {

// Writes the site: its style sheet and script, the index, every room's
// pages with the room's entries of the search index, and the search page.
class SiteWriter {
 public:
  SiteWriter(const Archive& archive, const std::string& folder, const SiteOptions& options)
      : archive_(archive), folder_(folder), options_(options) {}

  void Write() {
    namespace fs = std::filesystem;
    fs::create_directory(folder_ + "/r");
    fs::create_directory(folder_ + "/search");
    PageFile::WriteFile(folder_ + "/style.css", StyleSheet());
    PageFile::WriteFile(folder_ + "/search.js", SearchScript());
    const std::vector<std::string> room_folders = RoomFolders(archive_);
    WriteSiteIndex(archive_, room_folders, folder_);
    SearchIndex search(folder_ + "/search");
    for (uint32_t r = 0; r < archive_.rooms().size(); ++r) WriteRoom(r, room_folders[r], search);
    WriteSearchPage(archive_, search.Finish(), folder_);
  }

 private:
  // The pages of room `r`; the thread index comes first, as it notes where
  // each message is listed for the pages that link there.
  void WriteRoom(uint32_t r, const std::string& room_folder, SearchIndex& search) {
    RoomPages pages{archive_,
                    r,
                    archive_.rooms()[r],
                    LinksOfRoom(archive_, r, room_folder, options_.thread_messages_per_page),
                    folder_ + "/" + room_folder,
                    options_};
    std::filesystem::create_directory(pages.dir);
    const size_t thread_pages = WriteThreadIndexPages(pages);
    const std::vector<DateTime> months = WriteMonthPages(pages);
    WriteThreadPages(pages);
    AddRoomToSearch(pages, search);
    WriteStatsPage(pages);
    WriteRoomIndex(pages, thread_pages, months);
  }

  const Archive& archive_;
  const std::string& folder_;
  const SiteOptions& options_;
};

}  // namespace

void WriteSite(const Archive& archive, const std::string& folder, const SiteOptions& options) {
  SiteWriter(archive, folder, options).Write();
}

}  // namespace fenrik::web
