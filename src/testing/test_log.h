#pragma once
// Forum logs for tests, built line by line in the log's own layout (CP932,
// CR LF) from a few fields of each message. Included only by tests compiled
// with CP932 literals.
#include <string>
#include <vector>

#include "logmodel/count_mes_chars.h"
#include "logmodel/text_format.h"

namespace fenrik::testing_support {

// The forum header line of a room: "- FORUM MES(n):name yy/mm/dd -".
inline std::string ForumHeader(const std::string& forum, int room, const std::string& name, const std::string& day) {
  return "- " + forum + " MES(" + std::to_string(room) + "):" + name + " " + day + " -\r\n";
}

// One message of a test log. `chars` is the CharCount the message is to have
// (title included); the body is made of 'x' to reach it.
struct TestMessage {
  int number = 1;
  std::string id = "ABC00001";
  std::string handle = "HANDLE";
  std::string when = "97/03/01 10:00";  // "yy/mm/dd hh:nn" as the date line holds it
  int chars = 2;
  std::string title = "Hi";
  int paren = 1;
  int comment_to = 0;  // the message commented on; 0 for none
  int comments = -1;   // the comment count at the end of the date line; < 0 for none
};

// The header line of the five-digit layout, the date line and the body.
inline void AppendMessage(std::string& log, const TestMessage& m) {
  AppendFormat(log, "%.5d/%.5d %s  %-16s %s\r\n", {m.number, 65000, m.id, m.handle, m.title});
  AppendFormat(log, "(%2d)   %s", {m.paren, m.when});
  if (m.comment_to != 0) AppendFormat(log, "  %.5dへのコメント", {m.comment_to});
  if (m.comments >= 0) {
    log.append(m.comment_to != 0 ? 2 : 21, ' ');
    AppendFormat(log, "コメント数：%d", {m.comments});
  }
  log.append("\r\n");
  int body = m.chars - CountMesChars(m.title);
  while (body > 0) {
    const int n = body < 70 ? body : 70;
    log.append(static_cast<size_t>(n), 'x');
    log.append("\r\n");
    body -= n;
  }
}

inline std::string LogText(const std::vector<TestMessage>& messages) {
  std::string log;
  for (const TestMessage& m : messages) AppendMessage(log, m);
  return log;
}

// A message without a body, with "(12)" on its date line.
inline std::string Message(int number, const std::string& id, const std::string& handle, const std::string& title,
                           const std::string& when, int comment_to = 0, int comments = -1) {
  std::string text;
  AppendMessage(text, {.number = number, .id = id, .handle = handle, .when = when, .chars = CountMesChars(title),
                       .title = title, .paren = 12, .comment_to = comment_to, .comments = comments});
  return text;
}

}  // namespace fenrik::testing_support
