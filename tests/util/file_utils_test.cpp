#include "util/file_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "logging/log_utils.h"
#include "support/temp_dir.h"
#include "util/write_fault.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

class LogCapture {
 public:
  LogCapture() {
    LogUtils::SetAddLogInConsoleDelegate([this](const ConsoleLogData& d) { entries.push_back(d); });
  }
  ~LogCapture() { LogUtils::SetAddLogInConsoleDelegate(nullptr); }
  std::vector<ConsoleLogData> entries;
};

void Write(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

TEST(FileUtilsTest, ReadFileByBytesLocal) {
  TempDir tmp;
  Write(tmp / "f.bin", std::string("ab\0cd", 5));
  auto stream = FileUtils::ReadFileByBytes(tmp / "f.bin");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->Position(), 0u);
  EXPECT_EQ(stream->view(), std::string_view("ab\0cd", 5));

  auto local = FileUtils::ReadFileByBytesFromLocal(tmp / "f.bin");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->Position(), 5u);  // left at the end
  EXPECT_EQ(local->Length(), 5u);
  EXPECT_EQ(FileUtils::ReadFileByBytesFromLocal(tmp / "missing"), nullptr);
}

TEST(FileUtilsTest, ReadFileByBytesThroughAFileUrl) {
  TempDir tmp;
  Write(tmp / "packaged.txt", "inside");
  auto stream = FileUtils::ReadFileByBytes("file://" + (tmp / "packaged.txt"));
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->view(), "inside");
  EXPECT_EQ(stream->Position(), 0u);
  // An empty fetched file counts as nothing received.
  Write(tmp / "empty.txt", "");
  EXPECT_EQ(FileUtils::ReadFileByBytes("file://" + (tmp / "empty.txt")), nullptr);
}

TEST(FileUtilsTest, ReadAllText) {
  TempDir tmp;
  Write(tmp / "bom.txt", "\xEF\xBB\xBFhello");
  EXPECT_EQ(FileUtils::ReadAllText(tmp / "bom.txt"), "hello");
  // Neither a local file nor a reachable URL.
  EXPECT_EQ(FileUtils::ReadAllText(tmp / "missing.txt"), "");
  EXPECT_EQ(FileUtils::ReadAllText("file://" + (tmp / "missing.txt")), "");
  EXPECT_EQ(FileUtils::ReadAllText("gopher://nowhere/x"), "");
}

TEST(FileUtilsTest, ReadXMLFile) {
  TempDir tmp;
  Write(tmp / "ok.xml",
        "<root><methods><m name=\"a&amp;b\" version=\"1\"/><n/></methods><methods/></root>");
  auto root = FileUtils::ReadXMLFile(tmp / "ok.xml");
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->Tag(), "root");
  auto methods = root->FirstChild("methods");
  ASSERT_TRUE(methods.has_value());
  auto children = methods->Children();
  ASSERT_TRUE(children.has_value());
  ASSERT_EQ(children->size(), 2u);
  EXPECT_EQ((*children)[0].Attribute("name"), "a&b");  // entity resolved
  EXPECT_EQ((*children)[0].Attribute("other"), std::nullopt);
  EXPECT_FALSE((*children)[1].Children().has_value());
  EXPECT_FALSE(root->FirstChild("nothing").has_value());
}

TEST(FileUtilsTest, ReadXMLFileOfEmptyAndMalformedFiles) {
  TempDir tmp;
  LogCapture log;
  Write(tmp / "empty.xml", "");
  EXPECT_FALSE(FileUtils::ReadXMLFile(tmp / "empty.xml").has_value());
  EXPECT_TRUE(log.entries.empty());
  Write(tmp / "bad.xml", "<root><open></root>");
  EXPECT_FALSE(FileUtils::ReadXMLFile(tmp / "bad.xml").has_value());
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].type, engine::LogType::Exception);
  EXPECT_NE(log.entries[0].log.find(tmp / "bad.xml"), std::string::npos);
  Write(tmp / "two.xml", "<a/><b/>");
  EXPECT_FALSE(FileUtils::ReadXMLFile(tmp / "two.xml").has_value());
  EXPECT_EQ(log.entries.size(), 2u);
}

TEST(FileUtilsTest, ReadXMLFileFromBytes) {
  LogCapture log;
  std::string text = "<r a='1'/>";
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  auto root = FileUtils::ReadXMLFile(bytes);
  ASSERT_TRUE(root.has_value());
  EXPECT_EQ(root->Attribute("a"), "1");
  EXPECT_FALSE(FileUtils::ReadXMLFile(std::span<const std::uint8_t>()).has_value());
  EXPECT_TRUE(log.entries.empty());
  std::string bad = "<r";
  EXPECT_FALSE(FileUtils::ReadXMLFile(std::vector<std::uint8_t>(bad.begin(), bad.end())).has_value());
  EXPECT_EQ(log.entries.size(), 1u);
}

TEST(FileUtilsTest, InternalCopyTo) {
  std::string text(10000, 'z');
  MemoryStream source(std::vector<std::uint8_t>(text.begin(), text.end()));
  MemoryStream dest;
  FileUtils::InternalCopyTo(source, dest, 333);
  EXPECT_EQ(dest.view(), text);
  EXPECT_THROW(FileUtils::InternalCopyTo(source, dest, 1LL << 31), std::overflow_error);
}

