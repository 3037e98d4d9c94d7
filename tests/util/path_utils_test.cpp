#include "util/path_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/app_paths.h"
#include "util/file_utils.h"
#include "util/path_utils_internal.h"
#include "support/temp_dir.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;
using testing::TempDir;

void Touch(const std::string& path, const std::string& content = "x") {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << content;
}

std::string Name(const std::string& path) { return fs::path(path).filename().string(); }

TEST(PathUtilsTest, CombinePathTable) {
  EXPECT_EQ(PathUtils::CombinePath({"a\\b", "c"}), "a/b/c");
  EXPECT_EQ(PathUtils::CombinePath({"/root", "/dir/", "f.txt"}), "/root/dir/f.txt");
  EXPECT_EQ(PathUtils::CombinePath({"base/", "x/"}), "base/x/");
  EXPECT_EQ(PathUtils::CombinePath({"only"}), "only/");
  EXPECT_EQ(PathUtils::CombinePath({}), "");
  EXPECT_EQ(PathUtils::CombinePath({"a", "", "b"}), "a//b");
  EXPECT_EQ(PathUtils::CombinePath({"a/", "//b//", "c"}), "a//b//c");  // one slash dropped per end
  EXPECT_EQ(PathUtils::CombinePath({"", "x"}), "/x");
  V pieces = {"p", "q", "r"};
  EXPECT_EQ(PathUtils::CombinePath(pieces), "p/q/r");
}

TEST(PathUtilsTest, GetFileNameFormURL) {
  EXPECT_EQ(PathUtils::GetFileNameFormURL("srv/a/b.bytes", true), "b.bytes");
  EXPECT_EQ(PathUtils::GetFileNameFormURL("srv/a/b.bytes", false), "b");
  EXPECT_EQ(PathUtils::GetFileNameFormURL("a/b.c.d", false), "b.c");
  EXPECT_EQ(PathUtils::GetFileNameFormURL("file.txt", false), "file.txt");
  EXPECT_EQ(PathUtils::GetFileNameFormURL("a\\b\\c.txt", true), "c.txt");
  EXPECT_EQ(PathUtils::GetFileNameFormURL("", true), "");
  EXPECT_EQ(PathUtils::GetFileNameFormURL("dir/", true), "");
}

TEST(PathUtilsTest, DirectoriesFollowTheEnginePaths) {
  engine::AppPaths::SetPersistentDataPath("/data/app");
  engine::AppPaths::SetStreamingAssetsPath("/pkg/StreamingAssets");
  engine::AppPaths::SetDataPath("/pkg");
  EXPECT_EQ(PathUtils::PersistentDataPath(), "/data/app");
  EXPECT_EQ(PathUtils::TempPath(), "/data/app/temp");
  EXPECT_EQ(PathUtils::ArchivePath(), "/data/app/archive");
  EXPECT_EQ(PathUtils::HttpCachePath(), "/data/app/HTTPCache");
  EXPECT_EQ(PathUtils::StreamingAssetsWWWPath(), "/pkg/StreamingAssets/");
  EXPECT_EQ(PathUtils::MethodLibraryPath(), "/pkg/StreamingAssets/RuntimeLibrary");
  EXPECT_EQ(PathUtils::AssetsPath(), "/pkg");
}

TEST(PathUtilsTest, DirectoryCreate) {
  TempDir tmp;
  std::string deep = tmp / "a/b/c";
  PathUtils::DirectoryCreate(deep, true);
  EXPECT_TRUE(PathUtils::IsDirectory(deep));
  PathUtils::DirectoryCreate(deep, true);  // exists: nothing happens
  EXPECT_THROW(PathUtils::DirectoryCreate(tmp / "x/y", false), fs::filesystem_error);
  PathUtils::DirectoryCreate(DirectoryInfo(tmp / "d1/d2/"), true);
  EXPECT_TRUE(PathUtils::IsDirectory(tmp / "d1/d2"));
}

TEST(PathUtilsTest, IsDirectory) {
  TempDir tmp;
  Touch(tmp / "f");
  EXPECT_TRUE(PathUtils::IsDirectory(tmp.path()));
  EXPECT_FALSE(PathUtils::IsDirectory(tmp / "f"));
  EXPECT_FALSE(PathUtils::IsDirectory(tmp / "missing"));
}

TEST(PathUtilsTest, DirectoryDeleteRemovesReadOnlyFiles) {
  // On Linux a read-only file can be unlinked as it is, so the tree being gone shows little: a
  // second hard link outside the tree keeps the file and shows the attribute change itself,
  // owner write added and every other permission bit kept.
  using P = fs::perms;
  struct Case {
    const char* path;
    P mode;
  };
  const Case cases[] = {
      {"ro.txt", P::owner_read | P::group_read},
      {"sub/ro2.txt", P::owner_read},
      {"sub/deeper/ro3.txt", P::owner_read | P::owner_exec | P::others_read},
      {"rw.txt", P::owner_read | P::owner_write | P::group_write},
  };
  TempDir tmp;
  std::string root = tmp / "r";
  for (const Case& c : cases) {
    Touch(root + "/" + c.path);
    fs::create_hard_link(root + "/" + c.path, tmp / Name(c.path));
    fs::permissions(root + "/" + c.path, c.mode);
  }
  PathUtils::DirectoryDelete(root, true);
  EXPECT_FALSE(fs::exists(root));
  for (const Case& c : cases) {
    const auto mode = [](P p) { return static_cast<unsigned>(p); };
    EXPECT_EQ(mode(fs::status(tmp / Name(c.path)).permissions()), mode(c.mode | P::owner_write)) << c.path;
  }
  PathUtils::DirectoryDelete(root, true);  // missing: nothing happens
}

