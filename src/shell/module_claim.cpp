#include "shell/module_claim.h"

#include <string_view>

namespace hotshell {

std::string ModuleClaim::Canonical() const {
  std::string text = "hotshell module metadata 1\n";
  auto line = [&text](std::string_view key, const std::string& value) {
    text.append(key).append("=").append(value).append("\n");
  };
  line("name", name);
  line("client", client);
  line("version", version);
  line("sha256", sha256);
  line("size", size ? std::to_string(*size) : std::string());
  line("issued", std::to_string(issued));
  line("expires", std::to_string(expires));
  if (symbolsSha256) line("symbolsSha256", *symbolsSha256);
  return text;
}

}  // namespace hotshell
