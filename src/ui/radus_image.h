// RadusImage: a three-axis radar triangle. Corner k sits on its axis (90, 210 and 330 degrees)
// at firstPercent / secondePercent / thirdPercent of the radius, the radius being half the
// rect's width; all three vertices sample the centre of the sprite's UV rectangle.
//
// The fractions are public fields (scene data and script bindings write them directly); the
// mesh is rebuilt on the frame after any of them changes.
//
// Owned by its SceneObject. Thread: main thread. Failures: none.
#pragma once

#include "ui/base_image.h"

namespace hotshell {

class RadusImage : public BaseImage {
 public:
  std::string TypeName() const override { return "RadusImage"; }

  float firstPercent = 1;
  float secondePercent = 1;
  float thirdPercent = 1;

  // Marks the mesh dirty when a fraction changed since the last build.
  void Update() override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  float built_[3] = {-1, -1, -1};
};

}  // namespace hotshell
