#include "util/path_utils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "logging/log_utils.h"
#include "platform/engine/app_paths.h"
#include "util/path_utils_internal.h"
#include "util/string_utils_internal.h"

namespace hotshell {

namespace fs = std::filesystem;

namespace internal {

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Length of the UTF-8 character at `i` (1 for a stray byte).
  auto char_len = [&](size_t i) {
    size_t n = 1;
    while (i + n < name.size() && (static_cast<unsigned char>(name[i + n]) & 0xC0) == 0x80) ++n;
    return n;
  };
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += char_len(n);
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      mark += char_len(mark);
      n = mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace internal

namespace {

// Entries directly inside `dir` of one kind, sorted by name.
std::vector<fs::path> List(const fs::path& dir, bool directories) {
  std::vector<fs::path> out;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    std::error_code ec;
    bool is_dir = e.is_directory(ec);
    if (directories ? is_dir : (!is_dir && e.is_regular_file(ec))) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool DirExists(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

std::string JoinPieces(size_t count, auto piece) {
  if (count == 0) return {};
  std::string result = internal::ReplaceAll(piece(0), "\\", "/");
  if (result.empty() || result.back() != '/') result.push_back('/');
  for (size_t i = 1; i < count; ++i) {
    std::string p = internal::ReplaceAll(piece(i), "\\", "/");
    if (!p.empty() && p.front() == '/') p.erase(0, 1);
    if (i + 1 < count) {
      if (!p.empty() && p.back() == '/') p.pop_back();
      p.push_back('/');
    }
    result += p;
  }
  return result;
}

void CopyFilesInto(const fs::path& source, const fs::path& dest) {
  for (const fs::path& file : List(source, false)) {
    fs::copy_file(file, PathUtils::CombinePath({dest.string(), file.filename().string()}),
                  fs::copy_options::none);
  }
}

void CopyTree(const fs::path& source, const fs::path& dest) {
  PathUtils::DirectoryCopy(source.string(), dest.string());
  for (const fs::path& sub : List(source, true)) CopyTree(sub, dest / sub.filename());
}

}  // namespace

// ---- directories ------------------------------------------------------------------------------
std::string PathUtils::AssetsPath() { return engine::AppPaths::dataPath(); }
std::string PathUtils::PersistentDataPath() { return engine::AppPaths::persistentDataPath(); }
std::string PathUtils::TempPath() { return CombinePath({PersistentDataPath(), "temp"}); }
std::string PathUtils::ArchivePath() { return CombinePath({PersistentDataPath(), "archive"}); }
std::string PathUtils::HttpCachePath() { return CombinePath({PersistentDataPath(), "HTTPCache"}); }
std::string PathUtils::StreamingAssetsWWWPath() {
  return engine::AppPaths::streamingAssetsPath() + "/";
}
std::string PathUtils::MethodLibraryPath() {
  return CombinePath({StreamingAssetsWWWPath(), "RuntimeLibrary"});
}

// ---- joining and splitting --------------------------------------------------------------------
std::string PathUtils::CombinePath(std::initializer_list<std::string_view> paths) {
  return JoinPieces(paths.size(), [&](size_t i) { return paths.begin()[i]; });
}

std::string PathUtils::CombinePath(std::span<const std::string> paths) {
  return JoinPieces(paths.size(), [&](size_t i) { return std::string_view(paths[i]); });
}

std::string PathUtils::GetFileNameFormURL(std::string_view url, bool needNameSuffix) {
  if (url.empty()) return {};
  size_t slash = url.find_last_of("/\\");
  if (slash == std::string_view::npos) return std::string(url);
  std::string_view name = url.substr(slash + 1);
  if (needNameSuffix) return std::string(name);
  size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// ---- create, delete, copy, move ---------------------------------------------------------------
void PathUtils::DirectoryCreate(const std::string& dirName, bool recursive) {
  if (!DirExists(dirName)) DirectoryCreate(DirectoryInfo(dirName), recursive);
}

void PathUtils::DirectoryCreate(const DirectoryInfo& dir, bool recursive) {
  if (DirExists(dir.path)) return;
  fs::path parent = dir.path.lexically_normal().parent_path();
  if (dir.path.lexically_normal().filename().empty()) parent = parent.parent_path();  // "a/b/"
  if (recursive && !parent.empty() && !DirExists(parent)) DirectoryCreate(DirectoryInfo(parent), true);
  std::error_code ec;
  if (!fs::create_directory(dir.path, ec) && ec) {
    if (DirExists(dir.path)) return;  // made by someone else meanwhile
    throw fs::filesystem_error("cannot create directory", dir.path, ec);
  }
}

void PathUtils::DirectoryDelete(const std::string& dirName, bool recursive) {
  fs::path dir(dirName);
  if (!DirExists(dir)) return;
  // Entries are taken as they are, links not followed: only real directories are subdirectories,
  // and every other entry (a link, even to a directory, a pipe ...) is removed itself, so nothing
  // outside the tree is changed or deleted and no entry is left to block the removal.
  std::vector<fs::path> subs, files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    (fs::is_directory(e.symlink_status()) ? subs : files).push_back(e.path());
  }
  std::sort(subs.begin(), subs.end());
  std::sort(files.begin(), files.end());
  if (recursive) {
    for (const fs::path& sub : subs) DirectoryDelete(sub.string(), true);
  }
  for (const fs::path& file : files) {
    fs::file_status status = fs::symlink_status(file);
    if (fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
      fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);  // clear read-only
    }
    fs::remove(file);
  }
  if (::rmdir(dir.c_str()) != 0) {
    std::error_code error(errno, std::generic_category());
    throw fs::filesystem_error("cannot remove directory", dir, error);
  }
}

void PathUtils::DirectoryCopy(const std::string& sourceDirName, const std::string& destDirName) {
  if (!DirExists(sourceDirName)) return;
  DirectoryCreate(destDirName, true);
  CopyFilesInto(sourceDirName, destDirName);
}

void PathUtils::DirectoryMove(const std::string& sourceDirName, const std::string& destDirName) {
  if (!DirExists(sourceDirName)) return;
  std::error_code ec;
  if (!fs::exists(destDirName, ec)) {
    fs::path parent = fs::path(destDirName).lexically_normal().parent_path();
    if (!parent.empty()) DirectoryCreate(parent.string(), true);
    fs::rename(sourceDirName, destDirName, ec);
    if (!ec) return;
    if (ec != std::errc::cross_device_link) throw fs::filesystem_error("cannot move", sourceDirName, destDirName, ec);
  }
  // Another file system, or a merge into an existing directory: copy everything, then remove.
  CopyTree(sourceDirName, destDirName);
  DirectoryDelete(sourceDirName, true);
}

// ---- walking ----------------------------------------------------------------------------------
std::vector<std::string> PathUtils::GetFilesInDirectory(const std::string& dirName,
                                                        std::string_view pattern, bool recursive) {
  return GetFilesInDirectory(DirectoryInfo(dirName), pattern, recursive);
}

std::vector<std::string> PathUtils::GetFilesInDirectory(const DirectoryInfo& dir,
                                                        std::string_view pattern, bool recursive) {
  std::vector<std::string> files;
  if (!DirExists(dir.path)) return files;
  fs::path base = fs::absolute(dir.path).lexically_normal();
  try {
    for (const fs::path& file : List(base, false)) {
      std::string name = file.filename().string();
      if (pattern.empty() || internal::WildcardMatch(pattern, name)) files.push_back(file.string());
    }
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
  }
  if (recursive) {
    std::vector<fs::path> subs;
    try {
      subs = List(base, true);
    } catch (const std::exception& e) {
      LogUtils::LogException(e);
    }
    for (const fs::path& sub : subs) {
      std::vector<std::string> more = GetFilesInDirectory(DirectoryInfo(sub), pattern, true);
      files.insert(files.end(), more.begin(), more.end());
    }
  }
  return files;
}

std::vector<std::string> PathUtils::GetMultiFilesInDirectory(const std::string& dirName,
                                                             std::span<const std::string> patterns,
                                                             bool recursive) {
  return GetMultiFilesInDirectory(DirectoryInfo(dirName), patterns, recursive);
}

std::vector<std::string> PathUtils::GetMultiFilesInDirectory(const DirectoryInfo& dir,
                                                             std::span<const std::string> patterns,
                                                             bool recursive) {
  std::vector<std::string> files;
  for (const std::string& pattern : patterns) {
    std::vector<std::string> more = GetFilesInDirectory(dir, pattern, recursive);
    files.insert(files.end(), more.begin(), more.end());
  }
  return files;
}

void PathUtils::DeleteFilesInDirectory(const std::string& dirName, std::string_view pattern,
                                       bool recursive) {
  DeleteFilesInDirectory(DirectoryInfo(dirName), pattern, recursive);
}

void PathUtils::DeleteFilesInDirectory(const DirectoryInfo& dir, std::string_view pattern,
                                       bool recursive) {
  if (!DirExists(dir.path)) return;
  if (internal::TrimBlanks(pattern).empty()) return;
  try {
    for (const fs::path& file : List(dir.path, false)) {
      if (internal::WildcardMatch(pattern, file.filename().string())) fs::remove(file);
    }
  } catch (const std::exception&) {
    // A failure stops the deleting in this directory, silently.
  }
  if (recursive) {
    std::vector<fs::path> subs;
    try {
      subs = List(dir.path, true);
    } catch (const std::exception&) {
    }
    for (const fs::path& sub : subs) DeleteFilesInDirectory(DirectoryInfo(sub), pattern, true);
  }
}

bool PathUtils::IsDirectory(const std::string& path) { return DirExists(path); }

// ---- relative paths ---------------------------------------------------------------------------
namespace {

// The relative reference from the directory `base` (ending in "/") to `target`, computed as for
// URIs: the common leading part up to its last "/" is dropped, each "/" left in the base gives
// one "..".
std::string PathDifference(const std::string& base, const std::string& target) {
  size_t i = 0;
  size_t last_slash = std::string::npos;
  for (; i < base.size() && i < target.size(); ++i) {
    if (base[i] != target[i]) break;
    if (base[i] == '/') last_slash = i;
  }
  if (i == 0) return target;
  if (i == base.size() && i == target.size()) return {};
  std::string rel;
  for (; i < base.size(); ++i)
    if (base[i] == '/') rel += "../";
  size_t from = last_slash == std::string::npos ? 0 : last_slash + 1;
  if (rel.empty() && from == target.size()) return "./";
  return rel + target.substr(from);
}

}  // namespace

std::string PathUtils::MakeRelativePath(const std::string& fromPath, const std::string& toPath) {
  if (fromPath.empty() || toPath.empty()) return {};
  // The absolute form of `p` when it is an existing directory, else everything before its last
  // "/". A trailing "/" of the input is kept (an existing "c/" stays "c/", a missing "x/" gives
  // "x"), so that a target given as a directory keeps its "/" in the result.
  auto directory_of = [](const std::string& p) {
    std::string abs = fs::absolute(p).lexically_normal().string();
    while (abs.size() > 1 && abs.back() == '/') abs.pop_back();
    if (abs.size() > 1 && p.back() == '/') abs.push_back('/');
    if (DirExists(abs)) return abs;
    const size_t slash = abs.find_last_of('/');
    return slash == 0 ? std::string("/") : abs.substr(0, slash);
  };
  std::string base = directory_of(fromPath);
  if (base.empty() || base.back() != '/') base.push_back('/');
  std::string target = directory_of(toPath);
  std::string result = PathDifference(base, target);
  if (IsDirectory(toPath)) return result;
  return CombinePath({result, fs::path(toPath).filename().string()});
}

}  // namespace hotshell
