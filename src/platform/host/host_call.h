// HostCall: a shell-to-host message taken apart again:
//   "unity://method/<funName>?methodName==<module>[&&<key>==<value>...]"
// The desktop host answers by funName and tests read the pairs. Since keys and values are not
// escaped, a value containing "&&" or "==" splits differently than it was built; Parse keeps the
// text after the first "==" of a pair as its value. Thread: any (a plain value).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hotshell::host {

struct HostCall {
  std::string funName;
  std::string methodName;
  std::vector<std::pair<std::string, std::string>> args;

  // nullopt when `message` does not start with "unity://method/" or lacks "?methodName==".
  static std::optional<HostCall> Parse(const std::string& message);
};

}  // namespace hotshell::host
