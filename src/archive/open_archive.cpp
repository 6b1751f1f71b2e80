// The opening of an archive's logs: read whole into one buffer, read on their
// own, or left open on disk to be read chunk by chunk; then the archive is
// built over them (archive_builder.h).
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "archive/archive.h"
#include "archive/archive_builder.h"
#include "logmodel/messages.h"
#include "logmodel/ordered_jobs.h"

namespace fenrik {
namespace {

// Reads the regular file `path` into `place` (`capacity` bytes, one more
// than its size when it was looked at). False when it cannot be read or has
// grown to fill its place (then it is read on its own).
bool ReadIntoPlace(FileSystem& fs, const std::string& path, char* place, size_t capacity, size_t& size) {
  struct stat st;
  const int fd = fs.OpenForReading(path.c_str(), &st);
  if (fd < 0) return false;
  size = 0;
  while (size < capacity) {
    const ssize_t n = fs.Read(fd, place + size, capacity - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fs.Close(fd);
      return n == 0;
    }
    size += static_cast<size_t>(n);
  }
  fs.Close(fd);
  return false;
}

}  // namespace

Archive OpenArchive(const std::vector<FileName>& files, const ArchiveOptions& options) {
  Archive archive;
  archive.fs_ = options.file_system;
  FileSystem& fs = *archive.fs_;
  archive.files_.resize(files.size());
  if (!options.hold_bytes && options.only_holding.empty()) {
    // Regular files stay on disk, read chunk by chunk; others are read whole.
    // The logs on disk stay open as long as the archive: at most half the
    // descriptors the process may have, and the logs beyond are read whole.
    size_t may_stay_open = 512;
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      may_stay_open = static_cast<size_t>(limit.rlim_cur / 2);
    size_t open_logs = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      ArchiveFile& file = archive.files_[i];
      file.name = files[i];
      struct stat st {};
      OpenFd fd(fs, open_logs < may_stay_open ? fs.OpenForReading(files[i].path.c_str(), &st) : -1);
      if (fd.get() >= 0 && S_ISREG(st.st_mode)) {
        file.on_disk = std::move(fd);
        file.size = static_cast<size_t>(st.st_size);
        ++open_logs;
      } else if (!LogFile::TryRead(files[i].path, file.read, fs)) {
        file.error = CannotOpenMessage(files[i].text);
        file.opened = false;
      }
    }
    BuildArchive(archive, options);
    return archive;
  }
  // Regular files go into one buffer, each in a place one byte longer than
  // its size, so that a file that grows meanwhile is noticed.
  std::vector<size_t> place_at(files.size(), SIZE_MAX), place_size(files.size(), 0);
  size_t total = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    struct stat st;
    if (fs.Stat(files[i].path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      place_at[i] = total;
      place_size[i] = static_cast<size_t>(st.st_size) + 1;
      total += place_size[i];
    }
  }
  if (total > 0) archive.logs_buffer_.reset(static_cast<char*>(AllocateLarge(total)));
  RunOrderedJobs(
      files.size(), std::max(options.jobs, 1),
      [&](size_t i) {
        ArchiveFile& file = archive.files_[i];
        file.name = files[i];
        if (archive.logs_buffer_ && place_at[i] != SIZE_MAX) {
          size_t size = 0;
          char* place = archive.logs_buffer_.get() + place_at[i];
          if (ReadIntoPlace(fs, files[i].path, place, place_size[i], size)) {
            file.in_buffer = std::string_view(place, size);
            return;
          }
        }
        if (!LogFile::TryRead(files[i].path, file.read, fs)) {
          file.error = CannotOpenMessage(files[i].text);
          file.opened = false;
        }
      },
      [](size_t) {});
  BuildArchive(archive, options);
  return archive;
}

Archive OpenArchiveFromTexts(const std::vector<std::pair<std::string, std::string>>& names_and_texts,
                             const ArchiveOptions& options) {
  Archive archive;
  archive.fs_ = options.file_system;
  for (const auto& [name, text] : names_and_texts) {
    ArchiveFile& file = archive.files_.emplace_back();
    file.name = FileName{name, name};
    file.given = text;
  }
  BuildArchive(archive, options);
  return archive;
}

}  // namespace fenrik
