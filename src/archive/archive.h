#pragma once
// The merged archive: every message of any number of forum logs, one set per
// forum room, recaptures merged, threads built, each message pointing at the
// bytes it was captured in. The logs' bytes are held once; a message is a
// range in them, so the original lines can always be shown.
//
// OpenArchive (open_archive.cpp) reads the logs; archive_builder.h builds the
// archive over them, a log cut into chunks (log_chunks.h) that the workers
// read apart (chunk_reading.h).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logmodel/date_time.h"
#include "logmodel/file_name.h"
#include "logmodel/file_system.h"
#include "logmodel/large_allocator.h"
#include "logmodel/log_file.h"
#include "logmodel/message_record.h"

namespace fenrik {

inline constexpr uint32_t kNoMessage = UINT32_MAX;
inline constexpr int32_t kUnknownRoomNumber = -1;

// A file descriptor opened through `fs`, closed through it with its owner.
class OpenFd {
 public:
  OpenFd() = default;
  OpenFd(FileSystem& fs, int fd) : fs_(&fs), fd_(fd) {}
  OpenFd(OpenFd&& other) noexcept : fs_(other.fs_), fd_(other.fd_) { other.fd_ = -1; }
  OpenFd& operator=(OpenFd&& other) noexcept;
  OpenFd(const OpenFd&) = delete;
  OpenFd& operator=(const OpenFd&) = delete;
  ~OpenFd();
  int get() const { return fd_; }

 private:
  FileSystem* fs_ = nullptr;
  int fd_ = -1;
};

// One log of the archive.
struct ArchiveFile {
  FileName name;
  // The log's bytes; empty for a log left on disk (`on_disk`).
  std::string_view bytes() const {
    if (!in_buffer.empty()) return in_buffer;
    return read.size() > 0 ? read.bytes() : std::string_view(given);
  }
  // The system's message when the file could not be read ("ﾌｧｲﾙ %s は開けません"),
  // or when an impossible date stopped its reading (its messages before
  // that point are kept); empty otherwise.
  std::string error;
  bool opened = true;  // false when the file could not be read at all
  std::string_view in_buffer;  // the log as read into the archive's one buffer of all logs,
  LogFile read;                // or read on its own (a file that grew while it was read, a pipe),
  std::string given;           // or as given in memory
  // A regular file of an archive opened without holding the logs' bytes:
  // the log stays open to read its captures again (CaptureBytes), and
  // bytes() is empty.
  OpenFd on_disk;
  size_t size = 0;  // the bytes read of a log on disk
};

// Where one capture of a message stands in a log. The range runs from the
// header line to the line that ends the message (the next header, a
// delimiter line, a forum header line or the end of the log), line ends
// included.
struct Capture {
  uint32_t file = 0;
  uint64_t begin = 0;       // the header line
  uint64_t body_begin = 0;  // the first line after the date line
  uint64_t end = 0;
  DateTime captured_at;     // the day of the forum header line before it
  bool has_captured_at = false;
};

// A forum room: named by a forum header line, or the "unknown room" of a log
// that has messages before any forum header line (named after that log).
struct ArchiveRoom {
  std::string forum;          // "FSAMPLE"; empty for an unknown room
  int32_t number = kUnknownRoomNumber;  // the room number; -1 for an unknown room or one that is no number
  std::string number_text;    // the room number as the header writes it
  std::string name;           // the room's name in its latest capture; the log's text for an unknown room
  uint32_t unknown_file = 0;  // the log of an unknown room
  bool unknown = false;
  uint32_t first_message = 0;  // its messages are messages()[first_message, first_message + message_count)
  uint32_t message_count = 0;
  std::vector<uint32_t> thread_order;  // its messages in thread order (the title tree's order); empty
                                       // when the archive was opened without threads
};

enum class Deletion { kNone, kPoster, kSysop };

// The fields of a message as the exports and pages name them, and where each
// comes from: forum, room, room_name from rooms()[room]; number, id, handle,
// comment_to, comment_count, char_count from record (Number, Id, Handle,
// CommentTo, CommentCount, CharCount); title from Archive::Title; the date
// from record.PostedAt; deleted from Archive::DeletionOf; thread_root and
// depth (record.TreeLevel) from the thread building; body from
// Archive::Body(source); source_file and source_offset from
// files()[source.file] and source.begin; variants from Archive::Variants.
struct ArchiveMessage {
  // The header and date line fields of the latest capture (the one with the
  // latest capture date; among equal dates the later one in file order).
  // Title, Id and Handle are cut as every report cuts them: use Title() for
  // the whole title. TreeLevel is the depth in its thread.
  MessageRecord record;
  uint32_t room = 0;
  Capture source;                      // the latest capture
  uint32_t thread_root = 0;            // the message its thread starts with (itself without threads)
  uint32_t parent = kNoMessage;        // the message it answers in its thread, if any
  uint32_t variants_begin = 0;         // captures whose body differs from source's,
  uint32_t variant_count = 0;          //   Archive::Variants()
  uint32_t capture_count = 1;          // how often it was captured in all
};

// The messages of an archive; large arrays take huge pages.
using ArchiveMessageList = std::vector<ArchiveMessage, LargeAllocator<ArchiveMessage>>;

struct ArchiveOptions {
  bool delimiter_switch = false;  // a line beginning with blank and backspace ends a message
  int jobs = 1;                   // worker threads
  bool threads = true;            // build the rooms' threads (a search does without them)
  bool char_counts = true;        // count the messages' characters (CharCount; 0 without)
  // When not empty: keep only the messages whose captures hold these bytes
  // (and every other capture of such a message), all that a search for them
  // with case kept can find; the rooms are those of the whole archive.
  std::string only_holding{};
  // Hold the logs' bytes. Without, each regular file is read in chunks into
  // reused buffers and left open on disk (ArchiveFile::on_disk; as many as
  // half the descriptors the process may open, the further ones held); the
  // captures' bytes are then read again through CaptureBytes, and Text,
  // Body and the other views of the bytes below must not be used. Not with
  // `only_holding`.
  bool hold_bytes = true;
  // What the logs are read through (a test passes one that fails a read);
  // it must outlive the archive.
  FileSystem* file_system = &PosixFileSystem();
};

class Archive {
 public:
  const std::vector<ArchiveFile>& files() const { return files_; }
  // Rooms by forum and room number, the unknown rooms last in file order.
  const std::vector<ArchiveRoom>& rooms() const { return rooms_; }
  // Room by room in room order, each room by number and date: the archive order.
  const ArchiveMessageList& messages() const { return messages_; }
  std::span<const ArchiveMessage> RoomMessages(const ArchiveRoom& room) const {
    return std::span<const ArchiveMessage>(messages_).subspan(room.first_message, room.message_count);
  }
  std::span<const Capture> Variants(const ArchiveMessage& message) const {
    return std::span<const Capture>(variants_).subspan(message.variants_begin, message.variant_count);
  }

