#include "platform/engine/ui/vertex_helper.h"

#include <stdexcept>
#include <string>

namespace hotshell::engine {

void VertexHelper::AddVert(const Vector3& position, Color32 color, const Vector2& uv0) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
  const int n = currentVertCount();
  for (int i : {idx0, idx1, idx2}) {
    if (i < 0 || i >= n) {
      throw std::out_of_range("VertexHelper::AddTriangle: index " + std::to_string(i) +
                              " with " + std::to_string(n) + " vertices");
    }
  }
  indices_.push_back(idx0);
  indices_.push_back(idx1);
  indices_.push_back(idx2);
}

}  // namespace hotshell::engine
