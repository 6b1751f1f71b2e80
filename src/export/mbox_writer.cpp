// mbox (the mboxrd form: body lines matching ">*From " get one more ">"):
// one mail per message, threaded for mail readers through Message-ID,
// In-Reply-To and References built from the comment references. Message-IDs
// are <NUMBER.ROOM.FORUM@nifty-serve.invalid> (the reserved .invalid domain;
// NUMBER-2... for a further message of the same number, roomK.unknown for the
// unknown room K). A message with other captures whose body differs becomes
// multipart/mixed: its body first, then each other capture.
#include <cstdio>

#include "export/export_writer.h"
#include "export/mail_header.h"
#include "logmodel/atomic_file.h"

namespace fenrik {
namespace {

constexpr std::string_view kDomain = "@nifty-serve.invalid";

// The atext characters of RFC 5322: letters, digits and the listed symbols.
bool IsAtomChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos;
}

// A text made an atom: characters outside atext become "_".
std::string Atom(std::string_view text, std::string_view when_empty) {
  std::string atom;
  // Each byte outside atext, including each byte of a multibyte UTF-8 character, becomes "_": "ab
  // cd" gives "ab_cd". An empty text gives `when_empty`.
  for (char c : text) atom += IsAtomChar(c) ? c : '_';
  return atom.empty() ? std::string(when_empty) : atom;
}

class MboxWriter : public ExportWriter {
 public:
  explicit MboxWriter(const ExportTarget& target) : file_(target.path, target.name) {}

  // Builds one label per room, indexed like Archive::rooms(), which Format looks up by room_index,
  // so it must run before the first Format. An unknown room 3 gives "room3.unknown"; otherwise the
  // number text and forum are made atoms, e.g. "12.unknown" when the forum is empty.
  void Begin(const Archive& archive) override {
    for (size_t k = 0; k < archive.rooms().size(); ++k) {
      const ArchiveRoom& room = archive.rooms()[k];
      room_labels_.push_back(room.unknown ? "room" + std::to_string(k) + ".unknown"
                                          : Atom(room.number_text, "0") + "." + Atom(room.forum, "unknown"));
    }
  }

