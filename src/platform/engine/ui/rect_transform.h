// RectTransform: the rectangle layout of a UI object: size, pivot and anchors relative to the
// parent object's RectTransform.
//
// Model: a local scale and a rotation (degrees, counter-clockwise) about the pivot, which
// children follow; with scale 1 and rotation 0 (the defaults) positions simply add up:
//   parent size P (the parent's rect size; a root uses sizeDelta alone, and a screen-space canvas
//   drives its root to the screen);
//   size = sizeDelta + (anchorMax - anchorMin) * P;
//   rect = (-pivot * size, size), in local space with the pivot as origin;
//   the pivot sits at parentRect.min + lerp(anchorMin, anchorMax, pivot) * P + anchoredPosition
//   in the parent's local space, so re-parenting keeps these local values.
// World positions are canvas pixels: a screen-space canvas's origin is the bottom-left corner of
// the screen, y up.
//
// Owned by its SceneObject. Thread: main thread. Failures: none (degenerate sizes are allowed).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ui/rect.h"
#include "platform/engine/vector2.h"

namespace hotshell::engine {

class RectTransform : public Component {
 public:
  std::string TypeName() const override { return "RectTransform"; }

  Vector2 anchorMin() const { return anchor_min_; }
  Vector2 anchorMax() const { return anchor_max_; }
  Vector2 anchoredPosition() const { return anchored_position_; }
  Vector2 sizeDelta() const { return size_delta_; }
  Vector2 pivot() const { return pivot_; }
  void SetAnchorMin(Vector2 v) { anchor_min_ = v; }
  void SetAnchorMax(Vector2 v) { anchor_max_ = v; }
  void SetAnchoredPosition(Vector2 v) { anchored_position_ = v; }
  void SetSizeDelta(Vector2 v) { size_delta_ = v; }
  void SetPivot(Vector2 v) { pivot_ = v; }
  Vector2 localScale() const { return local_scale_; }
  void SetLocalScale(Vector2 v) { local_scale_ = v; }
  float rotation() const { return rotation_; }
  void SetRotation(float degrees) { rotation_ = degrees; }
  // A point of this rect's local space (pivot origin) in canvas pixels, and back. The inverse of
  // a zero scale maps everything to the pivot.
  Vector2 TransformPoint(Vector2 local) const;
  Vector2 InverseTransformPoint(Vector2 canvas) const;
  // Sets sizeDelta so that the rect has this size for the current parent.
  void SetSize(Vector2 size);

  // The parent object's RectTransform, or null for a root.
  RectTransform* parentRect() const;
  Vector2 size() const;
  // Local rectangle, pivot at the origin.
  Rect rect() const;
  // Position of the pivot in the parent's local space (pivot origin of the parent).
  Vector2 localPosition() const;
  void SetLocalPosition(Vector2 p);
  // Position of the pivot in canvas (screen) pixels.
  Vector2 position() const;
  // Moves the pivot to this canvas position.
  void SetPosition(Vector2 canvas);
  // The rect in canvas (screen) pixels (its bounding box when scaled or rotated).
  Rect worldRect() const;

 private:
  Vector2 anchor_min_{0.5f, 0.5f};
  Vector2 anchor_max_{0.5f, 0.5f};
  Vector2 anchored_position_{0, 0};
  Vector2 size_delta_{100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 local_scale_{1, 1};
  float rotation_ = 0;
  // The parent's RectTransform as of SceneObject::HierarchyVersion() == parent_version_.
  mutable RectTransform* parent_rect_ = nullptr;
  mutable uint64_t parent_version_ = 0;
};

// Point conversions between screen pixels and a RectTransform's local space. Screen-space
// canvases need no camera: `camera` is accepted for the engine's signature and ignored.
class Camera;
struct RectTransformUtility {
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen_point,
                                                 const Camera* camera, Vector2& local_point);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen_point,
                                           const Camera* camera = nullptr);
};

}  // namespace hotshell::engine