TEST(PathUtilsTest, DirectoryDeleteRemovesLinksNotWhatTheyPointTo) {
  TempDir tmp;
  std::string root = tmp / "r";
  Touch(tmp / "outside/keep.txt");
  Touch(tmp / "outside-file.txt");
  fs::permissions(tmp / "outside-file.txt", fs::perms::owner_read);
  Touch(root + "/sub/f");
  fs::create_directory_symlink(tmp / "outside", root + "/sub/dir-link");
  fs::create_symlink(tmp / "outside-file.txt", root + "/file-link");
  fs::create_symlink(tmp / "nowhere", root + "/dangling");
  ASSERT_EQ(::mkfifo((root + "/fifo").c_str(), 0600), 0);
  PathUtils::DirectoryDelete(root, true);
  EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
  EXPECT_TRUE(fs::exists(tmp / "outside/keep.txt")) << "a linked directory's content is not the tree's";
  EXPECT_EQ(fs::status(tmp / "outside-file.txt").permissions() & fs::perms::owner_write, fs::perms::none)
      << "a linked file keeps its permissions";
}

TEST(PathUtilsTest, DirectoryDeleteWithoutRecursionFailsOnSubdirectories) {
  TempDir tmp;
  Touch(tmp / "r/f");
  Touch(tmp / "r/sub/g");
  EXPECT_THROW(PathUtils::DirectoryDelete(tmp / "r", false), fs::filesystem_error);
  EXPECT_TRUE(fs::exists(tmp / "r/sub/g"));
}

TEST(PathUtilsTest, DirectoryCopyCopiesOnlyTopFilesAndNeverOverwrites) {
  TempDir tmp;
  Touch(tmp / "s/a", "A");
  Touch(tmp / "s/sub/b", "B");
  PathUtils::DirectoryCopy(tmp / "s", tmp / "d/e");
  EXPECT_EQ(FileUtils::ReadAllText(tmp / "d/e/a"), "A");
  EXPECT_FALSE(fs::exists(tmp / "d/e/sub"));
  EXPECT_THROW(PathUtils::DirectoryCopy(tmp / "s", tmp / "d/e"), fs::filesystem_error);
  PathUtils::DirectoryCopy(tmp / "missing", tmp / "d2");  // no source: nothing happens
  EXPECT_FALSE(fs::exists(tmp / "d2"));
}

TEST(PathUtilsTest, DirectoryMoveMovesTheWholeTree) {
  TempDir tmp;
  Touch(tmp / "s/a", "A");
  Touch(tmp / "s/sub/deeper/b", "B");
  PathUtils::DirectoryMove(tmp / "s", tmp / "new/place");
  EXPECT_FALSE(fs::exists(tmp / "s"));
  EXPECT_EQ(FileUtils::ReadAllText(tmp / "new/place/a"), "A");
  EXPECT_EQ(FileUtils::ReadAllText(tmp / "new/place/sub/deeper/b"), "B");
}

TEST(PathUtilsTest, DirectoryMoveMergesIntoAnExistingDirectory) {
  TempDir tmp;
  Touch(tmp / "s/a", "A");
  Touch(tmp / "s/sub/b", "B");
  Touch(tmp / "d/keep", "K");
  PathUtils::DirectoryMove(tmp / "s", tmp / "d");
  EXPECT_FALSE(fs::exists(tmp / "s"));
  EXPECT_EQ(FileUtils::ReadAllText(tmp / "d/a"), "A");
  EXPECT_EQ(FileUtils::ReadAllText(tmp / "d/sub/b"), "B");
  EXPECT_EQ(FileUtils::ReadAllText(tmp / "d/keep"), "K");

  // A clash fails before anything of the source is removed.
  Touch(tmp / "s2/keep", "other");
  EXPECT_THROW(PathUtils::DirectoryMove(tmp / "s2", tmp / "d"), fs::filesystem_error);
  EXPECT_EQ(FileUtils::ReadAllText(tmp / "s2/keep"), "other");
  EXPECT_EQ(FileUtils::ReadAllText(tmp / "d/keep"), "K");
}

