// SQLite: the database is built in a temporary file beside OUT (one
// transaction, no journal) and renamed over OUT only when complete; the
// file's writing to disk is started as it grows, so the final sync has
// little left to wait for. Every text goes in as a bound parameter. The
// schema (PRAGMA user_version 1):
//   forums(forum_id, forum)
//   rooms(room_id, forum_id, forum, room, room_number_text, room_name)
//   messages(message_id, room_id, the exported fields except variants,
//            parent_id, thread_root_id, thread_position)
//   variants(variant_id, message_id, source_file, source_offset, body)
//   views threads and posters; messages_fts (FTS5, trigram) with --fts.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "export/export_writer.h"
#include "logmodel/cp932.h"
#include "logmodel/fenrik_error.h"

namespace fenrik {
namespace {

constexpr int kSchemaVersion = 1;

constexpr const char* kSchema = R"sql(
CREATE TABLE forums (
  forum_id INTEGER PRIMARY KEY,
  forum TEXT NOT NULL UNIQUE
);
CREATE TABLE rooms (
  room_id INTEGER PRIMARY KEY,
  forum_id INTEGER REFERENCES forums(forum_id),
  forum TEXT NOT NULL,
  room INTEGER,
  room_number_text TEXT NOT NULL,
  room_name TEXT NOT NULL
);
CREATE TABLE messages (
  message_id INTEGER PRIMARY KEY,
  room_id INTEGER NOT NULL REFERENCES rooms(room_id),
  forum TEXT NOT NULL,
  room INTEGER,
  room_name TEXT NOT NULL,
  number INTEGER NOT NULL,
  id TEXT NOT NULL,
  handle TEXT NOT NULL,
  title TEXT NOT NULL,
  posted_at TEXT NOT NULL,
  comment_to INTEGER,
  comment_count INTEGER NOT NULL,
  char_count INTEGER NOT NULL,
  deleted TEXT CHECK (deleted IN ('poster', 'sysop')),
  thread_root INTEGER NOT NULL,
  depth INTEGER NOT NULL,
  body TEXT NOT NULL,
  source_file TEXT NOT NULL,
  source_offset INTEGER NOT NULL,
  parent_id INTEGER REFERENCES messages(message_id),
  thread_root_id INTEGER REFERENCES messages(message_id),
  thread_position INTEGER NOT NULL
);
CREATE TABLE variants (
  variant_id INTEGER PRIMARY KEY,
  message_id INTEGER NOT NULL REFERENCES messages(message_id),
  source_file TEXT NOT NULL,
  source_offset INTEGER NOT NULL,
  body TEXT NOT NULL
);
CREATE VIEW threads AS
  SELECT m.room_id, m.thread_root_id, m.thread_root, root.title AS title,
         COUNT(*) AS message_count, MIN(m.posted_at) AS first_posted_at, MAX(m.posted_at) AS last_posted_at
  FROM messages m LEFT JOIN messages root ON root.message_id = m.thread_root_id
  GROUP BY m.room_id, m.thread_root_id, m.thread_root;
CREATE VIEW posters AS
  SELECT id, group_concat(DISTINCT handle) AS handles, COUNT(*) AS message_count,
         SUM(char_count) AS char_count, MIN(posted_at) AS first_posted_at, MAX(posted_at) AS last_posted_at
  FROM messages GROUP BY id;
)sql";

// Created after the rows are in: one sort per index instead of a b-tree
// insert per row.
constexpr const char* kIndexes = R"sql(
CREATE INDEX messages_room_number ON messages(room_id, number);
CREATE INDEX messages_id ON messages(id);
CREATE INDEX messages_posted_at ON messages(posted_at);
CREATE INDEX messages_thread ON messages(room_id, thread_position);
CREATE INDEX variants_message ON variants(message_id);
)sql";

constexpr const char* kFullText = R"sql(
CREATE VIRTUAL TABLE messages_fts USING fts5(title, body, content='messages', content_rowid='message_id',
                                             tokenize='trigram');
INSERT INTO messages_fts(messages_fts) VALUES('rebuild');
)sql";

class SqliteWriter : public ExportWriter {
 public:
  explicit SqliteWriter(const ExportTarget& target) : name_(target.name), fts_(target.fts) {
    // A failure here leaves neither the temporary file nor its descriptor.
    try {
      Open(target.path);
    } catch (...) {
      Release();
      throw;
    }
  }

