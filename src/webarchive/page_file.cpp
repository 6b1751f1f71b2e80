/*
 * Writes one page of the site through an AtomicFileWriter. The constructor puts the document head
 * and the site header into the buffer. Callers append to out() and call Spill() between steps,
 * which writes the buffer once it reaches a block. Finish() closes the body, writes the rest and
 * commits the file. WriteFile writes and commits a whole non-page file in one call.
 */
#include "webarchive/page_file.h"

#include "webarchive/html_text.h"

namespace fenrik::web {

PageFile::PageFile(const std::string& path, std::string root, std::string_view title)
    : file_(path, path, FileSync::kByCaller), root_(std::move(root)) {
  // Reserving a quarter block beyond kBlock lets the buffer pass the threshold by that much before
  // Spill without reallocating.
  out_.reserve(kBlock + kBlock / 4);
  out_ += "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out_ += title;
  out_ += "</title>\n<link rel=\"stylesheet\" href=\"";
  out_ += root_;
  out_ += "style.css\">\n</head>\n<body>\n<header class=\"site\"><a href=\"";
  out_ += root_;
  out_ += "index.html\">";
  out_ += U8(u8"フォーラムの記録");
  out_ += "</a> <a href=\"";
  out_ += root_;
  out_ += "search.html\">";
  out_ += U8(u8"検索");
  out_ += "</a></header>\n";
}

void PageFile::WriteOut() {
  file_.Write(out_);
  out_.clear();
}

void PageFile::Finish() {
  out_ += "</body>\n</html>\n";
  WriteOut();
  // Commit comes only after the last write, once the closing tags are in the file.
  file_.Commit();
}

void PageFile::WriteFile(const std::string& path, std::string_view content) {
  AtomicFileWriter file(path, path, FileSync::kByCaller);
  file.Write(content);
  file.Commit();
}

}  // namespace fenrik::web