TEST(PathUtilsTest, DirectoryMoveAcrossFileSystems) {
  // /dev/shm is a tmpfs on Linux; the temporary directory usually is not.
  struct stat a {}, b {};
  TempDir tmp;
  if (stat("/dev/shm", &b) != 0 || stat(tmp.path().c_str(), &a) != 0 || a.st_dev == b.st_dev) {
    GTEST_SKIP() << "no second file system to move onto";
  }
  char pattern[] = "/dev/shm/hotshell-move-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string other = pattern;
  Touch(tmp / "s/a", "A");
  Touch(tmp / "s/sub/b", "B");
  PathUtils::DirectoryMove(tmp / "s", other + "/moved");
  EXPECT_FALSE(fs::exists(tmp / "s"));
  EXPECT_EQ(FileUtils::ReadAllText(other + "/moved/a"), "A");
  EXPECT_EQ(FileUtils::ReadAllText(other + "/moved/sub/b"), "B");
  fs::remove_all(other);
}

TEST(PathUtilsTest, GetFilesInDirectory) {
  TempDir tmp;
  Touch(tmp / "b.txt");
  Touch(tmp / "a.txt");
  Touch(tmp / "c.log");
  Touch(tmp / "sub/d.txt");
  std::vector<std::string> files = PathUtils::GetFilesInDirectory(tmp.path(), "*.txt", false);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], tmp / "a.txt");  // full paths, in name order
  EXPECT_EQ(files[1], tmp / "b.txt");
  files = PathUtils::GetFilesInDirectory(tmp.path(), "*.txt", true);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[2], tmp / "sub/d.txt");
  EXPECT_EQ(PathUtils::GetFilesInDirectory(tmp.path(), "", false).size(), 3u);
  EXPECT_EQ(PathUtils::GetFilesInDirectory(tmp.path(), "?.log", false), (V{tmp / "c.log"}));
  EXPECT_TRUE(PathUtils::GetFilesInDirectory(tmp / "missing", "", true).empty());

  V patterns = {"*.txt", "a*"};
  files = PathUtils::GetMultiFilesInDirectory(tmp.path(), patterns, false);
  EXPECT_EQ(files.size(), 3u);  // a.txt twice
  EXPECT_EQ(Name(files[2]), "a.txt");
}

TEST(PathUtilsTest, WildcardMatch) {
  using internal::WildcardMatch;
  EXPECT_TRUE(WildcardMatch("*", ""));
  EXPECT_TRUE(WildcardMatch("*.bytes", "m.bytes"));
  EXPECT_FALSE(WildcardMatch("*.bytes", "m.bytes.bak"));
  EXPECT_TRUE(WildcardMatch("a?c", "abc"));
  EXPECT_TRUE(WildcardMatch("a?c", "a\xC3\xA9" "c"));  // "?" is one character, not one byte
  EXPECT_FALSE(WildcardMatch("a?c", "ac"));
  EXPECT_TRUE(WildcardMatch("*a*b*", "xxaxxbxx"));
  EXPECT_FALSE(WildcardMatch("A*", "a"));
}

TEST(PathUtilsTest, DeleteFilesInDirectory) {
  TempDir tmp;
  Touch(tmp / "a.tmp");
  Touch(tmp / "b.keep");
  Touch(tmp / "sub/c.tmp");
  PathUtils::DeleteFilesInDirectory(tmp.path(), "  ", true);  // blank: nothing deleted
  EXPECT_TRUE(fs::exists(tmp / "a.tmp"));
  EXPECT_TRUE(fs::exists(tmp / "sub/c.tmp"));
  PathUtils::DeleteFilesInDirectory(tmp.path(), "*.tmp", false);
  EXPECT_FALSE(fs::exists(tmp / "a.tmp"));
  EXPECT_TRUE(fs::exists(tmp / "sub/c.tmp"));
  PathUtils::DeleteFilesInDirectory(tmp.path(), "*.tmp", true);
  EXPECT_FALSE(fs::exists(tmp / "sub/c.tmp"));
  EXPECT_TRUE(fs::exists(tmp / "b.keep"));
}

TEST(PathUtilsTest, MakeRelativePath) {
  TempDir tmp;
  std::string d = tmp / "d";
  fs::create_directories(d + "/a/b");
  Touch(d + "/a/c/f.txt");
  struct Case {
    std::string from, to, expected;
  };
  // The base is the directory of `from` with "/" appended; the target is `to` when it is an
  // existing directory (as written, a trailing "/" included), else what comes before its last "/".
  const Case cases[] = {
      {"/a/b", "/a/c/f.txt", "../c/f.txt"},
      {"/a/b", "/a/c", "../c"},
      {"/a/b", "/a/c/", "../c/"},
      {"/a/b", "/a/b/", ""},
      {"/a/b", "/a/b", "../b"},
      {"/a", "/a/c/f.txt", "c/f.txt"},
      {"/a/b/", "/a/c", "../c"},
      {"/a/b/missing.txt", "/a/c/f.txt", "../c/f.txt"},
      {"/a/c/f.txt", "/a/c/f.txt", "../c/f.txt"},
      {"/a/b", "/a/missing/", "../missing/"},
      {"/a/b", "/a/b/../c/", "../c/"},
      {"/a/b", "/a/c/.", "../c"},
      {"/a/b", "/a/c/..", "../../a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathUtils::MakeRelativePath(d + c.from, d + c.to), c.expected) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(PathUtils::MakeRelativePath("", d), "");
  EXPECT_EQ(PathUtils::MakeRelativePath(d, ""), "");
}

}  // namespace
}  // namespace hotshell
