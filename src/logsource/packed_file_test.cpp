#include "logsource/packed_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "testing/temporary_folder.h"
#include "testing/test_paths.h"
#include "testing/tool_output.h"

namespace fenrik {
namespace {

using testing_support::ReadWhole;
using testing_support::RunIn;
using testing_support::TemporaryFolder;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
std::string Sample(const char* name) { return ReadWhole(testing_support::SamplePath(name)); }
std::string Fixture(const char* name) { return testing_support::SourceDir() + "/src/logsource/testdata/" + name; }

// Every member of the packed file: its name and its bytes, in stored order.
std::vector<std::pair<std::string, std::string>> Members(PackedFile& file) {
  std::vector<std::pair<std::string, std::string>> members;
  PackedMember member;
  while (file.Next(member)) {
    EXPECT_EQ(member.index, members.size());
    std::string bytes;
    file.Read([&](std::string_view block) { bytes.append(block); });
    members.emplace_back(member.name, bytes);
  }
  return members;
}

// The message `read` ends with, or "" when it ends well.
template <typename Read>
std::string ErrorOf(Read&& read) {
  try {
    read();
  } catch (const FenrikError& error) {
    return error.message();
  }
  return {};
}

class PackedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = Sample("fsample1.log");
    b_ = Sample("froom3.log");
    folder_.Write("a.log", a_);
    folder_.Write("b.log", b_);
  }
  std::unique_ptr<PackedFile> Open(const std::string& name, const UnpackLimits& limits = {}) {
    return PackedFile::Open(folder_.Path(name), name, limits);
  }

  TemporaryFolder folder_;
  std::string a_, b_;
};

TEST_F(PackedFileTest, ReadsTheMembersOfEachFormatInStoredOrder) {
  struct Case {
    std::string command;  // makes `file` in the folder of a.log and b.log
    std::string file;
    std::string format;
    std::vector<std::string> names;  // in the order the tool stored them
    std::string logs;                // which log each is, a or b
  };
  const std::vector<Case> cases = {
      {"gzip -c a.log > a.log.gz", "a.log.gz", "gzip", {"a.log"}, "a"},
      // Without the name in the file, the member is named after it.
      {"gzip -n < b.log > saved.log.gz", "saved.log.gz", "gzip", {"saved.log"}, "b"},
      // Two gzip members one after the other are one log.
      {"gzip -c a.log > two.gz && gzip -c b.log >> two.gz", "two.gz", "gzip", {"a.log"}, "ab"},
      {"zip -q x.zip b.log a.log", "x.zip", "ZIP", {"b.log", "a.log"}, "ba"},
      // Folders are no members.
      {"mkdir -p logs && cp a.log logs/ && zip -q -r y.zip logs b.log", "y.zip", "ZIP", {"logs/a.log", "b.log"}, "ab"},
      {"tar cf x.tar b.log a.log", "x.tar", "tar", {"b.log", "a.log"}, "ba"},
      {"tar czf x.tgz b.log a.log", "x.tgz", "tar.gz", {"b.log", "a.log"}, "ba"},
      {"tar cjf x.tar.bz2 a.log b.log", "x.tar.bz2", "tar.bz2", {"a.log", "b.log"}, "ab"},
      {"7z a -bd x.7z b.log a.log", "x.7z", "7z", {"a.log", "b.log"}, "ab"},  // 7z sorts them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    RunIn(folder_.path(), c.command);
    const auto file = Open(c.file);
    ASSERT_TRUE(file);
    const auto members = Members(*file);
    EXPECT_EQ(file->format(), c.format);
    ASSERT_EQ(members.size(), c.names.size());
    std::string expected_bytes;
    for (char log : c.logs) expected_bytes += log == 'a' ? a_ : b_;
    std::string bytes;
    for (size_t k = 0; k < members.size(); ++k) {
      EXPECT_EQ(members[k].first, c.names[k]);
      bytes += members[k].second;
    }
    EXPECT_TRUE(bytes == expected_bytes);
  }
}