TEST(FileUtilsTest, GetDirFileNames) {
  TempDir tmp;
  Write(tmp / "x.meta", "");
  Write(tmp / "x.meta.txt", "");
  Write(tmp / "y", "");
  fs::create_directory(tmp / "sub");
  auto names = FileUtils::GetDirFileNames(tmp.path());
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(*names, (std::vector<std::string>{"x.meta.txt", "y"}));
  EXPECT_FALSE(FileUtils::GetDirFileNames(tmp / "missing").has_value());
}

TEST(FileUtilsTest, WritersReplaceFilesAndCreateParents) {
  TempDir tmp;
  std::string path = tmp / "deep/er/f.txt";
  FileUtils::WriteAllText(path, "first, longer");
  FileUtils::WriteAllText(path, "second");
  EXPECT_EQ(FileUtils::ReadAllText(path), "second");
  std::vector<std::uint8_t> bytes = {1, 2, 3};
  FileUtils::WriteAllBytes(tmp / "b/bytes.bin", bytes);
  EXPECT_EQ(FileUtils::ReadFileByBytes(tmp / "b/bytes.bin")->bytes(), bytes);
  FileUtils::FileDelete(tmp / "b/bytes.bin");
  EXPECT_FALSE(fs::exists(tmp / "b/bytes.bin"));
  FileUtils::FileDelete(tmp / "b/bytes.bin");  // missing: nothing happens
}

// A write that fails or is stopped at any step leaves the old content or the new one, never a
// mix, and a failure (unlike a kill) leaves no temporary file behind.
TEST(FileUtilsTest, AFailedOrStoppedWriteLeavesTheOldOrTheNewFile) {
  struct Case {
    WriteStep step;
    WriteFault fault;
    const char* content;  // what the file holds afterwards
    bool temporaryLeft;
  } cases[] = {
      {WriteStep::kCreate, WriteFault::kNoSpace, "old", false},
      {WriteStep::kWrite, WriteFault::kNoSpace, "old", false},
      {WriteStep::kFlush, WriteFault::kNoSpace, "old", false},
      {WriteStep::kRename, WriteFault::kNoSpace, "old", false},
      {WriteStep::kFlushDirectory, WriteFault::kNoSpace, "new, longer", false},
      {WriteStep::kCreate, WriteFault::kKill, "old", false},
      {WriteStep::kWrite, WriteFault::kKill, "old", true},
      {WriteStep::kFlush, WriteFault::kKill, "old", true},
      {WriteStep::kRename, WriteFault::kKill, "old", true},
      {WriteStep::kFlushDirectory, WriteFault::kKill, "new, longer", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ToString(c.step)) + (c.fault == WriteFault::kKill ? " kill" : " no space"));
    TempDir tmp;
    const std::string path = tmp / "dir/f.xml";
    FileUtils::WriteAllText(path, "old");
    WriteFaults::SetHookForTesting([&](WriteStep step, const std::string& p) {
      return step == c.step && p == path ? c.fault : WriteFault::kNone;
    });
    EXPECT_THROW(FileUtils::WriteAllText(path, "new, longer"), fs::filesystem_error);
    WriteFaults::SetHookForTesting(nullptr);
    EXPECT_EQ(FileUtils::ReadAllText(path), c.content);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp / "dir")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names.size(), c.temporaryLeft ? 2u : 1u) << ::testing::PrintToString(names);
    // The next write of the same file clears what the stopped one left; other files stay.
    FileUtils::WriteAllText(tmp / "dir/other.xml", "other");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "dir"), {}), c.temporaryLeft ? 3 : 2);
    FileUtils::WriteAllText(path, "again");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "dir"), {}), 2);
    EXPECT_EQ(FileUtils::ReadAllText(path), "again");
  }
}

TEST(FileUtilsTest, ReplaceFileCreatesAndReplacesWithoutFlushingToo) {
  TempDir tmp;
  const std::string path = tmp / "len";
  for (const char* text : {"12345", "7", ""}) {
    FileUtils::ReplaceFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text), std::strlen(text)),
                           FileUtils::Durability::kUnflushed);
    EXPECT_EQ(FileUtils::ReadAllText(path), text);
  }
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(FileUtilsTest, WriteAllBytesOfNothingTouchesNothing) {
  TempDir tmp;
  FileUtils::WriteAllBytes(tmp / "new/dir/f", std::nullopt);
  EXPECT_FALSE(fs::exists(tmp / "new"));
  Write(tmp / "keep", "kept");
  FileUtils::WriteAllBytes(tmp / "keep", std::nullopt);
  EXPECT_EQ(FileUtils::ReadAllText(tmp / "keep"), "kept");
}

TEST(FileUtilsTest, GenMd5Str) {
  TempDir tmp;
  Write(tmp / "abc", "abc");
  EXPECT_EQ(FileUtils::GenMd5Str(tmp / "abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_THROW(FileUtils::GenMd5Str(tmp / "missing"), fs::filesystem_error);
}

}  // namespace
}  // namespace hotshell
