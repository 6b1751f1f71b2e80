#pragma once
// One page of the web archive, streamed out: the text is built in a buffer
// that goes to the file whenever it grows large, through the atomic writer.
// Pages are not synced one by one: the site's folder is synced as a whole
// before it is put in place (PublishSite).
#include <string>
#include <string_view>

#include "logmodel/atomic_file.h"

namespace fenrik::web {

class PageFile {
 public:
  // `root` is the way from the page's folder to the site's top ("", "../",
  // "../../"); `title` is escaped text.
  PageFile(const std::string& path, std::string root, std::string_view title);
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;

  // The buffer to append to; call Spill() now and then.
  std::string& out() { return out_; }
  const std::string& root() const { return root_; }
  // Writes out the buffer once it holds more than a block.
  void Spill() {
    if (out_.size() >= kBlock) WriteOut();
  }
  // Closes the page and puts the file in place.
  void Finish();

  // A file of the site that is no page (a script, the style sheet, an index part).
  static void WriteFile(const std::string& path, std::string_view content);

 private:
  static constexpr size_t kBlock = 256 * 1024;
  void WriteOut();

  AtomicFileWriter file_;
  std::string root_;
  std::string out_;
};

}  // namespace fenrik::web