TEST_F(PackedFileTest, MemberNamesInCp932OrUtf8ComeOutInCp932) {
  // The source's literals are CP932: "ログ.log" is the name as Japanese
  // Windows tools stored it.
  const std::string cp932_name = "ログ.log";
  const std::string utf8_name = Utf8(u8"ログ.log");
  folder_.Write(cp932_name, a_);
  folder_.Write("u8/" + utf8_name, a_);
  struct Case {
    std::string command;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"zip -q cp932.zip \"" + cp932_name + "\"", "cp932.zip"},   // no UTF-8 flag: the bytes as they are
      {"tar cf cp932.tar \"" + cp932_name + "\"", "cp932.tar"},
      {"cd u8 && zip -q ../utf8.zip \"" + utf8_name + "\"", "utf8.zip"},
      {"cd u8 && LC_ALL=C.UTF-8 7z a -bd ../utf8.7z \"" + utf8_name + "\"", "utf8.7z"},  // UTF-16 in the file
      {"cd u8 && tar cf ../utf8.tar \"" + utf8_name + "\"", "utf8.tar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    RunIn(folder_.path(), c.command);
    const auto file = Open(c.file);
    ASSERT_TRUE(file);
    const auto members = Members(*file);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].first, cp932_name);
    EXPECT_TRUE(members[0].second == a_);
  }
  // An LZH archive as jlha makes it with CP932 names (header level 1).
  const auto lzh = PackedFile::Open(Fixture("cp932-names.lzh"), "cp932-names.lzh");
  ASSERT_TRUE(lzh);
  const auto members = Members(*lzh);
  EXPECT_EQ(lzh->format(), "LZH");
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].first, cp932_name);
  EXPECT_TRUE(members[0].second == a_.substr(0, 1000));
  EXPECT_EQ(members[1].first, "b.log");
  EXPECT_TRUE(members[1].second == b_.substr(0, 700));
}

