// Canvas: the root of a tree of UI graphics. Every frame, after the LateUpdate stage, it sizes a
// root canvas to the screen (screen-space overlay: canvas pixels are screen pixels, origin bottom
// left), advances its graphics' colour fades and rebuilds the meshes of graphics marked dirty.
// Graphics draw in hierarchy order (depth first, parents before children), so later ones are on
// top; canvases draw in ascending sortingOrder. A nested Canvas owns its own subtree.
//
// Owned by its SceneObject. Thread: main thread. Failures: a graphic whose mesh build throws is
// reported on the engine console and keeps its previous mesh; the other graphics still rebuild.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"

namespace hotshell::engine {

class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
 public:
  std::string TypeName() const override { return "Canvas"; }

  RenderMode renderMode() const { return render_mode_; }
  // Only screen-space overlay is drawn; other modes are kept for scene data.
  void SetRenderMode(RenderMode mode) { render_mode_ = mode; }
  int sortingOrder() const { return sorting_order_; }
  void SetSortingOrder(int order) { sorting_order_ = order; }
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;

  // Active, enabled graphics of this canvas in drawing order (topmost last). The list stays
  // valid until the hierarchy changes (objects, components, parents, active flags).
  const std::vector<Graphic*>& Graphics() const;
  // Sizes the root and rebuilds dirty graphics now.
  void UpdateCanvas();
  // UpdateCanvas for every live canvas of the current engine.
  static void ForceUpdateCanvases();
  // Live canvases of `engine` in drawing order (ascending sortingOrder, then creation order).
  static std::vector<Canvas*> AllCanvases(Engine& engine);
  // The same into `out` (cleared first), reusing its storage.
  static void AllCanvases(Engine& engine, std::vector<Canvas*>& out);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderMode render_mode_ = RenderMode::ScreenSpaceOverlay;
  int sorting_order_ = 0;
  FrameHookId hook_ = 0;
  // Graphics() as of SceneObject::HierarchyVersion() == graphics_version_.
  mutable std::vector<Graphic*> graphics_;
  mutable uint64_t graphics_version_ = 0;
  mutable std::vector<Graphic*> graphics_aside_;  // Graphics() while UpdateCanvas walks graphics_
  mutable bool updating_ = false;
};

// CanvasScaler: how a canvas maps to screen pixels. This UI layer draws at constant pixel size
// (scale factor 1); the component exists so UI built from code has the engine's usual trio.
class CanvasScaler : public Component {
 public:
  std::string TypeName() const override { return "CanvasScaler"; }
  float scaleFactor() const { return scale_factor_; }
  void SetScaleFactor(float f) { if (f > 0) scale_factor_ = f; }

 private:
  float scale_factor_ = 1;
};

// GraphicRaycaster: pointer hit testing for the graphics of its canvas. Raycast lists the
// graphics under a screen point, topmost first: raycast targets whose rect contains the point,
// inside the viewports of the scroll views above them, and whose raycast filters accept it.
class GraphicRaycaster : public Component {
 public:
  std::string TypeName() const override { return "GraphicRaycaster"; }
  std::vector<Graphic*> Raycast(Vector2 screen_point) const;
  // The first graphic Raycast would list, or null; allocates nothing.
  Graphic* RaycastTopmost(Vector2 screen_point) const;

 private:
  // Calls `hit` for each graphic Raycast lists, in its order, while `hit` returns true.
  template <typename F>
  void ForEachHit(Vector2 screen_point, F&& hit) const;
};

}  // namespace hotshell::engine
