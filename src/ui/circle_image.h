// CircleImage: a filled disc (a fan) or a ring, swept over fillPercent of a full turn in
// `segements` steps, counter-clockwise from +x. The outer radius is pivot.x * width and the inner
// one that minus `thickness`; the sprite is spread over the rect, centred on the pivot.
// Its hit test uses the drawn shape: with a sprite, a point hits when a ray toward +x crosses the
// rim and inner-ring polygons of the last mesh an odd number of times; with no sprite every
// point in the rect hits.
//
// Fields are public (scene data and scripts write them); FillPercent marks the graphic dirty at
// once, and a change to any other shape field is picked up on the next frame.
//
// Owned by its SceneObject. Thread: main thread. Failures: none.
#pragma once

#include <vector>

#include "platform/engine/ui/canvas_raycast_filter.h"
#include "platform/engine/ui/vector3.h"
#include "ui/base_image.h"

namespace hotshell {

class CircleImage : public BaseImage, public engine::CanvasRaycastFilter {
 public:
  std::string TypeName() const override { return "CircleImage"; }

  float fillPercent = 1;
  bool fill = true;
  float thickness = 5;
  int segements = 20;
  std::vector<engine::Vector3> innerVertices;
  std::vector<engine::Vector3> outterVertices;

  float FillPercent() const { return fillPercent; }
  void SetFillPercent(float value);

  // Clamps a ring's thickness to [0, width / 2] (and picks up changed fields).
  void Update() override;
  bool IsRaycastLocationValid(engine::Vector2 screen_point,
                              const engine::Camera* event_camera) const override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  struct Shape {
    float fillPercent = -1, thickness = -1;
    bool fill = true;
    int segements = -1;
    bool operator==(const Shape&) const = default;
  };
  Shape Current() const { return {fillPercent, thickness, fill, segements}; }
  Shape built_;
};

}  // namespace hotshell
