// FileUtils: whole-file reads and writes, XML files and file digests.
//
// A name that is no local file is read as a URL (file://, http://, https://) through the
// engine's blocking fetch; that is how packaged files are reached.
// Thread: every operation runs on the calling thread and holds no lock; a URL read blocks it.
// Writes replace a file atomically: the bytes go to a temporary file in the same directory
// (".<name>.tmp-XXXXXX"), which is flushed, renamed over the final name, and the directory is
// flushed. A crash, kill or full disk at any point leaves the old file or the new one, never a
// mix; a failed write removes its temporary file (WriteFaults injects such failures in tests),
// and the next successful replace of the same file removes those a killed process left.
// Failures: readers turn absence into null, "" or nothing; a malformed XML file is logged with
// LogUtils::LogException and read as nothing; the writers' and GenMd5Str's file errors
// (std::filesystem::filesystem_error / std::system_error) pass to the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/memory_stream.h"
#include "util/stream.h"
#include "util/xml_element.h"

namespace hotshell {

class FileUtils {
 public:
  // The whole local file, or the bytes fetched for a URL (null when nothing was received),
  // positioned at 0. Null when neither can be read.
  static std::unique_ptr<MemoryStream> ReadFileByBytes(const std::string& name);
  // The whole local file with the position left at its end; null when it cannot be opened.
  static std::unique_ptr<MemoryStream> ReadFileByBytesFromLocal(const std::string& fileFullPath);
  // The whole content as UTF-8 text (a byte-order mark skipped); "" when nothing can be read.
  static std::string ReadAllText(const std::string& path);
  // The root element; nothing for an empty or missing file (no log) or malformed XML (logged).
  static std::optional<XmlElement> ReadXMLFile(const std::string& name);
  static std::optional<XmlElement> ReadXMLFile(std::span<const std::uint8_t> bytes);
  // Copies through one buffer of `bufferSize` bytes until the source is drained. A size beyond
  // the 32-bit signed range throws std::overflow_error.
  static void InternalCopyTo(Stream& source, Stream& destination, int64_t bufferSize);
  // Names of the files directly inside, leaving out names ending in ".meta"; nothing when the
  // directory does not exist.
  static std::optional<std::vector<std::string>> GetDirFileNames(const std::string& dirName);
  static void FileDelete(const std::string& fileName);
  enum class Durability {
    kFlushed,    // file and directory flushed: the new content survives a power cut
    kUnflushed,  // atomic against a crash of the process only (frequently rewritten small files)
  };
  // Replaces the file at `path` atomically with `bytes` (parent directories created).
  static void ReplaceFile(const std::string& path, std::span<const std::uint8_t> bytes, Durability durability);
  // Replace the file (parent directories created) with UTF-8 text, no byte-order mark.
  static void WriteAllText(const std::string& path, std::string_view text);
  // Nothing at all for missing bytes; otherwise as WriteAllText.
  static void WriteAllBytes(const std::string& path,
                            std::optional<std::span<const std::uint8_t>> bytes);
  // MD5 of the whole file, 32 upper-case hexadecimal digits; a missing file throws.
  static std::string GenMd5Str(const std::string& path);
};

}  // namespace hotshell
