#pragma once
// Small forum logs for the archive's tests, built line by line in the log's
// own layout (CP932, CR LF).
#include <cstdio>
#include <string>

namespace fenrik::archive_test {

inline std::string ForumHeader(const std::string& forum, int room, const std::string& name, const std::string& day) {
  return "- " + forum + " MES(" + std::to_string(room) + "):" + name + " " + day + " -\r\n";
}

// A five-digit header line and its date line; `comment_to` 0 for none,
// `comments` < 0 for no comment count.
inline std::string Message(int number, const std::string& id, const std::string& handle, const std::string& title,
                           const std::string& when, int comment_to = 0, int comments = -1) {
  char head[16];
  std::snprintf(head, sizeof head, "%05d/%05d ", number, 65000);
  std::string padded = handle;
  if (padded.size() < 16) padded.append(16 - padded.size(), ' ');
  std::string text = std::string(head) + id + "  " + padded + " " + title + "\r\n";
  text += "(12)   " + when;
  if (comment_to != 0) {
    char ref[8];
    std::snprintf(ref, sizeof ref, "%05d", comment_to);
    text += std::string("  ") + ref + "へのコメント";
  }
  if (comments >= 0) text += (comment_to != 0 ? std::string("  ") : std::string(21, ' ')) + "コメント数：" + std::to_string(comments);
  return text + "\r\n";
}

}  // namespace fenrik::archive_test
