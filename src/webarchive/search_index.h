#pragma once
// The prebuilt index of the search page: every message's title, ID and
// handle as documents, and for every character and every pair of adjacent
// characters in them (UTF-16 units, ASCII letters folded to lower case) the
// documents that hold it. The script of the page looks a query up by its
// pairs (a one-character query by its character) and checks longer queries
// against the documents. Both are split into script files small enough to
// load from file:// as well as from a server.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fenrik::web {

class SearchIndex {
 public:
  // Documents per document file.
  static constexpr uint32_t kDocsPerFile = 2000;

  // `folder` is the site's search/ folder (it exists).
  explicit SearchIndex(std::string folder);

  // Adds a message: its address from the site's top, its room's index, and
  // its texts (CP932).
  void Add(std::string_view href, uint32_t room, std::string_view number, std::string_view date,
           std::string_view title, std::string_view id, std::string_view handle);
  // Writes the rest of the documents and every part of the index. Returns
  // the number of parts the pairs are split into (the page needs it).
  uint32_t Finish();

  // The part a unit pair belongs to (`first` 0 for a single unit); the
  // script computes the same.
  static uint32_t PartOf(uint32_t key, uint32_t parts);

 private:
  void AddGrams(std::u16string_view text, std::vector<uint32_t>& keys);
  void WriteDocs();

  std::string folder_;
  uint32_t doc_count_ = 0;
  std::string docs_;  // the open document file's entries
  std::unordered_map<uint32_t, std::vector<uint32_t>> postings_;
  size_t posting_count_ = 0;
};

}  // namespace fenrik::web
