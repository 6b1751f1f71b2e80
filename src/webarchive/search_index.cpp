/*
 * Builds the search page's index in two sets of script files. Each Add writes the message as a
 * JSON array into the open document file's text. Each full file of kDocsPerFile documents is
 * written at once. The message's distinct unit and pair keys get its document number in postings_.
 * Finish writes the last documents, then spreads the keys over parts by PartOf and writes each
 * part's keys with their document numbers. Finish must come after the last Add.
 */
#include "webarchive/search_index.h"

#include <algorithm>
#include <cstdio>

#include "logmodel/cp932.h"
#include "webarchive/page_file.h"

namespace fenrik::web {
namespace {

// Only ASCII capitals are folded; other units stay as they are.
char16_t Folded(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

// A JSON string of UTF-16 units: ASCII as is (quote, backslash and controls
// escaped), everything else as \uXXXX, so that no byte of the file can end a
// string or a script early.
void AppendJsonString(std::string& out, std::u16string_view text) {
  out.push_back('"');
  for (char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7f && unit != '"' && unit != '\\' && unit != '<' && unit != '>' && unit != '&') {
      out.push_back(static_cast<char>(unit));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
      out += escaped;
    }
  }
  out.push_back('"');
}

void AppendJsonString(std::string& out, std::string_view ascii_or_cp932) {
  AppendJsonString(out, Cp932ToUtf16(ascii_or_cp932));
}

}  // namespace

SearchIndex::SearchIndex(std::string folder) : folder_(std::move(folder)) {}

uint32_t SearchIndex::PartOf(uint32_t key, uint32_t parts) {
  // Mixes both units of a key. For the pair "ab", 0x61 << 16 | 0x62 gives (97 * 31 + 98) % parts =
  // 3105 % parts. With one part every key goes to part 0.
  return ((key >> 16) * 31 + (key & 0xffff)) % parts;
}

void SearchIndex::AddGrams(std::u16string_view text, std::vector<uint32_t>& keys) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = Folded(text[i]);
    // Zero units get no key of their own and, by the check below, join no pair.
    if (unit == 0) continue;
    keys.push_back(unit);
    // A pair's first unit is never 0, so a pair key always has nonzero high bits and cannot equal
    // a single unit's key.
    if (i + 1 < text.size() && text[i + 1] != 0)
      keys.push_back(static_cast<uint32_t>(unit) << 16 | Folded(text[i + 1]));
  }
}

void SearchIndex::Add(std::string_view href, uint32_t room, std::string_view number, std::string_view date,
                      std::string_view title, std::string_view id, std::string_view handle) {
  const std::u16string title16 = Cp932ToUtf16(title);
  const std::u16string id16 = Cp932ToUtf16(id);
  const std::u16string handle16 = Cp932ToUtf16(handle);
  // A comma goes before each entry except the first in the file, since docs_ is emptied after each
  // file.
  if (!docs_.empty()) docs_.push_back(',');
  docs_ += "\n[";
  AppendJsonString(docs_, href);
  docs_ += ",";
  docs_ += std::to_string(room);
  docs_ += ",";
  AppendJsonString(docs_, number);
  docs_.push_back(',');
  AppendJsonString(docs_, date);
  docs_.push_back(',');
  AppendJsonString(docs_, title16);
  docs_.push_back(',');
  AppendJsonString(docs_, id16);
  docs_.push_back(',');
  AppendJsonString(docs_, handle16);
  docs_.push_back(']');

  std::vector<uint32_t> keys;
  AddGrams(title16, keys);
  AddGrams(id16, keys);
  AddGrams(handle16, keys);
  std::sort(keys.begin(), keys.end());
  // Deduplicating lists a document once per key. Document numbers only grow, so every posting list
  // stays ascending.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  for (uint32_t key : keys) postings_[key].push_back(doc_count_);
  posting_count_ += keys.size();
  ++doc_count_;
  // Writes the file as soon as it holds kDocsPerFile documents.
  if (doc_count_ % kDocsPerFile == 0) WriteDocs();
}

void SearchIndex::WriteDocs() {
  // The file is the one holding the latest document. A count of 2000 gives file 0, and a count of
  // 2500 at Finish gives file 1.
  const uint32_t file = (doc_count_ - 1) / kDocsPerFile;
  PageFile::WriteFile(folder_ + "/d" + std::to_string(file) + ".js",
                      "fenrikDocs(" + std::to_string(file) + ",[" + docs_ + "]);\n");
  docs_.clear();
}

uint32_t SearchIndex::Finish() {
  // Writes a partly filled last file. When the count is a multiple of kDocsPerFile, including
  // zero, no extra file is written.
  if (doc_count_ % kDocsPerFile != 0) WriteDocs();
  // About 40,000 postings per part, at most 4096 parts.
  const uint32_t parts = static_cast<uint32_t>(std::clamp<size_t>(posting_count_ / 40000 + 1, 1, 4096));
  std::vector<std::vector<uint32_t>> keys_of_part(parts);
  for (const auto& entry : postings_) keys_of_part[PartOf(entry.first, parts)].push_back(entry.first);
  std::string text;
  for (uint32_t part = 0; part < parts; ++part) {
    std::vector<uint32_t>& keys = keys_of_part[part];
    std::sort(keys.begin(), keys.end());
    text = "fenrikGrams(" + std::to_string(part) + ",{";
    bool first = true;
    for (uint32_t key : keys) {
      if (!first) text.push_back(',');
      first = false;
      text.push_back('\n');
      std::u16string gram;
      // A single unit's key has zero high bits, so its gram is one unit.
      if (key >> 16) gram.push_back(static_cast<char16_t>(key >> 16));
      gram.push_back(static_cast<char16_t>(key & 0xffff));
      AppendJsonString(text, gram);
      text += ":[";
      // Document numbers as differences from the previous one.
      uint32_t previous = 0;
      bool first_doc = true;
      for (uint32_t doc : postings_[key]) {
        if (!first_doc) text.push_back(',');
        text += std::to_string(doc - previous);
        previous = doc;
        first_doc = false;
      }
      text.push_back(']');
    }
    text += "});\n";
    PageFile::WriteFile(folder_ + "/g" + std::to_string(part) + ".js", text);
  }
  return parts;
}

}  // namespace fenrik::web
