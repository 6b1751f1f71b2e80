#pragma once
// Writes a file so that a failure never destroys what it held: the new
// content goes to a temporary file in the same folder, which replaces the old
// file (keeping its permission bits) only when it is complete. A symbolic
// link stays a link and its target is replaced. A target that exists and is
// not a regular file (a device, a FIFO) is written directly: nothing is ever
// renamed over it. Every call that changes the disk goes through a
// FileSystem (the operating system's unless a test passes its own).
#include <memory>
#include <string>
#include <string_view>

#include "logmodel/file_system.h"

namespace fenrik {

// Whether Commit() syncs the file itself, or the caller syncs many files at
// once later (a whole folder that is put in place only after that sync).
enum class FileSync { kEach, kByCaller };

class AtomicFileWriter {
 public:
  // Prepares the temporary file for `path`. `name` is the file's text in the
  // system's messages (CP932); every failure ends the run with
  // "ﾌｧｲﾙ %s を作成できません", `name` in place of %s. `fs` must outlive
  // the writer.
  AtomicFileWriter(std::string path, std::string name, FileSync sync = FileSync::kEach,
                   FileSystem& fs = PosixFileSystem());
  // Removes the temporary file unless Commit() succeeded.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Buffers `bytes`; writes out when the buffer is full. A block of 64 kB or
  // more is written at once, without a copy.
  void Write(std::string_view bytes);
  // Writes out what is buffered and starts syncing it on a thread of its
  // own, without replacing the file yet and without waiting (so that a later
  // Commit() has little left to wait for). Commit() waits for that sync and
  // fails when it failed.
  void StartSync();
  // Writes out the rest, syncs and puts the new file in place of the old one.
  void Commit();

 private:
  void Flush();
  void WriteOut(std::string_view bytes);
  [[noreturn]] void Fail();

  class EarlySync;

  FileSystem& fs_;
  std::string path_;         // the file to replace (a link's target when `path` was a link)
  std::string name_;
  std::string temp_path_;    // empty when writing directly
  FileSync sync_ = FileSync::kEach;
  int fd_ = -1;
  bool committed_ = false;
  std::string buffer_;
  size_t written_ = 0;  // bytes written to the file
  size_t started_ = 0;  // bytes whose writing to disk has been started
  std::unique_ptr<EarlySync> early_sync_;  // a large file's syncs while it is written
};

// Writes `content` to `path` through an AtomicFileWriter.
void WriteFileAtomically(const std::string& path, const std::string& name, std::string_view content,
                         FileSystem& fs = PosixFileSystem());

}  // namespace fenrik
