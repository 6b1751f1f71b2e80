#include "archive/archive_search.h"

#include <algorithm>

#include "archive/pattern_matcher.h"
#include "logmodel/ordered_jobs.h"

namespace fenrik {
namespace {

constexpr size_t kNone = std::string_view::npos;

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// The line of `text` around `at`, not reaching below `floor` (a line start).
std::string_view LineAround(std::string_view text, size_t floor, size_t at, size_t& line_start) {
  size_t begin = at;
  while (begin > floor && !IsLineEnd(text[begin - 1])) --begin;
  size_t end = at;
  while (end < text.size() && !IsLineEnd(text[end])) ++end;
  line_start = begin;
  return text.substr(begin, end - begin);
}

class Searcher {
 public:
  Searcher(const Archive& archive, const SearchQuery& query)
      : archive_(archive), query_(query), matcher_(query.pattern, query.ignore_case) {
    usable_ = !query.pattern.empty() && query.pattern.find_first_of("\r\n") == std::string::npos;
  }

  bool usable() const { return usable_; }

  bool Wanted(const ArchiveMessage& message) const {
    if (query_.room != kAnyRoom && message.room != query_.room) return false;
    if (!query_.id.empty() && message.record.Id.view() != query_.id) return false;
    if (query_.from && message.record.PostedAt < *query_.from) return false;
    if (query_.to && message.record.PostedAt > *query_.to) return false;
    if (query_.accept && !query_.accept(message.record)) return false;
    return true;
  }

  // Searches messages [first, last) into `out`, in order.
  void Search(uint32_t first, uint32_t last, std::vector<SearchResult>& out) {
    const ArchiveMessageList& messages = archive_.messages();
    // The bodies of neighbouring messages lie one after the other in a log:
    // the fast step runs over such a stretch at once, and each candidate is
    // then placed in its message.
    uint32_t k = first;
    while (k < last) {
      uint32_t end = k + 1;
      while (end < last && messages[end].source.file == messages[k].source.file &&
             messages[end].source.begin >= messages[end - 1].source.end &&
             messages[end].source.begin - messages[end - 1].source.end < 4096)
        ++end;
      SearchStretch(k, end, out);
      k = end;
    }
  }

 private:
  // One pass of the fast step over the stretch's bytes; each candidate is
  // placed in its message. A candidate in a body is checked at once; one in
  // a header line only marks the message, whose title, ID and handle are then
  // looked at one by one. Without case folding only the messages marked or
  // with body lines found need more work.
  void SearchStretch(uint32_t first, uint32_t last, std::vector<SearchResult>& out) {
    const ArchiveMessageList& messages = archive_.messages();
    const bool raw = !query_.ignore_case;
    const unsigned header_fields = query_.fields & (kSearchTitle | kSearchId | kSearchHandle);
    body_lines_.assign(last - first, {});
    header_hit_.assign(last - first, 0);
    if (raw) {
      const std::string_view text = archive_.files()[messages[first].source.file].bytes();
      uint32_t m = first;
      size_t at = messages[first].source.begin;
      const size_t stop = messages[last - 1].source.end;
      const std::string_view stretch = text.substr(0, stop);
      while (at < stop) {
        at = matcher_.FindBytes(stretch, at);
        if (at == kNone) break;
        while (m < last && messages[m].source.end <= at) ++m;
        if (m == last) break;
        const Capture& capture = messages[m].source;
        if (at < capture.begin) {
          at = capture.begin;  // between two messages
          continue;
        }
        if (at < capture.body_begin) {
          if (header_fields != 0) header_hit_[m - first] = 1;
          at = capture.body_begin;
          continue;
        }
        if ((query_.fields & kSearchBody) == 0) {
          at = capture.end;
          continue;
        }
        size_t line_start = 0;
        const std::string_view line = LineAround(text.substr(0, capture.end), capture.body_begin, at, line_start);
        if (!AtCharacterStart(line, at - line_start)) {
          ++at;
          continue;
        }
        body_lines_[m - first].push_back(SearchLine{kSearchBody, line, at - line_start, matcher_.pattern().size(), -1});
        at = line_start + line.size() + 1;
      }
    }
    for (uint32_t m = first; m < last; ++m) {
      const ArchiveMessage& message = messages[m];
      const bool variants_searched = (query_.fields & kSearchBody) != 0 && message.variant_count > 0;
      if (raw && !header_hit_[m - first] && body_lines_[m - first].empty() && !variants_searched) continue;
      if (!Wanted(message)) continue;
      SearchResult result;
      result.message = m;
      if (!raw || header_hit_[m - first]) {
        if (query_.fields & kSearchTitle) Field(kSearchTitle, archive_.Title(message), result);
        if (query_.fields & kSearchId) Field(kSearchId, message.record.Id.view(), result);
        if (query_.fields & kSearchHandle) Field(kSearchHandle, message.record.Handle.view(), result);
      }
      if (query_.fields & kSearchBody) {
        if (raw)
          result.lines.insert(result.lines.end(), body_lines_[m - first].begin(), body_lines_[m - first].end());
        else
          BodyLines(archive_.Body(message.source), -1, result);
        const auto variants = archive_.Variants(message);
        for (size_t v = 0; v < variants.size(); ++v)
          BodyLines(archive_.Body(variants[v]), static_cast<int>(v), result);
      }
      if (!result.lines.empty()) out.push_back(std::move(result));
    }
  }

