// Layer: engine layer numbers and sorting-layer names offered to script code.
#pragma once

#include <cstdint>
#include <string_view>

namespace hotshell {

class Layer {
 public:
  static constexpr int32_t Camera = -10;
  static constexpr int32_t Default = 0;
  static constexpr int32_t UI = 5;
  static constexpr std::string_view sortingLayerDefaultName = "Default";
  static constexpr std::string_view sortingLayerUIName = "UI";
};

}  // namespace hotshell
