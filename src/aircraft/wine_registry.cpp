/*
 * Reads the text files of a Wine registry into a map from folded key paths to folded value names
 * to UTF-8 strings. Wine's escapes and raw UTF-8 bytes are decoded through UTF-16 along the way.
 * Look-ups convert the CP932 query to UTF-8 and fold it the same way, then convert the stored
 * value back to CP932. WineRegistry keeps the system and user files. ForEachPlace turns a root and
 * key into an ordered list of (file, path) places, and each query tries them until one answers.
 * Non-string values and lines the parser does not understand are dropped.
 */
#include "aircraft/wine_registry.h"

#include <cstdlib>

#include "logmodel/cp932.h"
#include "logmodel/log_file.h"
#include "logmodel/log_lines.h"
#include "aircraft/utf16_text.h"

namespace fenrik {
namespace {

// One UTF-8 character of the file at `i` as UTF-16 units; a byte that does
// not start a valid sequence stands for U+FFFD.
void DecodeFileChar(std::string_view text, size_t& i, std::u16string& out) {
  // Lead bytes 0xC2–0xDF take one continuation byte, 0xE0–0xEF two and 0xF0–0xF4 three.
  // Continuation bytes and 0xC0/0xC1 get -1.
  const auto b = static_cast<unsigned char>(text[i]);
  int extra = b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
  // The chain above gives 2 to 0xF5–0xFF, since they pass the 0xE0 test, so they are rejected
  // here.
  if (b >= 0xF5) extra = -1;
  // All `extra` bytes must lie after i. A sequence cut off by the end of the line becomes U+FFFD,
  // and only its lead byte is used up.
  if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
    ++i;
    out.push_back(0xFFFD);
    return;
  }
  // The mask keeps the lead byte's payload: 0x1F for one extra byte, 0x0F for two, 0x07 for three.
  // Each continuation byte then adds six bits, so a three-byte sequence yields sixteen bits.
  char32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    // Only the lead byte is consumed, so the byte that broke the sequence is read again as a
    // character of its own.
    if ((c & 0xC0) != 0x80) {
      ++i;
      out.push_back(0xFFFD);
      return;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  // Above the BMP the code point becomes a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
  // 0xD800+0x3D and 0xDC00+0x200.
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// Returns -1 for anything not hex, which ends the \x digit loop.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads an escaped string starting at `i` up to (not including) the first
// unescaped `end`, Wine's way: \a \b \e \f \n \r \t \v, \x with up to four
// hex digits (one UTF-16 unit), up to three octal digits, and "\" before any
// other character for that character. Returns false when `end` never comes.
bool ParseEscaped(std::string_view line, size_t& i, char end, std::string& out) {
  // Characters collect as UTF-16 so that a \x escape, which is one unit, and decoded file bytes
  // join in one buffer. The buffer becomes UTF-8 once, at the end.
  std::u16string units;
  while (i < line.size()) {
    const char c = line[i];
    // This is checked before backslashes, and an escaped `end` is consumed by the escape branch,
    // so only an unescaped one stops the scan. i is left on it, and the caller steps past it.
    if (c == end) {
      out = Utf16ToUtf8(units);
      return true;
    }
    if (c != '\\') {
      if (static_cast<unsigned char>(c) < 0x80) {
        units.push_back(static_cast<char16_t>(c));
        ++i;
      } else {
        DecodeFileChar(line, i, units);
      }
      continue;
    }
    ++i;
    // A backslash as the last byte of the line leaves the string unfinished.
    if (i >= line.size()) return false;
    const char e = line[i++];
    switch (e) {
      case 'a': units.push_back(7); break;
      case 'b': units.push_back(8); break;
      case 'e': units.push_back(27); break;
      case 'f': units.push_back(12); break;
      case 'n': units.push_back(10); break;
      case 'r': units.push_back(13); break;
      case 't': units.push_back(9); break;
      case 'v': units.push_back(11); break;
      case 'x': {
        char16_t v = 0;
        int digits = 0;
        // At most four digits are taken: "\x41g" gives 0x41 and leaves "g". With no digit at all,
        // "\x" stands for a literal "x".
        while (digits < 4 && i < line.size() && HexDigit(line[i]) >= 0) {
          v = static_cast<char16_t>(v * 16 + HexDigit(line[i++]));
          ++digits;
        }
        if (digits == 0) units.push_back(u'x');
        else units.push_back(v);
        break;
      }
      default:
        // Up to three octal digits: "\101" is 1*64+0*8+1 = 65, "A". Even "\777" (511) fits in one
        // unit.
        if (e >= '0' && e <= '7') {
          char16_t v = static_cast<char16_t>(e - '0');
          for (int digits = 1; digits < 3 && i < line.size() && line[i] >= '0' && line[i] <= '7'; ++digits)
            v = static_cast<char16_t>(v * 8 + (line[i++] - '0'));
          units.push_back(v);
        } else if (static_cast<unsigned char>(e) < 0x80) {
          units.push_back(static_cast<char16_t>(e));
        } else {
          // Step back so DecodeFileChar starts at the non-ASCII lead byte that followed the
          // backslash.
          --i;
          DecodeFileChar(line, i, units);
        }
    }
  }
  // The line ended before `end`, so `out` is left untouched.
  return false;
}

// Key paths and value names are compared with ASCII letters folded.
std::string Fold(std::string_view text) {
  // Only ASCII letters are folded. Bytes of multi-byte UTF-8 are at least 0x80 and stay as they
  // are, so non-ASCII names must match exactly.
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// A query in CP932 in the folded UTF-8 form the file's keys are kept in.
std::string FoldQuery(std::string_view cp932) { return Fold(Cp932ToUtf8(cp932)); }

// `prefix` must already be folded, because only `folded` has been lowered.
bool StartsWithFolded(std::string_view folded, std::string_view prefix) {
  return folded.size() >= prefix.size() && folded.substr(0, prefix.size()) == prefix;
}

}  // namespace

WineRegistryFile WineRegistryFile::Parse(std::string_view text) {
  WineRegistryFile file;
  // Stays null until a section header parses. Values before any header, or after a broken one, are
  // therefore dropped.
  std::unordered_map<std::string, std::string>* current = nullptr;
  bool continued = false;  // the previous line ended a hex value with "\"
  ForEachLine(text, [&](std::string_view line) {
    // Continuation lines of a hex value are skipped whole. The flag stays set while each of them
    // also ends in "\".
    if (continued) {
      continued = !line.empty() && line.back() == '\\';
      return;
    }
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) return;
    if (line[i] == '[') {
      ++i;
      std::string key;
      // Reset first, so a header that fails to parse cannot leave its values going to the previous
      // key.
      current = nullptr;
      if (!ParseEscaped(line, i, ']', key)) return;
      while (!key.empty() && key.back() == '\\') key.pop_back();
      // operator[] creates the key even if no value follows, so HasKey is true for every key with
      // a section of its own.
      current = &file.keys_[Fold(key)];
      return;
    }
    std::string name;
    // "@" is the default value, whose name stays empty.
    if (line[i] == '@') {
      ++i;
    } else if (line[i] == '"') {
      ++i;
      if (!ParseEscaped(line, i, '"', name)) return;
      // Step past the closing quote of the name.
      ++i;
    } else {
      return;  // comments, #time and #arch lines, the file's heading
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != '=') return;
    ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string_view rest = line.substr(i);
    // An expandable string is stored as a plain string with its text unexpanded; i moves with
    // `rest`.
    if (rest.substr(0, 7) == "str(2):") {
      rest.remove_prefix(7);
      i += 7;
    }
    if (!rest.empty() && rest.front() == '"') {
      ++i;
      std::string value;
      // A value is stored only if its closing quote is on this line. A later line with the same
      // name overwrites it.
      if (current != nullptr && ParseEscaped(line, i, '"', value)) (*current)[Fold(name)] = std::move(value);
      return;
    }
    // Not a string (hex, dword, multi-string): only its continuation matters.
    if (current != nullptr) current->erase(Fold(name));
    // A trailing "\" means the hex list goes on to the next lines.
    continued = !line.empty() && line.back() == '\\';
  });
  return file;
}

WineRegistryFile WineRegistryFile::Load(const std::string& path) {
  LogFile bytes;
  // A file that cannot be read gives an empty registry, with no error raised.
  if (!LogFile::TryRead(path, bytes)) return WineRegistryFile();
  return Parse(bytes.bytes());
}

bool WineRegistryFile::HasKey(std::string_view key) const { return keys_.count(FoldQuery(key)) != 0; }

std::optional<std::string> WineRegistryFile::Value(std::string_view key, std::string_view name) const {
  auto k = keys_.find(FoldQuery(key));
  if (k == keys_.end()) return std::nullopt;
  auto v = k->second.find(FoldQuery(name));
  if (v == k->second.end()) return std::nullopt;
  // Lossy: characters CP932 cannot hold do not stop the look-up.
  return Utf8ToCp932Lossy(v->second);
}

// An empty prefix reads nothing at all; otherwise it would open "/system.reg" and "/user.reg" at
// the file-system root.
WineRegistry::WineRegistry(const std::string& prefix)
    : WineRegistry(prefix.empty() ? WineRegistryFile() : WineRegistryFile::Load(prefix + "/system.reg"),
                   prefix.empty() ? WineRegistryFile() : WineRegistryFile::Load(prefix + "/user.reg")) {}

WineRegistry::WineRegistry(WineRegistryFile system, WineRegistryFile user)
    : system_(std::move(system)), user_(std::move(user)) {}

namespace {

// Where a key of `root` lies in the files: (file, path) pairs in the order
// they are tried.
template <typename Visit>
bool ForEachPlace(RegistryRoot root, std::string_view key, const WineRegistryFile& system,
                  const WineRegistryFile& user, Visit&& visit) {
  const std::string k(key);
  switch (root) {
    case RegistryRoot::kClassesRoot:
      // The order is user, user Wow6432Node, system, system Wow6432Node, so the user's
      // registration is tried first.
      for (const WineRegistryFile* file : {&user, &system}) {
        if (visit(*file, "Software\\Classes\\" + k)) return true;
        if (visit(*file, "Software\\Classes\\Wow6432Node\\" + k)) return true;
      }
      return false;
    case RegistryRoot::kLocalMachine:
    case RegistryRoot::kCurrentUser: {
      const WineRegistryFile& file = root == RegistryRoot::kLocalMachine ? system : user;
      if (visit(file, k)) return true;
      const std::string folded = Fold(k);
      // "SOFTWARE\Microsoft\X" is retried as "Software\Wow6432Node\Microsoft\X": substr(9) drops
      // the nine characters of "Software\". Keys already under Wow6432Node are not redirected
      // again.
      if (StartsWithFolded(folded, "software\\") && !StartsWithFolded(folded, "software\\wow6432node"))
        return visit(file, "Software\\Wow6432Node\\" + k.substr(9));
      return false;
    }
  }
  // Reached only by a RegistryRoot value outside the three handled above.
  return false;
}

}  // namespace

bool WineRegistry::KeyExists(RegistryRoot root, std::string_view key) const {
  return ForEachPlace(root, key, system_, user_,
                      [](const WineRegistryFile& file, const std::string& path) { return file.HasKey(path); });
}

std::optional<std::string> WineRegistry::ReadString(RegistryRoot root, std::string_view key,
                                                    std::string_view name) const {
  std::optional<std::string> result;
  // The search stops only when the value is found. A Classes key the user has without this value
  // lets the machine's value show through. When every place misses, the last visit leaves nullopt.
  ForEachPlace(root, key, system_, user_, [&](const WineRegistryFile& file, const std::string& path) {
    result = file.Value(path, name);
    return result.has_value();
  });
  return result;
}

std::string DefaultWinePrefix() {
  const char* prefix = std::getenv("WINEPREFIX");
  // An empty variable counts as unset, for both WINEPREFIX and HOME.
  if (prefix != nullptr && *prefix != '\0') return prefix;
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::string(home) + "/.wine";
  return std::string();
}

}  // namespace fenrik
