// CanvasRaycastFilter: implemented by a component that narrows a graphic's hit area (a shaped
// image). The event system asks every filter on the graphic's object whether a screen point may
// hit. Main thread.
#pragma once

#include "platform/engine/vector2.h"

namespace hotshell::engine {

class Camera;

class CanvasRaycastFilter {
 public:
  virtual ~CanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vector2 screen_point, const Camera* event_camera) const = 0;
};

}  // namespace hotshell::engine