  ~SqliteWriter() override { Release(); }

 private:
  // Makes the temporary database beside `path` and its schema.
  void Open(const std::string& path) {
    path_ = path;
    struct stat st;
    if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      // A link stays a link: its target is replaced.
      char* real = ::realpath(path_.c_str(), nullptr);
      if (real == nullptr) Fail();
      path_ = real;
      std::free(real);
    }
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    // A device or FIFO cannot take a database renamed over it.
    if (exists && !S_ISREG(st.st_mode)) Fail();
    const size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    std::string pattern = folder + "." + base + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) Fail();
    temp_path_ = pattern;
    const mode_t umask_now = ::umask(0);
    ::umask(umask_now);
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~umask_now);
    // The descriptor stays open for starting the writing to disk and the
    // final sync; it is closed only after SQLite's connection, whose locks
    // on the file a close() would drop.
    if (::fchmod(fd_, mode) != 0) Fail();
    // One thread uses the connection: no locking inside SQLite.
    if (sqlite3_open_v2(temp_path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      Fail();
    // No journal while building a file nobody else sees; a small page cache
    // (a larger one, 16 MB too, or the indexes built while inserting,
    // gained nothing). Pages of 64 kB: messages fit one page without
    // overflow pages, each index's build reads the table back in few reads,
    // and its sort of the keys stays in memory (SQLite's sorter spills at
    // 250 pages); the index builds take about a quarter less CPU time than
    // with 16 kB pages, for some 8 MB more memory.
    Exec("PRAGMA page_size = 65536; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
         "PRAGMA locking_mode = EXCLUSIVE; PRAGMA cache_size = -1024;"
         "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";");
    Exec("BEGIN");
    Exec(kSchema);
  }

  // Closes what is open and removes the temporary file unless it was put in
  // place.
  void Release() {
    sqlite3_finalize(message_);
    sqlite3_finalize(variant_);
    message_ = variant_ = nullptr;
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!committed_ && !temp_path_.empty()) ::unlink(temp_path_.c_str());
    temp_path_.clear();
  }

 public:
  void Begin(const Archive& archive) override {
    sqlite3_stmt* forum = Prepare("INSERT OR IGNORE INTO forums(forum) VALUES (?1)");
    sqlite3_stmt* room = Prepare(
        "INSERT INTO rooms(room_id, forum_id, forum, room, room_number_text, room_name) VALUES "
        "(?1, (SELECT forum_id FROM forums WHERE forum = ?2), ?2, ?3, ?4, ?5)");
    std::vector<std::string> texts;
    for (size_t k = 0; k < archive.rooms().size(); ++k) {
      const ArchiveRoom& r = archive.rooms()[k];
      const std::string forum_text = Cp932Text(r.forum);
      if (!r.unknown && !forum_text.empty()) {
        Bind(forum, 1, forum_text);
        Step(forum);
      }
      sqlite3_bind_int64(room, 1, static_cast<int64_t>(k) + 1);
      Bind(room, 2, forum_text);
      if (r.unknown || r.number < 0)
        sqlite3_bind_null(room, 3);
      else
        sqlite3_bind_int64(room, 3, r.number);
      const std::string number_text = Cp932Text(r.unknown ? std::string() : r.number_text);
      Bind(room, 4, number_text);
      const std::string name = Cp932Text(r.name);
      Bind(room, 5, name);
      Step(room);
    }
    sqlite3_finalize(forum);
    sqlite3_finalize(room);
    message_ = Prepare(
        "INSERT INTO messages(message_id, room_id, forum, room, room_name, number, id, handle, title, posted_at,"
        " comment_to, comment_count, char_count, deleted, thread_root, depth, body, source_file, source_offset,"
        " parent_id, thread_root_id, thread_position) VALUES"
        " (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22)");
    variant_ = Prepare("INSERT INTO variants(message_id, source_file, source_offset, body) VALUES (?1, ?2, ?3, ?4)");
  }

  uint64_t Write(const ExportRecord& r) override {
    sqlite3_stmt* s = message_;
    const int64_t message_id = static_cast<int64_t>(r.index) + 1;
    sqlite3_bind_int64(s, 1, message_id);
    sqlite3_bind_int64(s, 2, static_cast<int64_t>(r.room_index) + 1);
    Bind(s, 3, r.forum);
    if (r.room >= 0)
      sqlite3_bind_int64(s, 4, r.room);
    else
      sqlite3_bind_null(s, 4);
    Bind(s, 5, r.room_name);
    sqlite3_bind_int64(s, 6, r.number);
    Bind(s, 7, r.id);
    Bind(s, 8, r.handle);
    Bind(s, 9, r.title);
    Bind(s, 10, r.posted_at_iso);
    if (r.comment_to != 0)
      sqlite3_bind_int64(s, 11, r.comment_to);
    else
      sqlite3_bind_null(s, 11);
    sqlite3_bind_int64(s, 12, r.comment_count);
    sqlite3_bind_int64(s, 13, r.char_count);
    if (r.deleted != Deletion::kNone)
      Bind(s, 14, DeletionName(r.deleted));
    else
      sqlite3_bind_null(s, 14);
    sqlite3_bind_int64(s, 15, r.thread_root);
    sqlite3_bind_int64(s, 16, r.depth);
    Bind(s, 17, r.body);
    Bind(s, 18, r.source_file);
    sqlite3_bind_int64(s, 19, static_cast<int64_t>(r.source_offset));
    BindMessage(s, 20, r.parent);
    BindMessage(s, 21, r.root);
    sqlite3_bind_int64(s, 22, r.thread_position);
    Step(s);
    unwritten_ += r.body.size() + kRowBytes;
    for (const ExportVariant& v : r.variants) {
      sqlite3_bind_int64(variant_, 1, message_id);
      Bind(variant_, 2, v.source_file);
      sqlite3_bind_int64(variant_, 3, static_cast<int64_t>(v.source_offset));
      Bind(variant_, 4, v.body);
      Step(variant_);
      unwritten_ += v.body.size() + kRowBytes;
    }
    if (unwritten_ >= kStartWriteback) StartWriteback();
    return 0;
  }

  void Commit() override {
    // The rows' pages go to disk while the indexes are built.
    StartWriteback();
    Exec(kIndexes);
    if (fts_) Exec(kFullText);
    Exec("COMMIT");
    for (sqlite3_stmt** statement : {&message_, &variant_}) {
      sqlite3_finalize(*statement);
      *statement = nullptr;
    }
    const int closed = sqlite3_close(db_);
    db_ = nullptr;
    if (closed != SQLITE_OK) Fail();
    const bool synced = ::fsync(fd_) == 0;
    const bool fd_closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !fd_closed || ::rename(temp_path_.c_str(), path_.c_str()) != 0) Fail();
    committed_ = true;
  }

 private:
  // "ﾌｧｲﾙ %s を作成できません" with OUT's name.
  [[noreturn]] void Fail() {
    throw FenrikError("\xCC\xA7\xB2\xD9 " + name_ +
                      " \x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1");
  }

  void Exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
  }

  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) Fail();
    return statement;
  }

  // The text stays valid until the statement is stepped.
  void Bind(sqlite3_stmt* statement, int column, std::string_view text) {
    if (sqlite3_bind_text64(statement, column, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK)
      Fail();
  }

  static void BindMessage(sqlite3_stmt* statement, int column, uint32_t index) {
    if (index == kNoMessage)
      sqlite3_bind_null(statement, column);
    else
      sqlite3_bind_int64(statement, column, static_cast<int64_t>(index) + 1);
  }

  void Step(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) Fail();
    sqlite3_reset(statement);
  }

  static std::string Cp932Text(std::string_view cp932) { return Cp932ToUtf8(cp932); }

  // Starts writing what SQLite has put in the file so far to disk, without
  // waiting for it (pages written again later are simply written again).
  void StartWriteback() {
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    unwritten_ = 0;
  }

  // The writing to disk is started after about this much of the rows' text
  // (every 8 MB, as the shared atomic writer does); a row's other fields
  // are counted as a guess of their size.
  static constexpr uint64_t kStartWriteback = 8 << 20;
  static constexpr uint64_t kRowBytes = 200;

  std::string path_, name_, temp_path_;
  bool fts_ = false;
  bool committed_ = false;
  int fd_ = -1;            // the temporary file
  uint64_t unwritten_ = 0;  // text inserted since the writing was last started
  sqlite3* db_ = nullptr;
  sqlite3_stmt* message_ = nullptr;
  sqlite3_stmt* variant_ = nullptr;
};

}  // namespace

std::unique_ptr<ExportWriter> NewSqliteWriter(const ExportTarget& target) {
  return std::make_unique<SqliteWriter>(target);
}

}  // namespace fenrik
