#pragma once
// The report sink of fenrik-cli: result lines to stdout (UTF-8 or the
// report's CP932 bytes, LF or CR LF), status texts to stderr on one rewritten
// line when stderr is a terminal, and the system's messages to stderr.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "logmodel/date_time.h"
#include "reports/report_sink.h"

namespace fenrik::cli {

struct OutputOptions {
  bool utf8 = true;   // --encoding utf-8 (default) or cp932
  bool crlf = false;  // --crlf
  DateTime now;       // --now, or the local time
};

class ConsoleSink : public ReportSink {
 public:
  explicit ConsoleSink(const OutputOptions& options);
  ~ConsoleSink() override;

  void AppendLine(std::string_view line) override;
  void SetStatus(std::string_view text) override;
  // A part that converts its lines to the output encoding as they are
  // written, on the writing thread.
  std::unique_ptr<ReportPart> NewPart() override;

  // Writes out the buffered lines.
  void Flush();
  // The errno of the first failed write to stdout, or 0.
  int write_error() const { return write_error_; }
  // Clears the status line and prints a message of the system (CP932) on stderr.
  void PrintError(std::string_view message);
  // Appends lines already in the output encoding, line ends included.
  void AppendEncoded(std::string_view bytes);
  // Appends `line` in the output encoding with its line end to `out`.
  void EncodeLine(std::string& out, std::string_view line) const;
  // The size of the blocks that hold a part's text.
  static constexpr size_t kPartBlock = 64 * 1024;
  // A block of kPartBlock bytes for a part, one a part gave back when there
  // is one; any thread may call these. The blocks live as long as the sink.
  char* TakeBlock();
  void ReturnBlock(char* block);

 private:
  // The text in the output encoding.
  std::string Encode(std::string_view cp932) const;

  OutputOptions options_;
  std::string buffer_;
  bool status_to_terminal_;
  bool status_shown_ = false;
  int write_error_ = 0;
  std::string last_status_;
  static constexpr size_t kSlabSize = size_t{2} << 20;
  std::mutex pool_mutex_;
  std::vector<char*> free_blocks_;
  std::vector<char*> slabs_;
  size_t slab_used_ = 0;
};

}  // namespace fenrik::cli
