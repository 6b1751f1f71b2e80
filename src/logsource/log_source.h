#pragma once
// The one way in for logs. A file the user names is opened here whatever it
// holds: a log as captured, a log that other tools converted (UTF-8, UTF-16,
// EUC-JP, ISO-2022-JP; LF or CR line ends), or a packed file standing for the
// logs inside it. Each is read as the CP932 text the core works on, with what
// was found on the way:
//
//   for (const LogSource& log : LogSourcesOf(path, name))   // a packed file: its members
//     LogText text = ReadLogText(log, options, &members);   // CP932 bytes and their form
//
// A reader that streams a log piece by piece asks ExamineLogFile first: a
// log read as it is (ReadAsIs: CP932, not packed) is streamed from its file
// as before, at no cost beyond a look at its start; any other is read whole
// through ReadLogText, which holds only its CP932 text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "logmodel/log_file.h"
#include "logsource/log_form.h"
#include "logsource/packed_members.h"
#include "logsource/text_encoding.h"

namespace fenrik {

// A log: a file, or a member of a packed file.
struct LogSource {
  std::string path;           // the file on disk
  std::string name;           // as reports and messages show it (CP932): the file's name, or PACKED/MEMBER
  std::string member;         // the member's name in the packed file (CP932); empty for a file that is a log
  size_t member_index = 0;    // its place among the packed file's members
  std::string packed_format;  // the packed file's format ("ZIP", "tar.gz", ...); empty for a file

  bool packed() const { return !member.empty(); }
  // The packed file's name as shown: `name` without "/MEMBER".
  std::string_view packed_name() const;
};

struct ReadingOptions {
  InputEncoding encoding = InputEncoding::kAuto;
  UnpackLimits limits;
};

// A log's CP932 text, with what was found of it.
class LogText {
 public:
  std::string_view bytes() const { return from_file_ ? file_.bytes() : std::string_view(text_); }
  const LogForm& form() const { return form_; }
  // Characters read as 〓, and the line of the first (0 when none).
  size_t replaced() const { return replaced_; }
  size_t first_replaced_line() const { return first_replaced_line_; }
  // The warnings a front end shows about the reading (CP932, each naming the
  // log as `name`): characters read as 〓, an encoding not recognised.
  std::vector<std::string> Warnings(std::string_view name) const;

 private:
  friend LogText ReadLogText(const LogSource&, const ReadingOptions&, PackedMembers*);

  LogFile file_;          // the file's own bytes, for a log read as it is
  std::string text_;      // the converted or unpacked text otherwise
  bool from_file_ = false;
  LogForm form_;
  size_t replaced_ = 0;
  size_t first_replaced_line_ = 0;
};

// The logs `path` (shown as `name`) stands for: itself, or for a packed file
// its members that are files, in stored order (none for an empty one). A
// file that cannot be opened ends with CannotOpenMessage; a packed file that
// libarchive cannot read with NotALogMessage, a damaged one with
// DamagedPackedMessage.
std::vector<LogSource> LogSourcesOf(const std::string& path, std::string_view name,
                                    const UnpackLimits& limits = {});

// What was found of the file `source` names (not a member), from its start.
// Ends with CannotOpenMessage for a file that cannot be read, NotALogMessage
// for binary data.
LogForm ExamineLogFile(const LogSource& source, const ReadingOptions& options);

// The whole log as CP932. Members of packed files come through `members`
// (the run's, so that each packed file is unpacked once; a passing one
// when null). Ends as ExamineLogFile does, and as PackedMembers::Read does
// for a member.
LogText ReadLogText(const LogSource& source, const ReadingOptions& options, PackedMembers* members = nullptr);

}  // namespace fenrik
