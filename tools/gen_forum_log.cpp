// Writes realistic, deterministic forum logs (CP932, CR LF) for the samples,
// the tests and the benchmarks: Zipf-like participants, threads of comments,
// Japanese bodies, comment counts, deleted messages, forum headers and dates
// that run across the change of century.
//
//   gen_forum_log [--seed N] [--messages N | --bytes N] [--first-number N]
//                 [--start yyyy/mm/dd] [--three-digit] [--forum NAME]
//                 [--answered N] OUT
//
// --answered N makes the first message the target of N comments spread
// evenly over the log (the other messages thread as usual): the shape of a
// room where one announcement is answered thousands of times.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A 64-bit xorshift generator. The seed only sets the start state, so the same seed and options
// give the same output.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Reduces by modulo, so n must be positive.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  // Rank 0..n-1 with a probability falling like 1/(rank+1).
  int Zipf(int n, const std::vector<double>& cumulative) {
    // Draws x uniformly below the total weight in steps of a millionth, then binary-searches for
    // the first rank whose cumulative weight reaches x. With cumulative {1, 1.5, 1.83}, x = 1.2
    // gives rank 1.
    double x = static_cast<double>(Next() % 1000000) / 1000000.0 * cumulative.back();
    int lo = 0, hi = n - 1;
    while (lo < hi) {
      int mid = (lo + hi) / 2;
      if (cumulative[mid] < x) lo = mid + 1; else hi = mid;
    }
    return lo;
  }

 private:
  uint64_t state_;
};

const char* const kHandles[] = {
    "ぽち", "たま", "みけ", "しろ", "くろ", "ゆきんこ", "かぜまかせ", "ＴＡＫＥＳＨＩ", "のんびり屋",
    "ﾊﾝﾄﾞﾙ", "月夜の猫", "山田太郎", "ZEPHYR", "ころすけ", "あおい", "こんぺいとう", "旅人",
    "ＳＹＳＯＰ", "はやぶさ", "もぐら", "さくら", "ひまわり", "けやき", "ぶんちょう", "Ken",
};

const char* const kTopics[] = {
    "テストの件", "新しいモデムについて", "オフ会のお知らせ", "パソコン通信の思い出", "おすすめの本",
    "ソフトの使い方を教えてください", "今日の天気", "自己紹介です", "雑談しましょう", "ＲＯＭから一言",
    "ログの整理について", "ＡＴコマンドの質問", "春の旅行記", "ﾒｰﾙの送り方", "会議室の運営について",
    "ＢＧＭを語ろう", "週末の予定", "料理のレシピ", "カメラ談義", "困ったときの相談室",
};

const char* const kSentences[] = {
    "こんにちは、はじめて書き込みます。",
    "いつも楽しく読ませていただいています。",
    "先日の件ですが、私も同じ意見です。",
    "ＲＯＭしていましたが、思わず書き込んでしまいました。",
    "モデムの設定はATZでリセットしてから試してみてください。",
    "ﾛｸﾞを見返すと、いろいろな話題がありますね。",
    "ところで、次のオフ会はいつでしょうか？",
    "それは知りませんでした。勉強になります。",
    "　なるほど、そういうことだったのですね。",
    "また何かあったら教えてください。よろしくお願いします。",
    "私の環境では 28800bps で接続しています。",
    "ではでは。",
    "（笑）",
    "いやー、それはすごいですね！",
    "昨日は雨でしたが、今日は晴れました。",
    "Windows95 から使っていますが、問題はありません。",
};

struct Message {
  int number;
  std::string title;
};

// Pads with spaces by byte count; text already at or over the width is returned uncut.
std::string Pad(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string TwoDigits(int v) {
  char buf[8];
  // Keeps only the last two digits, so 1999 prints as 99 and 2000 as 00.
  std::snprintf(buf, sizeof buf, "%02d", v % 100);
  return buf;
}

struct Clock {
  int year, month, day, hour, minute;
  // Carries minutes into hours, and hours into days, months and years, taking February's length
  // from the Gregorian leap rule. 1999/12/31 23:50 plus 20 minutes becomes 2000/01/01 00:10.
  void Advance(int minutes) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    minute += minutes;
    while (minute >= 60) { minute -= 60; ++hour; }
    while (hour >= 24) {
      hour -= 24;
      ++day;
      bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
      int days = kDays[month - 1] + (month == 2 && leap);
      if (day > days) { day = 1; ++month; }
      if (month > 12) { month = 1; ++year; }
    }
  }
  std::string Date() const { return TwoDigits(year) + "/" + TwoDigits(month) + "/" + TwoDigits(day); }
  std::string Time() const { return TwoDigits(hour) + ":" + TwoDigits(minute); }
};