TEST_F(PackedFileTest, DamageIsToldWithThePackedFileAndTheMember) {
  RunIn(folder_.path(), "zip -q x.zip a.log b.log && tar czf x.tgz a.log b.log && gzip -c a.log > a.log.gz");
  const std::string zip = folder_.Read("x.zip");
  const std::string tgz = folder_.Read("x.tgz");
  const std::string gz = folder_.Read("a.log.gz");
  const std::string lzh = ReadWhole(Fixture("cp932-names.lzh"));
  std::string flipped_gz = gz;
  flipped_gz[gz.size() / 2] = static_cast<char>(flipped_gz[gz.size() / 2] ^ 0x55);
  std::string flipped_length_gz = gz;
  flipped_length_gz[gz.size() - 2] = static_cast<char>(flipped_length_gz[gz.size() - 2] ^ 0x55);
  std::string flipped_tgz = tgz;
  flipped_tgz[tgz.size() * 3 / 4] = static_cast<char>(flipped_tgz[tgz.size() * 3 / 4] ^ 0x55);
  std::string flipped_lzh = lzh;
  flipped_lzh[200] = static_cast<char>(flipped_lzh[200] ^ 0x55);
  struct Case {
    std::string name;
    std::string bytes;
    std::string message_start;
  };
  const std::vector<Case> cases = {
      {"zip cut in its first member", zip.substr(0, zip.size() / 4), "x.zip/a.log: damaged packed file ("},
      {"tar.gz cut in its second member", tgz.substr(0, tgz.size() * 3 / 4), "x.tgz/b.log: damaged packed file ("},
      {"gzip with a changed byte", flipped_gz, "a.log.gz/a.log: damaged packed file ("},
      {"gzip with a changed length", flipped_length_gz, "a.log.gz/a.log: damaged packed file ("},
      // gzip's check covers the whole file: found at its end, the member unknown.
      {"tar.gz with a changed byte", flipped_tgz, "x.tgz: damaged packed file (gzip: incorrect data check)"},
      {"LZH with a changed byte", flipped_lzh, "cp932-names.lzh/ログ.log: damaged packed file ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_.Write("damaged", c.bytes);
    const std::string packed_name = c.message_start.substr(0, c.message_start.find('/'));
    const std::string message = ErrorOf([&] {
      const auto file = PackedFile::Open(path, packed_name);
      ASSERT_TRUE(file);
      Members(*file);
    });
    EXPECT_TRUE(message.starts_with(c.message_start)) << message;
    EXPECT_TRUE(message.ends_with(")")) << message;
  }
}

TEST_F(PackedFileTest, HeadersThatAreNoPackedFile) {
  // A CAB signature with no CAB after it: libarchive reads no format.
  EXPECT_FALSE(PackedFile::Open(folder_.Write("x.cab", "MSCF and no more of a cabinet"), "x.cab"));
  // A ZIP or gzip signature with a broken header: a damaged file.
  for (const auto& file : std::vector<std::pair<std::string, std::string>>{
           {"x.zip", "PK\x03\x04" + std::string(40, '\xFF')}, {"x.gz", "\x1F\x8B" "garbage, not deflate"}}) {
    const std::string message = ErrorOf([&] { PackedFile::Open(folder_.Write(file.first, file.second), file.first); });
    EXPECT_TRUE(message.starts_with(file.first + ": damaged packed file (")) << message;
  }
  // A file that cannot be opened.
  EXPECT_EQ(ErrorOf([&] { PackedFile::Open(folder_.Path("missing.zip"), "missing.zip"); }),
            "ﾌｧｲﾙ missing.zip は開けません");
}

TEST_F(PackedFileTest, MembersThatUnpackTooFarAreNotRead) {
  // 200 MB of one byte in 178 bytes of bzip2: stopped while it unpacks.
  const auto bomb = PackedFile::Open(Fixture("bomb.log.bz2"), "bomb.log.bz2");
  ASSERT_TRUE(bomb);
  PackedMember member;
  ASSERT_TRUE(bomb->Next(member));
  size_t read = 0;
  EXPECT_EQ(ErrorOf([&] { bomb->Read([&](std::string_view block) { read += block.size(); }); }),
            "bomb.log.bz2/bomb.log: unpacks to more than 1000 times its packed size; not read");
  EXPECT_LT(read, size_t{100} << 20);

  // A size limit: from the header when it gives the size (ZIP), else as the bytes come (gzip).
  RunIn(folder_.path(), "zip -q x.zip a.log && gzip -c a.log > a.log.gz");
  const UnpackLimits small{100000, 1000};
  for (const std::string name : {"x.zip", "a.log.gz"}) {
    SCOPED_TRACE(name);
    const auto file = Open(name, small);
    ASSERT_TRUE(file && file->Next(member));
    read = 0;
    EXPECT_EQ(ErrorOf([&] { file->Read([&](std::string_view block) { read += block.size(); }); }),
              name + "/a.log: unpacks to more than 100000 bytes; not read");
    EXPECT_LE(read, 100000u);
  }
  // Within the limits, the same member reads.
  const auto file = Open("x.zip");
  ASSERT_TRUE(file && file->Next(member));
  EXPECT_EQ(member.size, static_cast<int64_t>(a_.size()));
  EXPECT_EQ(ErrorOf([&] { file->Read([](std::string_view) {}); }), "");
}

TEST(PackedSignatureTest, TellsPackedFilesByTheirFirstBytes) {
  std::string tar(512, '\0');
  tar.replace(257, 6, std::string("ustar\0", 6));
  const std::vector<std::pair<std::string, bool>> cases = {
      {"\x1F\x8B\x08", true},          {"PK\x03\x04", true},  {"PK\x05\x06", true},
      {"7z\xBC\xAF\x27\x1C", true},    {"BZh91AY&SY", true},  {std::string("\xFD" "7zXZ\0", 6), true},
      {"BZh9 is how the log begins", false},
      {"Rar!\x1A\x07\x00", true},      {"MSCF", true},        {"!\xAE-lh5-", true},
      {"\x1E\\-lz4-", true},           {tar, true},           {"- FSAMPLE MES(10) -\r\n", false},
      {"PK", false},                   {"", false},           {"\x82\xA0-lhx-", false},
  };
  for (const auto& [bytes, packed] : cases) EXPECT_EQ(LooksPacked(bytes), packed) << ::testing::PrintToString(bytes);
}

}  // namespace
}  // namespace fenrik
