// UIVertex and VertexHelper: the vertex-and-triangle buffer that a graphic fills when its mesh
// is rebuilt. Positions are in the rect transform's local space with the pivot as origin.
// Attributes other than position, colour and uv0 stay zero unless a graphic sets them.
//
// Owner: the canvas update (one helper reused per rebuild). Thread: main thread.
// Failures: AddTriangle with an index outside the vertices added so far throws
// std::out_of_range, so a wrong mesh is caught where it is built, not when it is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/ui/color.h"
#include "platform/engine/ui/vector3.h"

namespace hotshell::engine {

struct UIVertex {
  Vector3 position;
  Vector3 normal;
  float tangent[4] = {0, 0, 0, 0};
  Color32 color;
  Vector2 uv0;
  Vector2 uv1;
  Vector2 uv2;
  Vector2 uv3;
};

class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(const Vector3& position, Color32 color, const Vector2& uv0);
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  void AddTriangle(int idx0, int idx1, int idx2);

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  UIVertex& vertex(int i) { return vertices_.at(static_cast<std::size_t>(i)); }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace hotshell::engine
