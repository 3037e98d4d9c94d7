// BundleChunk: a keyed block of bundle bytes handed around by script code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hotshell {

// Plain record; the shell gives it no behaviour. Both members are missing after construction.
struct BundleChunk {
  std::optional<std::string> m_Key;
  std::optional<std::vector<std::uint8_t>> m_Data;
};

}  // namespace hotshell
