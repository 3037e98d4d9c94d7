#include "util/json_formatter.h"

#include <stdexcept>

namespace hotshell {

void JsonFormatter::BuildIndents(int indents, std::string& output) {
  for (int i = 0; i < indents; ++i) output.append(Indent);
}

std::string JsonFormatter::PrettyPrint(std::string_view input) {
  bool inDoubleString = false;
  bool inSingleString = false;
  bool inVariableAssignment = false;
  char prevChar = '\0';
  int depth = 0;  // the stack of open brackets; only its depth is ever read
  auto InString = [&] { return inDoubleString || inSingleString; };

  std::string output;
  output.reserve(input.size() * 2);
  for (char ch : input) {
    switch (ch) {
      case '"':
        if (!inSingleString && prevChar != '\\') inDoubleString = !inDoubleString;
        output.push_back(ch);
        break;
      case '\'':
        if (!inDoubleString && prevChar != '\\') inSingleString = !inSingleString;
        output.push_back(ch);
        break;
      case ' ':
        if (InString()) output.push_back(ch);
        break;
      case ':':
        if (InString()) {
          output.push_back(ch);
        } else {
          inVariableAssignment = true;
          output.append(" : ");
        }
        break;
      case ',':
        output.push_back(ch);
        if (!InString()) {
          BuildIndents(depth, output);
          output.append(NewLine);
          BuildIndents(depth, output);
          inVariableAssignment = false;
        }
        break;
      case '{':
      case '[':
        if (InString()) {
          output.push_back(ch);
        } else {
          if (inVariableAssignment || depth > 0) {
            output.append(NewLine);
            BuildIndents(depth, output);
          }
          output.push_back(ch);
          ++depth;
          output.append(NewLine);
          BuildIndents(depth, output);
        }
        break;
      case '}':
      case ']':
        if (InString()) {
          output.push_back(ch);
        } else {
          output.append(NewLine);
          if (depth == 0) throw std::runtime_error("PrettyPrint: closing bracket without an open one");
          --depth;
          BuildIndents(depth, output);
          output.push_back(ch);
        }
        break;
      default:
        output.push_back(ch);
        break;
    }
    prevChar = ch;
  }
  return output;
}

}  // namespace hotshell
