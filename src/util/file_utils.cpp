#include "util/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "logging/log_utils.h"
#include "platform/http/web_request.h"
#include "util/file_stream.h"
#include "util/md5.h"
#include "util/path_utils.h"
#include "util/string_utils.h"
#include "util/write_fault.h"

namespace hotshell {

namespace fs = std::filesystem;

namespace {

bool IsLocalFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::unique_ptr<MemoryStream> ReadLocal(const std::string& path) {
  std::unique_ptr<FileStream> file = FileStream::OpenRead(path);
  if (!file) return nullptr;
  auto stream = std::make_unique<MemoryStream>();
  stream->Reserve(static_cast<size_t>(file->Length()));
  FileUtils::InternalCopyTo(*file, *stream, std::max<int64_t>(file->Length(), 1));
  return stream;
}

[[noreturn]] void ThrowWriteError(const std::string& path, int error) {
  throw fs::filesystem_error("cannot write", path, std::error_code(error, std::generic_category()));
}

void WriteAll(int fd, const std::string& path, const char* p, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowWriteError(path, n < 0 ? errno : ENOSPC);
    p += n;
    size -= static_cast<size_t>(n);
  }
}

void FlushDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowWriteError(dir, errno);
  const int rc = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (rc != 0) ThrowWriteError(dir, error);
}

// Temporary files of earlier replaces of `name` that a killed process left behind; the file has
// just been replaced, so none of them is in use (the shell has one writer per file).
void RemoveStaleTemporaries(const fs::path& dir, const std::string& name) {
  const std::string prefix = "." + name + ".tmp-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.size() == prefix.size() + 6 && file.starts_with(prefix)) fs::remove(entry.path(), ec);
  }
}

}  // namespace

void FileUtils::ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability) {
  const fs::path target(path);
  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  PathUtils::DirectoryCreate(parent.string(), true);
  std::string temp = (parent / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  WriteFaults::Check(WriteStep::kCreate, path);
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) ThrowWriteError(path, errno);
  try {
    if (::fchmod(fd, 0644) != 0) ThrowWriteError(temp, errno);
    WriteFaults::Check(WriteStep::kWrite, path);
    WriteAll(fd, temp, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (durability == Durability::kFlushed) {
      WriteFaults::Check(WriteStep::kFlush, path);
      if (::fsync(fd) != 0) ThrowWriteError(temp, errno);
    }
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) ThrowWriteError(temp, errno);
    WriteFaults::Check(WriteStep::kRename, path);
    if (::rename(temp.c_str(), path.c_str()) != 0) ThrowWriteError(path, errno);
  } catch (const WriteFaultError& e) {
    // An injected kill leaves the temporary file behind, as a real one would.
    if (fd >= 0) ::close(fd);
    if (!e.IsKill()) ::unlink(temp.c_str());
    throw;
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (durability == Durability::kFlushed) {
    WriteFaults::Check(WriteStep::kFlushDirectory, path);
    FlushDirectory(parent.string());
  }
  RemoveStaleTemporaries(parent, target.filename().string());
}

namespace {

std::string Utf8Text(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return std::string(bytes);
}

}  // namespace

std::unique_ptr<MemoryStream> FileUtils::ReadFileByBytes(const std::string& name) {
  if (IsLocalFile(name)) {
    std::unique_ptr<MemoryStream> stream = ReadLocal(name);
    if (stream) stream->SetPosition(0);
    return stream;
  }
  http::WebResponse response = http::WebRequest::Get(name);
  if (!response.error.empty() || response.bytes.empty()) return nullptr;
  return std::make_unique<MemoryStream>(std::move(response.bytes));
}

std::unique_ptr<MemoryStream> FileUtils::ReadFileByBytesFromLocal(const std::string& fileFullPath) {
  if (!IsLocalFile(fileFullPath)) return nullptr;
  return ReadLocal(fileFullPath);
}

std::string FileUtils::ReadAllText(const std::string& path) {
  std::unique_ptr<MemoryStream> stream = ReadFileByBytes(path);
  if (!stream) return {};
  return Utf8Text(stream->view());
}

std::optional<XmlElement> FileUtils::ReadXMLFile(const std::string& name) {
  std::string text = ReadAllText(name);
  if (text.empty()) return std::nullopt;
  std::string error;
  std::optional<XmlElement> root = XmlElement::Parse(text, &error);
  if (!root) LogUtils::LogException(StringUtils::LinkText({name, " ", "XML error: ", error}));
  return root;
}

std::optional<XmlElement> FileUtils::ReadXMLFile(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  std::string text =
      Utf8Text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  std::string error;
  std::optional<XmlElement> root = XmlElement::Parse(text, &error);
  if (!root) LogUtils::LogException(StringUtils::LinkText({"XML error: ", error}));
  return root;
}

void FileUtils::InternalCopyTo(Stream& source, Stream& destination, int64_t bufferSize) {
  if (bufferSize > std::numeric_limits<int32_t>::max() || bufferSize < 0)
    throw std::overflow_error("buffer size out of range: " + std::to_string(bufferSize));
  std::vector<std::uint8_t> buffer(static_cast<size_t>(bufferSize));
  if (buffer.empty()) return;
  for (;;) {
    size_t n = source.Read(buffer.data(), buffer.size());
    if (n == 0) return;
    destination.Write(buffer.data(), n);
  }
}

std::optional<std::vector<std::string>> FileUtils::GetDirFileNames(const std::string& dirName) {
  if (!PathUtils::IsDirectory(dirName)) return std::nullopt;
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dirName)) {
    std::error_code ec;
    if (e.is_directory(ec)) continue;
    std::string name = e.path().filename().string();
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".meta") == 0) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void FileUtils::FileDelete(const std::string& fileName) {
  if (IsLocalFile(fileName)) fs::remove(fileName);
}

void FileUtils::WriteAllText(const std::string& path, std::string_view text) {
  ReplaceFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), Durability::kFlushed);
}

void FileUtils::WriteAllBytes(const std::string& path,
                              std::optional<std::span<const std::uint8_t>> bytes) {
  if (!bytes) return;
  ReplaceFile(path, *bytes, Durability::kFlushed);
}

std::string FileUtils::GenMd5Str(const std::string& path) {
  std::unique_ptr<FileStream> file = FileStream::OpenRead(path);
  if (!file) {
    throw fs::filesystem_error("cannot read", path,
                               std::error_code(ENOENT, std::generic_category()));
  }
  Md5 md5;
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (size_t n; (n = file->Read(buffer.data(), buffer.size())) > 0;) md5.Update(buffer.data(), n);
  return md5.FinalHex(HexCase::kUpper);
}

}  // namespace hotshell
