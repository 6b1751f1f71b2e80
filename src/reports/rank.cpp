#include "reports/rank.h"

#include <string>
#include <unordered_map>

namespace fenrik {

void MakeRank(const MessageList& messages, const InPeriod& in_period, RankList& ranks,
              MessageRecord& longest) {
  // Participants are found by ID through a hash instead of a search of the list.
  // IDs are at most 10 bytes, so the keys stay in the strings' own storage.
  std::unordered_map<std::string, size_t> index_of;
  index_of.reserve(ranks.size() + 64);
  for (size_t i = 0; i < ranks.size(); ++i) index_of.emplace(std::string(ranks[i].Id.view()), i);
  for (const MessageRecord& message : messages) {
    if (!in_period(message)) continue;
    if (IsSysopDeleted(message) || IsAuthorDeleted(message)) continue;
    auto found = index_of.find(std::string(message.Id.view()));
    if (found != index_of.end()) {
      RankRecord& rank = ranks[found->second];
      rank.Handle = message.Handle;
      rank.Chars = AddWrapping(rank.Chars, message.CharCount);
      rank.Posts = AddWrapping(rank.Posts, 1);
    }
    if (message.CharCount > longest.CharCount) {
      longest = message;
      longest.TreeLevel = 0;
    }
    if (found == index_of.end()) {
      RankRecord rank;
      rank.Id = message.Id;
      rank.Handle = message.Handle;
      rank.Chars = message.CharCount;
      rank.Posts = 1;
      ranks.push_back(rank);
      index_of.emplace(std::string(message.Id.view()), ranks.size() - 1);
    }
  }
}

}  // namespace fenrik
