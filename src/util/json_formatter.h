// JsonFormatter: re-indents JSON text for reading (four blanks per level, one member per line,
// " : " between name and value). Text inside quoted strings is kept as it is.
//
// Thread: safe from any thread; each call keeps its own scanning state.
// Failures: a closing bracket without an open one throws std::runtime_error.
#pragma once

#include <string>
#include <string_view>

namespace hotshell {

class JsonFormatter {
 public:
  static constexpr std::string_view NewLine = "\n";
  static constexpr std::string_view Indent = "    ";

  static std::string PrettyPrint(std::string_view input);
  // Appends Indent `indents` times.
  static void BuildIndents(int indents, std::string& output);
};

}  // namespace hotshell