  // The lines of a capture as they were captured (an archive that holds
  // the logs' bytes).
  std::string_view Text(const Capture& capture) const;
  std::string_view HeaderLine(const Capture& capture) const;
  std::string_view DateLine(const Capture& capture) const;
  // The lines after the date line, line ends included.
  std::string_view Body(const Capture& capture) const;
  // The whole title of the header line, trailing blanks removed.
  std::string_view Title(const ArchiveMessage& message) const;
  static Deletion DeletionOf(const ArchiveMessage& message);
  // 1-based line number of a byte offset of a log (the line it stands in).
  size_t LineNumberAt(uint32_t file, uint64_t offset) const;

  // The message `number` of room `room` (the latest posted one when the room
  // holds several with that number), or kNoMessage.
  uint32_t Find(uint32_t room, int32_t number) const;
  // Bytes the model takes besides the logs' bytes (an estimate).
  size_t IndexBytes() const;
  // What the logs are read through (ArchiveOptions::file_system): the logs
  // left on disk are read again through it.
  FileSystem& file_system() const { return *fs_; }

 private:
  friend class ArchiveBuilder;
  friend Archive OpenArchive(const std::vector<FileName>& files, const ArchiveOptions& options);
  friend Archive OpenArchiveFromTexts(const std::vector<std::pair<std::string, std::string>>& names_and_texts,
                                      const ArchiveOptions& options);
  FileSystem* fs_ = &PosixFileSystem();
  std::vector<ArchiveFile> files_;
  std::vector<ArchiveRoom> rooms_;
  // The bytes of the logs read together, in huge pages (a first touch of
  // memory costs much more in 4 kB pages, and so does a scan of it).
  struct LargeFree {
    void operator()(char* p) const { FreeLarge(p, 0); }
  };
  std::unique_ptr<char, LargeFree> logs_buffer_;
  ArchiveMessageList messages_;
  std::vector<Capture> variants_;
};

// The whole title of a message's header line, trailing blanks removed (the
// record's cut title when the line is no header line).
std::string_view TitleOfHeader(std::string_view header_line, const MessageRecord& record);

// The header line and the date line of a capture's text, without line ends.
std::string_view HeaderLineOf(std::string_view capture_text);
std::string_view DateLineOf(std::string_view capture_text);

// Reads the logs (on up to options.jobs threads) and merges their messages.
// A log that cannot be read keeps its error in files() and the rest opens.
Archive OpenArchive(const std::vector<FileName>& files, const ArchiveOptions& options);

// The same over texts already in memory (tests, fuzzing): file i is named
// names[i].
Archive OpenArchiveFromTexts(const std::vector<std::pair<std::string, std::string>>& names_and_texts,
                             const ArchiveOptions& options);

}  // namespace fenrik
