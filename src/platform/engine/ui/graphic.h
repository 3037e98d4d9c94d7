// Graphic: the base of every drawn UI element. It owns the mesh built for it (vertex helper,
// local space, pivot at the origin), rebuilt by its canvas when marked dirty or when its rect
// changes (size or pivot, its own or a parent's it is stretched over), a colour, a main
// texture and a raycast-target flag for pointer hit tests.
//
// The default mesh is one quad over the rect with uv 0..1. Subclasses override OnPopulateMesh.
// A colour cross-fade (selectable transitions) tints the graphic at drawing time without
// touching the mesh; the canvas advances it on unscaled time every frame.
//
// Owned by its SceneObject. Thread: main thread. Failures: an exception from OnPopulateMesh is
// reported on the engine console by the canvas, and the graphic keeps its previous mesh.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/ui/color.h"
#include "platform/engine/ui/rect.h"
#include "platform/engine/ui/texture2d.h"
#include "platform/engine/ui/vertex_helper.h"

namespace hotshell::engine {

class Camera;
class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  std::string TypeName() const override { return "Graphic"; }

  Color color() const { return color_; }
  void SetColor(Color c);
  bool raycastTarget() const { return raycast_target_; }
  void SetRaycastTarget(bool on) { raycast_target_ = on; }

  // The object's RectTransform (added on Awake when missing).
  RectTransform* rectTransform() const;
  // The nearest Canvas on this object or its parents, or null.
  Canvas* canvas() const;
  Rect GetPixelAdjustedRect() const;

  virtual std::shared_ptr<Texture2D> mainTexture() const { return Texture2D::whiteTexture(); }

  void SetAllDirty();
  void SetVerticesDirty() { vertices_dirty_ = true; }
  void SetLayoutDirty() { layout_dirty_ = true; }
  void SetMaterialDirty() { material_dirty_ = true; }
  bool verticesDirty() const { return vertices_dirty_; }
  bool layoutDirty() const { return layout_dirty_; }
  bool materialDirty() const { return material_dirty_; }

  // Builds the mesh now when the vertices are dirty, the rect changed since the last build or
  // the mesh is outdated (the canvas calls this every frame).
  void Rebuild();
  // True when something outside the graphic that its mesh depends on (a text's font atlas)
  // changed since the last build.
  virtual bool MeshOutdated() const { return false; }
  // The last built mesh.
  const VertexHelper& mesh() const { return mesh_; }

  // True when the screen point may hit this graphic: every raycast filter on its object agrees.
  bool Raycast(Vector2 screen_point, const Camera* event_camera) const;

  // Tint fades (drawing only). A duration of 0 applies at once.
  void CrossFadeColor(Color target, float duration, bool ignore_time_scale, bool use_alpha);
  Color tint() const { return tint_; }
  // Canvas only: advances a running fade.
  void AdvanceFade(float unscaled_delta, float scaled_delta);

  void Awake() override;
  void OnEnable() override { SetAllDirty(); }

 protected:
  virtual void OnPopulateMesh(VertexHelper& vh);

 private:
  Color color_ = Color::white();
  bool raycast_target_ = true;
  bool vertices_dirty_ = true;
  bool layout_dirty_ = true;
  bool material_dirty_ = true;
  VertexHelper mesh_;
  VertexHelper scratch_;
  Rect built_rect_;  // the rect the mesh was last built in
  // rectTransform() as of SceneObject::HierarchyVersion() == rect_version_.
  mutable RectTransform* rect_transform_ = nullptr;
  mutable uint64_t rect_version_ = 0;
  Color tint_ = Color::white();
  Color fade_from_ = Color::white();
  Color fade_to_ = Color::white();
  float fade_duration_ = 0;
  float fade_elapsed_ = 0;
  bool fade_unscaled_ = true;
  bool fading_ = false;
};

// MaskableGraphic: a graphic that a mask may clip. Masks are not drawn by this UI layer; the
// flag is kept so scene data and scripts can set it.
class MaskableGraphic : public Graphic {
 public:
  bool maskable() const { return maskable_; }
  void SetMaskable(bool on) { maskable_ = on; }

 private:
  bool maskable_ = true;
};

}  // namespace hotshell::engine