int Usage() {
  std::fprintf(stderr,
               "usage: gen_forum_log [--seed N] [--messages N | --bytes N] [--first-number N]\n"
               "                     [--start yyyy/mm/dd] [--three-digit] [--forum NAME]\n"
               "                     [--answered N] OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  long messages = 300;
  long long bytes = 0;
  int first_number = 1;
  Clock clock{1999, 11, 20, 21, 0};
  bool three_digit = false;
  std::string forum = "FSAMPLE";
  long answered = 0;
  const char* out_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Consumes the next argument as the option's value, or yields null when the option is the last
    // argument.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--seed") { const char* v = value(); if (!v) return Usage(); seed = std::strtoull(v, nullptr, 10); }
    else if (arg == "--messages") { const char* v = value(); if (!v) return Usage(); messages = std::atol(v); }
    else if (arg == "--bytes") { const char* v = value(); if (!v) return Usage(); bytes = std::atoll(v); }
    else if (arg == "--first-number") { const char* v = value(); if (!v) return Usage(); first_number = std::atoi(v); }
    else if (arg == "--start") {
      const char* v = value();
      if (!v || std::sscanf(v, "%d/%d/%d", &clock.year, &clock.month, &clock.day) != 3) return Usage();
    }
    else if (arg == "--three-digit") three_digit = true;
    else if (arg == "--answered") { const char* v = value(); if (!v) return Usage(); answered = std::atol(v); }
    else if (arg == "--forum") { const char* v = value(); if (!v) return Usage(); forum = v; }
    else if (!arg.empty() && arg[0] == '-') return Usage();
    else out_path = argv[i];
  }
  if (!out_path) return Usage();
  // The answers are spread by message index over --messages, so the option needs a message count
  // above it and cannot be combined with --bytes.
  if (answered > 0 && (bytes > 0 || answered >= messages)) {
    std::fprintf(stderr, "gen_forum_log: --answered needs --messages larger than it\n");
    return 2;
  }
  FILE* out = std::fopen(out_path, "wb");
  if (!out) { std::perror(out_path); return 1; }

  Random random(seed);
  // Participants: a few write most of the messages.
  const int participant_count = 40 + random.Below(160);
  std::vector<std::string> ids, handles;
  std::vector<double> cumulative;
  double sum = 0;
  for (int p = 0; p < participant_count; ++p) {
    std::string id;
    for (int k = 0; k < 3; ++k) id.push_back(static_cast<char>('A' + random.Below(26)));
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", random.Below(100000));
    ids.push_back(id + digits);
    handles.push_back(kHandles[random.Below(sizeof kHandles / sizeof kHandles[0])]);
    // Participant p weighs 1/(p+1), and the running sums are what Zipf searches.
    sum += 1.0 / (p + 1);
    cumulative.push_back(sum);
  }
  const int last_number = three_digit ? 999 : 65000;
  std::string text;
  text += "- " + forum + " MES(" + std::to_string(1 + random.Below(20)) + "):" +
          kTopics[random.Below(sizeof kTopics / sizeof kTopics[0])] + " " + clock.Date() + " -\r\n";
  std::vector<Message> written;
  Message first{0, ""};  // the message that --answered comments on
  int number = first_number;
  long long flushed_bytes = 0;  // bytes already written out
  // With --bytes the loop stops once written plus buffered text reaches the target. That check
  // runs before each message, so the last message may pass the target. Otherwise the loop counts
  // messages, duplicates not included.
  for (long m = 0; bytes > 0 ? flushed_bytes + static_cast<long long>(text.size()) < bytes : m < messages; ++m) {
    if (number > last_number) number = first_number;  // a room that starts again
    const int who = random.Zipf(participant_count, cumulative);
    Message message{number, ""};
    int comment_to = 0;
    // True where floor(m * answered / messages) steps up: with 10 messages and 3 answers it fires
    // at m = 4 and m = 7.
    const bool answers_first =
        answered > 0 && m > 0 && (m * answered) / messages != ((m - 1) * answered) / messages;
    if (answers_first) {
      comment_to = first.number;
      message.title = "Re: " + first.title;
    } else if (!written.empty() && random.Chance(60)) {
      // Comment on a recent message, mostly the latest ones.
      int back = random.Chance(70) ? random.Below(10) : random.Below(200);
      // The modulo keeps the pick inside the list while fewer messages have been written than back
      // reaches.
      const Message& parent = written[written.size() - 1 - (back % written.size())];
      comment_to = parent.number;
      // A title already starting with Re: is reused as it is, so prefixes don't pile up.
      message.title = parent.title.rfind("Re:", 0) == 0 ? parent.title : "Re: " + parent.title;
    } else {
      message.title = kTopics[random.Below(sizeof kTopics / sizeof kTopics[0])];
      if (random.Chance(5)) message.title += "（長いタイトルの続きがここにあります）";
    }
    std::string id = ids[who];
    std::string handle = handles[who];
    std::string title = message.title;
    // About 2% are marked deleted with the ID masked to asterisks, and about 2% of the rest get
    // the other deletion title. Only the printed title changes, so later comments still quote the
    // real one.
    if (random.Chance(2)) {
      id = "********";
      title = "（ＳＹＳＯＰ削除）";
    } else if (random.Chance(2)) {
      title = "発言者削除";
    }
    char head[32];
    // Three-digit mode prints the number modulo 1000 over 999, with three spaces after it and two
    // before the title instead of one.
    if (three_digit)
      std::snprintf(head, sizeof head, "%03d/%03d   ", number % 1000, last_number);
    else
      std::snprintf(head, sizeof head, "%05d/%05d ", number, last_number);
    std::string lines = std::string(head) + id + "  " + Pad(handle, 16) + (three_digit ? "  " : " ") + title + "\r\n";
    char paren[8];
    // The parenthesized field is a single digit in about 10% of messages and 10 to 99 otherwise,
    // right-aligned to width 2.
    std::snprintf(paren, sizeof paren, "(%2d)", random.Chance(10) ? random.Below(10) : 10 + random.Below(90));
    std::string date = std::string(paren) + "   " + clock.Date() + " " + clock.Time();
    if (comment_to != 0) {
      char ref[16];
      std::snprintf(ref, sizeof ref, "%05d", comment_to);
      date += std::string("  ") + ref + "へのコメント";
    }
    if (random.Chance(15)) {
      const std::string count = std::to_string(random.Below(12));
      // The comment count follows the reference when there is one; otherwise 21 spaces stand in
      // its place.
      date += (comment_to != 0 ? std::string("  ") : std::string(21, ' ')) + "コメント数：" + count;
    }
    lines += date + "\r\n";
    // One to eight body lines, or up to 40 in about 10% of messages. Some lines get trailing
    // blanks and a tab, and some are emptied.
    const int body_lines = 1 + random.Below(random.Chance(10) ? 40 : 8);
    for (int b = 0; b < body_lines; ++b) {
      std::string line;
      int sentences = 1 + random.Below(3);
      for (int s = 0; s < sentences; ++s) line += kSentences[random.Below(sizeof kSentences / sizeof kSentences[0])];
      if (random.Chance(3)) line += "  \t";
      if (random.Chance(4)) line.clear();
      lines += line + "\r\n";
    }
    // Occasional stray lines: a space followed by a backspace, and a repeated forum header in
    // mid-log.
    if (random.Chance(3)) lines += " \b\r\n";
    if (random.Chance(1)) lines += "- " + forum + " MES(2):雑談 " + clock.Date() + " -\r\n";
    text += lines;
    written.push_back(message);
    if (m == 0) first = message;
    // Appended right after the original with the same number and text, so the log holds the same
    // message twice in a row.
    if (random.Chance(1)) text += lines;  // the same message captured twice
    // The buffer is written out once it passes 1 MiB, and flushed_bytes keeps the running total
    // for the --bytes test.
    if (text.size() > (1 << 20)) {
      if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) {
        std::perror(out_path);
        return 1;
      }
      flushed_bytes += static_cast<long long>(text.size());
      text.clear();
    }
    // About 3% of steps skip a number, leaving gaps. The clock moves 1 to 90 minutes, or up to 600
    // one time in five.
    number += random.Chance(3) ? 2 : 1;
    clock.Advance(1 + random.Below(random.Chance(20) ? 600 : 90));
    // Trimming to the latest 200 once the list passes 400 bounds it; the farthest pick, 199 back,
    // stays within the 200 or more kept.
    if (written.size() > 400) written.erase(written.begin(), written.begin() + 200);
  }
  std::fwrite(text.data(), 1, text.size(), out);
  if (std::fclose(out) != 0) { std::perror(out_path); return 1; }
  return 0;
}
