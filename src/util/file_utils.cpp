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

// Replaces the file at `path` with `size` bytes.
void WriteFile(const std::string& path, const void* data, size_t size) {
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) PathUtils::DirectoryCreate(parent.string(), true);
  FileUtils::FileDelete(path);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) ThrowWriteError(path, errno);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      ThrowWriteError(path, error);
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  if (::close(fd) != 0) ThrowWriteError(path, errno);
}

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
  WriteFile(path, text.data(), text.size());
}

void FileUtils::WriteAllBytes(const std::string& path,
                              std::optional<std::span<const std::uint8_t>> bytes) {
  if (!bytes) return;
  WriteFile(path, bytes->data(), bytes->size());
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
