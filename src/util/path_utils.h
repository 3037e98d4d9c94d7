// PathUtils: the directories the shell uses, and joining, splitting and walking paths. The one
// place where storage paths are formed. Paths are joined with "/"; "\" is accepted in inputs.
//
// Directories (derived from engine::AppPaths on every read):
//   PersistentDataPath  writable per-app data;    TempPath = <persistent>/temp;
//   ArchivePath = <persistent>/archive;            HttpCachePath = <persistent>/HTTPCache;
//   StreamingAssetsWWWPath = packaged data + "/";  MethodLibraryPath = <that>RuntimeLibrary;
//   AssetsPath = the application's data directory.
//
// Thread: every operation runs on the calling thread and holds no lock.
// Failures: the platform's file errors (std::filesystem::filesystem_error) pass to the caller,
// except in GetFilesInDirectory (logged with LogUtils::LogException, the walk goes on) and
// DeleteFilesInDirectory (ignored).
#pragma once

#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hotshell {

// The "directory information" form of a directory argument.
struct DirectoryInfo {
  explicit DirectoryInfo(std::filesystem::path p) : path(std::move(p)) {}
  std::filesystem::path path;
};

class PathUtils {
 public:
  static constexpr std::string_view AssetsName = "Assets";
  static constexpr std::string_view StreamingAssetsName = "StreamingAssets";

  static std::string AssetsPath();
  static std::string PersistentDataPath();
  static std::string TempPath();
  static std::string ArchivePath();
  static std::string HttpCachePath();
  static std::string StreamingAssetsWWWPath();
  static std::string MethodLibraryPath();

  // Joins with single "/" separators: the first piece gets a trailing "/", each further piece
  // loses one leading "/", each middle piece loses one trailing "/" and gets one; the last piece
  // keeps its trailing "/". No pieces give "".
  static std::string CombinePath(std::initializer_list<std::string_view> paths);
  static std::string CombinePath(std::span<const std::string> paths);

  // The last path segment of `url` (with or without its last suffix); `url` itself when it has
  // no "/" or "\"; "" for "".
  static std::string GetFileNameFormURL(std::string_view url, bool needNameSuffix);

  static void DirectoryCreate(const std::string& dirName, bool recursive);
  static void DirectoryCreate(const DirectoryInfo& dir, bool recursive);
  // Removes the directory; read-only files too. Links inside are removed, never followed.
  // Without `recursive`, subdirectories make the removal fail.
  static void DirectoryDelete(const std::string& dirName, bool recursive);
  // Copies the files directly inside (not subdirectories), never overwriting: an existing
  // target file is an error.
  static void DirectoryCopy(const std::string& sourceDirName, const std::string& destDirName);
  // Moves the whole tree, subdirectories included, also onto another file system (copy, then
  // removal of the source). Into an existing destination the trees are merged; an existing
  // target file is an error and leaves the source in place.
  static void DirectoryMove(const std::string& sourceDirName, const std::string& destDirName);

  // Full paths of the files whose names match the wildcard pattern ("*" any run, "?" one
  // character; empty: every file), in name order, then those of the subdirectories.
  static std::vector<std::string> GetFilesInDirectory(const std::string& dirName,
                                                      std::string_view pattern, bool recursive);
  static std::vector<std::string> GetFilesInDirectory(const DirectoryInfo& dir,
                                                      std::string_view pattern, bool recursive);
  // GetFilesInDirectory per pattern, concatenated (a file matching two patterns comes twice).
  static std::vector<std::string> GetMultiFilesInDirectory(const std::string& dirName,
                                                           std::span<const std::string> patterns,
                                                           bool recursive);
  static std::vector<std::string> GetMultiFilesInDirectory(const DirectoryInfo& dir,
                                                           std::span<const std::string> patterns,
                                                           bool recursive);
  // Deletes matching files; a blank pattern deletes nothing.
  static void DeleteFilesInDirectory(const std::string& dirName, std::string_view pattern,
                                     bool recursive);
  static void DeleteFilesInDirectory(const DirectoryInfo& dir, std::string_view pattern,
                                     bool recursive);
  static bool IsDirectory(const std::string& path);
  // The relative path from the directory `fromPath` (or its parent, for a file) to `toPath`,
  // for example "../c/f.txt"; "" when either is empty.
  static std::string MakeRelativePath(const std::string& fromPath, const std::string& toPath);
};

}  // namespace hotshell
