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
// Derived values (size, local position, the local-to-canvas transform and its inverse) are
// cached: a setter that changes a value marks the rect and every rect below it dirty, and a
// change of the hierarchy (parent, objects, components, active flags) outdates every cache, so
// a frame that moves nothing computes nothing again, however often hit tests ask.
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
  void SetAnchorMin(Vector2 v) { Assign(anchor_min_, v); }
  void SetAnchorMax(Vector2 v) { Assign(anchor_max_, v); }
  void SetAnchoredPosition(Vector2 v) { Assign(anchored_position_, v); }
  void SetSizeDelta(Vector2 v) { Assign(size_delta_, v); }
  void SetPivot(Vector2 v) { Assign(pivot_, v); }
  Vector2 localScale() const { return local_scale_; }
  void SetLocalScale(Vector2 v) { Assign(local_scale_, v); }
  float rotation() const { return rotation_; }
  void SetRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    MarkDirty();
  }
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
  // A 2D affine map: (x, y) -> (a x + c y + tx, b x + d y + ty).
  struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after `inner`: p -> this(inner(p)).
    Affine After(const Affine& inner) const;
  };
  struct Derived {
    Vector2 size;
    Rect rect;  // (-pivot * size, size)
    Vector2 local_position;
    Affine to_canvas;    // local space -> canvas pixels
    Affine from_canvas;  // canvas pixels -> local space (a zero scale maps to the pivot)
    bool plain = true;   // scale 1 and rotation 0 here and in every parent
  };
  void Assign(Vector2& field, Vector2 v) {
    if (field == v) return;
    field = v;
    MarkDirty();
  }
  // Outdates the cache of this rect and of every rect below it.
  void MarkDirty();
  const Derived& derived() const;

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
  // Valid while derived_valid_ and derived_version_ == SceneObject::HierarchyVersion(). A rect
  // becomes valid only after its parents, so a dirty rect has only dirty rects below it.
  mutable Derived derived_;
  mutable bool derived_valid_ = false;
  mutable uint64_t derived_version_ = 0;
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
