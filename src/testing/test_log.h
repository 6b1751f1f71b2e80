#pragma once
// Forum logs for tests, built in the log's own layout (CP932, CR LF): line
// by line from the fixed columns of each kind of line, or message by message
// from a few fields. Included only by tests compiled with CP932 literals.
#include <initializer_list>
#include <string>
#include <vector>

#include "logmodel/count_mes_chars.h"
#include "logmodel/text_format.h"

namespace fenrik::testing_support {

// ---- single lines, without their line end ---------------------------------

// `text` filled with spaces on the right to `width` bytes.
inline std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// A header line of the five-digit layout: "00123/00456 XYZ12345  handle  title".
inline std::string Header5(std::string number, std::string title, std::string id = "XYZ12345",
                           std::string last = "00456", std::string handle = "ぽち") {
  return number + "/" + last + " " + id + "  " + Padded(handle, 16) + " " + title;
}

// A header line of the three-digit layout: "123/045   XYZ12345  handle   title".
inline std::string Header3(std::string number, std::string title, std::string id = "XYZ12345",
                           std::string last = "045", std::string handle = "ぽち") {
  return number + "/" + last + "   " + id + "  " + Padded(handle, 16) + "  " + title;
}

// "(12)   98/04/01 12:34" (21 bytes) followed by `tail`.
inline std::string DateLine(std::string when, std::string tail = "", std::string paren = "12") {
  return "(" + paren + ")   " + when + tail;
}

// The comment-to part of a date line: "  00123へのコメント".
inline std::string CommentTo(std::string number) { return "  " + number + "へのコメント"; }

// The log of `lines`, each ended by CR LF.
inline std::string Log(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The worked example of the processing window's information box: a forum
// header line and two messages, the second a comment on the first (225 bytes).
inline std::string ExampleLog() {
  return Log({
      "- FSAMPLE MES(3):雑談 98/04/01 -",
      Header5("00123", "テストの件"),
      DateLine("98/04/01 12:34"),
      "本文の一行目です。",
      Header5("00124", "Re: テストの件", "XYZ67890", "00456", "たま"),
      DateLine("98/04/01 13:05", CommentTo("00123"), " 3"),
  });
}

// ---- whole messages -------------------------------------------------------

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
  std::string body{};  // the body's lines, CR LF each; when empty, 'x's up to `chars`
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
  if (!m.body.empty()) {
    log.append(m.body);
    return;
  }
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

// ---- a large log with recaptures ------------------------------------------

// One room of kLargeLogMessages messages, over 4 MB, so that a reader cuts it
// in chunks and runs them on two threads. The pattern 猫 is in every 7th
// message's body and every 11th message's handle; the other bodies hold
// 「ソ」 and 「表」, whose second byte is a backslash.
inline constexpr int kLargeLogMessages = 16000;

// The body of message `n` of LargeLog (one line).
inline std::string LargeLogBody(int n) {
  return n % 7 == 0 ? "ここに猫がいる\r\n" : "ソソソ表表表 ただの本文です\r\n";
}

// Message `n` of the large log's room with `handle` and `body`.
inline std::string LargeLogMessage(int n, const std::string& handle, const std::string& body) {
  return Message(n, "AAA00001", handle, "題名の行", "98/04/01 10:00") + body;
}

inline std::string LargeLog() {
  std::string log = ForumHeader("FBIG", 1, "大部屋", "98/04/01");
  for (int n = 1; n <= kLargeLogMessages; ++n)
    log += LargeLogMessage(n, n % 11 == 0 ? "猫" : "h", LargeLogBody(n)) + std::string(200, 'x') + "\r\n";
  return log;
}

// The forum header line of a later capture of the large log's room; a test
// adds the LargeLogMessage of each message it captures again.
inline std::string LargeLogRecaptureHeader() { return ForumHeader("FBIG", 1, "大部屋", "98/06/01"); }

}  // namespace fenrik::testing_support
