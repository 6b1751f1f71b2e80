#include "logmodel/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"

namespace fenrik {
namespace {

constexpr size_t kBufferSize = 1 << 20;
// Blocks from this size on are written without passing through the buffer.
constexpr size_t kDirectFrom = 1 << 16;
// The writing of the temporary file to disk is started every this many bytes.
constexpr size_t kStartWriteback = size_t{8} << 20;
// From this size on, the temporary file is also synced while it is written.
constexpr size_t kEarlySyncFrom = size_t{32} << 20;

// Follows symbolic links to the file they finally name (which may not exist yet).
std::string ResolveLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return path;
    std::string next(target.data(), static_cast<size_t>(n));
    if (next.empty() || next[0] != '/') {
      size_t slash = path.rfind('/');
      if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    }
    path = next;
  }
  return path;
}

mode_t CurrentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

// Syncs a large file (or one whose writer asked for it) on a thread of its
// own, again whenever more has been written, while the writing goes on: the
// sync before the rename then finds the data and the file system's records
// of the new blocks on the disk already, instead of waiting for all of them
// at the end. Only a head start
// (the writer still syncs before the rename), but a failure here fails the
// commit: the error is not reported again to a later sync of the same file.
class AtomicFileWriter::EarlySync {
 public:
  EarlySync(FileSystem& fs, int fd) : fs_(fs), fd_(fd), thread_([this] { Run(); }) {}
  ~EarlySync() { Stop(); }

  // More has been written since the last sync started.
  void Wrote() {
    {
      std::lock_guard lock(mutex_);
      pending_ = true;
    }
    changed_.notify_one();
  }

  // Waits for a sync under way; false when any failed.
  bool Stop() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_one();
    if (thread_.joinable()) thread_.join();
    return !failed_;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || pending_; });
      if (stop_) return;
      pending_ = false;
      lock.unlock();
      const bool synced = fs_.Sync(fd_) == 0;
      lock.lock();
      if (!synced) failed_ = true;
    }
  }

  FileSystem& fs_;
  const int fd_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;
  bool stop_ = false;
  bool failed_ = false;
  std::jthread thread_;  // last: it starts once the rest is ready
};

AtomicFileWriter::AtomicFileWriter(std::string path, std::string name, FileSync sync, FileSystem& fs)
    : fs_(fs), path_(ResolveLinks(std::move(path))), name_(std::move(name)), sync_(sync) {
  buffer_.reserve(kBufferSize);
  struct stat st;
  const bool exists = fs_.Stat(path_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) Fail();
    fd_ = fs_.Open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) Fail();
    return;
  }
  size_t slash = path_.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  std::string pattern = folder + "." + base + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  fd_ = fs_.MakeTemporary(temp.data());
  if (fd_ < 0) Fail();
  temp_path_.assign(temp.data());
  const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
  if (fs_.ChangeMode(fd_, mode) != 0) Fail();
}

AtomicFileWriter::~AtomicFileWriter() {
  early_sync_.reset();  // before the descriptor it syncs is closed
  if (fd_ >= 0) fs_.Close(fd_);
  if (!committed_ && !temp_path_.empty()) fs_.Remove(temp_path_.c_str());
}

void AtomicFileWriter::Write(std::string_view bytes) {
  if (bytes.size() >= kDirectFrom) {
    // A large block goes out as it is, without a copy, after what is buffered.
    Flush();
    WriteOut(bytes);
    return;
  }
  if (buffer_.size() + bytes.size() > kBufferSize) Flush();
  buffer_.append(bytes);
}

void AtomicFileWriter::Flush() {
  WriteOut(buffer_);
  buffer_.clear();
}

void AtomicFileWriter::WriteOut(std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = fs_.Write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail();
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  written_ += bytes.size();
#ifdef SYNC_FILE_RANGE_WRITE
  // The disk starts on what is written while the rest is being made, so that
  // the sync at the end has less left to wait for. Only a hint: a failure
  // here shows again in the sync.
  if (!temp_path_.empty() && sync_ == FileSync::kEach && written_ - started_ >= kStartWriteback) {
    ::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                      SYNC_FILE_RANGE_WRITE);
    started_ = written_;
    if (written_ >= kEarlySyncFrom) {
      if (!early_sync_) early_sync_ = std::make_unique<EarlySync>(fs_, fd_);
      early_sync_->Wrote();
    }
  }
#endif
}

void AtomicFileWriter::StartSync() {
  Flush();
  if (temp_path_.empty()) return;
  if (!early_sync_) early_sync_ = std::make_unique<EarlySync>(fs_, fd_);
  early_sync_->Wrote();
}

void AtomicFileWriter::Commit() {
  Flush();
  if (temp_path_.empty()) {
    int fd = fd_;
    fd_ = -1;
    if (fs_.Close(fd) != 0) Fail();
    committed_ = true;
    return;
  }
  if (early_sync_) {
    const bool synced = early_sync_->Stop();
    early_sync_.reset();
    if (!synced) Fail();
  }
  if (sync_ == FileSync::kEach && fs_.Sync(fd_) != 0) Fail();
#ifdef SYNC_FILE_RANGE_WRITE
  // The caller syncs later: the disk starts on this file now, while the next
  // ones are made, so that the caller's sync has little left to wait for.
  if (sync_ == FileSync::kByCaller) ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  int fd = fd_;
  fd_ = -1;
  if (fs_.Close(fd) != 0) Fail();
  if (fs_.Rename(temp_path_.c_str(), path_.c_str()) != 0) Fail();
  committed_ = true;
}

void AtomicFileWriter::Fail() {
  early_sync_.reset();
  if (fd_ >= 0) fs_.Close(fd_);
  fd_ = -1;
  if (!temp_path_.empty()) fs_.Remove(temp_path_.c_str());
  temp_path_.clear();
  throw FenrikError(CannotCreateMessage(name_));
}

void WriteFileAtomically(const std::string& path, const std::string& name, std::string_view content,
                         FileSystem& fs) {
  AtomicFileWriter writer(path, name, FileSync::kEach, fs);
  writer.Write(content);
  writer.Commit();
}

}  // namespace fenrik