  bool Format(const ExportRecord& r, std::string& out, uint64_t& replaced) const override {
    (void)replaced;  // the record's texts come converted
    auto Field = [&out](std::string_view name, std::string_view utf8) { AppendField(out, name, utf8); };
    auto AppendBody = [&out](std::string_view body) { AppendQuotedBody(out, body); };
    const std::string& room = room_labels_[r.room_index];
    // The sender address is the id made an atom ("unknown" when empty) at the .invalid domain.
    const std::string address = Atom(r.id, "unknown") + std::string(kDomain);
    const DateTime::Parts p = r.posted_at.parts();
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char from_line[96];
    // The separator line's date is in asctime form with a space-padded day, e.g. " Wed Apr  1
    // 12:34:00 1998".
    std::snprintf(from_line, sizeof from_line, " %s %s %2d %02d:%02d:%02d %04d\n", kDays[p.weekday % 7],
                  kMonths[(p.month + 11) % 12], p.day, p.hour, p.minute, p.second, p.year);
    out += "From " + address + from_line;
    out += "Message-ID: <" + r.key + "." + room + std::string(kDomain) + ">\n";
    // A reply names its direct parent, the last path key, in In-Reply-To. References lists the
    // whole path from the thread's first message, one id per folded line, all under this message's
    // room label.
    if (!r.path_keys.empty()) {
      out += "In-Reply-To: <" + r.path_keys.back() + "." + room + std::string(kDomain) + ">\n";
      out += "References:";
      for (size_t k = 0; k < r.path_keys.size(); ++k)
        out += (k == 0 ? " <" : "\n <") + r.path_keys[k] + "." + room + std::string(kDomain) + ">";
      out += '\n';
    }
    out += "Date: ";
    AppendMailDate(out, r.posted_at);
    out += "\nFrom: ";
    AppendDisplayName(out, r.handle);
    out += " <" + address + ">\nSubject: ";
    AppendEncodedText(out, r.title);
    out += "\nMIME-Version: 1.0\n";
    Field("X-Fenrik-Forum", r.forum);
    // The unknown room gives an empty value.
    Field("X-Fenrik-Room", r.room >= 0 ? std::to_string(r.room) : "");
    Field("X-Fenrik-Room-Name", r.room_name);
    Field("X-Fenrik-Number", std::to_string(r.number));
    Field("X-Fenrik-Id", r.id);
    Field("X-Fenrik-Posted-At", r.posted_at_iso);
    if (r.comment_to != 0) Field("X-Fenrik-Comment-To", std::to_string(r.comment_to));
    Field("X-Fenrik-Comment-Count", std::to_string(r.comment_count));
    Field("X-Fenrik-Char-Count", std::to_string(r.char_count));
    if (r.deleted != Deletion::kNone) Field("X-Fenrik-Deleted", DeletionName(r.deleted));
    Field("X-Fenrik-Thread-Root", std::to_string(r.thread_root));
    Field("X-Fenrik-Depth", std::to_string(r.depth));
    Field("X-Fenrik-Source-File", r.source_file);
    Field("X-Fenrik-Source-Offset", std::to_string(r.source_offset));
    Field("X-Fenrik-Header-Line", r.header_line);
    Field("X-Fenrik-Date-Line", r.date_line);
    if (r.variants.empty()) {
      out += "Content-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n";
      AppendBody(r.body);
    } else {
      // The boundary starts from the key and grows by "-x" until neither the body nor any variant
      // body contains it, so no body line can be read as a delimiter.
      std::string boundary = "fenrik-capture-" + r.key;
      auto taken = [&] {
        if (r.body.find(boundary) != std::string::npos) return true;
        for (const ExportVariant& v : r.variants)
          if (v.body.find(boundary) != std::string::npos) return true;
        return false;
      };
      while (taken()) boundary += "-x";
      out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
      out += "--" + boundary + "\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n";
      AppendBody(r.body);
      for (const ExportVariant& v : r.variants) {
        // The "\n" before each delimiter follows the previous part's final line end, since
        // AppendQuotedBody ends every line with one.
        out += "\n--" + boundary + "\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n";
        Field("Content-Description", "another capture: " + v.source_file + " " + std::to_string(v.source_offset));
        Field("X-Fenrik-Source-File", v.source_file);
        Field("X-Fenrik-Source-Offset", std::to_string(v.source_offset));
        out += '\n';
        AppendBody(v.body);
      }
      out += "\n--" + boundary + "--\n";
    }
    // A blank line after each message separates it from the next "From " line.
    out += '\n';
    return true;
  }

  void WriteFormatted(std::string_view bytes) override { file_.Write(bytes); }
  void Commit() override { file_.Commit(); }

 private:
  static void AppendField(std::string& out, std::string_view name, std::string_view utf8) {
    out += name;
    out += ": ";
    AppendEncodedText(out, utf8);
    out += '\n';
  }

  // The body lines, ">*From " quoted, ending with a line end.
  static void AppendQuotedBody(std::string& out, std::string_view body) {
    size_t start = 0;
    while (start < body.size()) {
      size_t end = body.find('\n', start);
      if (end == std::string_view::npos) end = body.size();
      // Leading '>' are skipped before testing for "From ", so "From x" becomes ">From x" and
      // ">From x" becomes ">>From x"; other lines are copied as they are.
      size_t gt = start;
      while (gt < end && body[gt] == '>') ++gt;
      if (body.substr(gt, 5) == "From ") out += '>';
      out.append(body.data() + start, end - start);
      out += '\n';
      // A last line without "\n" still gets one. A trailing "\n" in the body adds no extra line,
      // and an empty body writes nothing.
      start = end + 1;
    }
  }

  AtomicFileWriter file_;
  std::vector<std::string> room_labels_;
};

}  // namespace

std::unique_ptr<ExportWriter> NewMboxWriter(const ExportTarget& target) {
  return std::make_unique<MboxWriter>(target);
}

}  // namespace fenrik