  void Field(SearchField field, std::string_view text, SearchResult& result) const {
    const size_t at = matcher_.FindInLine(text);
    if (at != kNone) result.lines.push_back(SearchLine{field, text, at, matcher_.MatchSize(text, at), -1});
  }

  void BodyLines(std::string_view body, int variant, SearchResult& result) const {
    size_t start = 0;
    while (start < body.size()) {
      size_t end = start;
      while (end < body.size() && !IsLineEnd(body[end])) ++end;
      const std::string_view line = body.substr(start, end - start);
      const size_t at = matcher_.FindInLine(line);
      if (at != kNone) result.lines.push_back(SearchLine{kSearchBody, line, at, matcher_.MatchSize(line, at), variant});
      start = end;
      if (start < body.size()) start += body[start] == '\r' && start + 1 < body.size() && body[start + 1] == '\n' ? 2 : 1;
    }
  }

  const Archive& archive_;
  const SearchQuery& query_;
  PatternMatcher matcher_;
  bool usable_ = false;
  std::vector<std::vector<SearchLine>> body_lines_;  // per message of the stretch
  std::vector<char> header_hit_;                      // per message: a candidate in its header lines
};

}  // namespace

size_t SearchArchive(const Archive& archive, const SearchQuery& query, int jobs,
                     const std::function<void(const SearchResult&)>& on_result) {
  if (Searcher(archive, query).usable() == false) return 0;
  // Items of about 1 MB of messages each, in archive order.
  const ArchiveMessageList& messages = archive.messages();
  uint32_t first = 0, last = static_cast<uint32_t>(messages.size());
  if (query.room != kAnyRoom) {
    if (query.room >= archive.rooms().size()) return 0;
    first = archive.rooms()[query.room].first_message;
    last = first + archive.rooms()[query.room].message_count;
  }
  std::vector<uint32_t> cuts{first};
  size_t bytes = 0;
  for (uint32_t k = first; k < last; ++k) {
    bytes += messages[k].source.end - messages[k].source.begin;
    if (bytes >= (size_t{1} << 20) && k + 1 < last) {
      cuts.push_back(k + 1);
      bytes = 0;
    }
  }
  cuts.push_back(last);
  const size_t items = cuts.size() - 1;
  std::vector<std::vector<SearchResult>> found(items);
  size_t count = 0;
  RunOrderedJobs(
      items, std::max(jobs, 1),
      [&](size_t i) {
        Searcher searcher(archive, query);
        searcher.Search(cuts[i], cuts[i + 1], found[i]);
      },
      [&](size_t i) {
        for (const SearchResult& result : found[i]) on_result(result);
        count += found[i].size();
        found[i] = {};
      });
  return count;
}

}  // namespace fenrik
