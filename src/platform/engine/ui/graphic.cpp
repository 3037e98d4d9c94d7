#include "platform/engine/ui/graphic.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_raycast_filter.h"
#include "platform/engine/ui/rect_transform.h"

namespace hotshell::engine {

void Graphic::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Graphic::SetColor(Color c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const {
  const uint64_t version = SceneObject::HierarchyVersion();
  if (rect_version_ != version) {  // components come and go only with the hierarchy version
    rect_transform_ = gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
    rect_version_ = version;
  }
  return rect_transform_;
}

Canvas* Graphic::canvas() const {
  for (SceneObject* o = gameObject(); o; o = o->parent()) {
    if (auto* c = o->GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

Rect Graphic::GetPixelAdjustedRect() const {
  const RectTransform* rt = rectTransform();
  return rt ? rt->rect() : Rect();
}

void Graphic::SetAllDirty() {
  SetLayoutDirty();
  SetVerticesDirty();
  SetMaterialDirty();
}

void Graphic::Rebuild() {
  // The mesh is laid out in the rect: a new size or pivot (its own, or a parent's that it is
  // stretched over, such as the screen's) needs a new mesh as much as a changed field does.
  const Rect rect = GetPixelAdjustedRect();
  if (!(rect == built_rect_) || MeshOutdated()) vertices_dirty_ = true;
  if (vertices_dirty_) {
    scratch_.Clear();
    OnPopulateMesh(scratch_);  // may throw: the old mesh stays
    std::swap(mesh_, scratch_);
    built_rect_ = rect;
  }
  vertices_dirty_ = layout_dirty_ = material_dirty_ = false;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Rect r = GetPixelAdjustedRect();
  const Color32 c = color_.ToColor32();
  vh.AddVert(Vector3(r.xMin(), r.yMin()), c, {0, 0});
  vh.AddVert(Vector3(r.xMin(), r.yMax()), c, {0, 1});
  vh.AddVert(Vector3(r.xMax(), r.yMax()), c, {1, 1});
  vh.AddVert(Vector3(r.xMax(), r.yMin()), c, {1, 0});
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

bool Graphic::Raycast(Vector2 screen_point, const Camera* event_camera) const {
  if (!gameObject()) return false;
  for (const auto& c : gameObject()->components()) {
    if (c->isDestroyed() || !c->enabled()) continue;
    if (auto* filter = dynamic_cast<const CanvasRaycastFilter*>(c.get())) {
      if (!filter->IsRaycastLocationValid(screen_point, event_camera)) return false;
    }
  }
  return true;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignore_time_scale, bool use_alpha) {
  if (!use_alpha) target.a = tint_.a;
  if (duration <= 0) {
    tint_ = target;
    fading_ = false;
    return;
  }
  fade_from_ = tint_;
  fade_to_ = target;
  fade_duration_ = duration;
  fade_elapsed_ = 0;
  fade_unscaled_ = ignore_time_scale;
  fading_ = true;
}

void Graphic::AdvanceFade(float unscaled_delta, float scaled_delta) {
  if (!fading_) return;
  fade_elapsed_ += fade_unscaled_ ? unscaled_delta : scaled_delta;
  const float t = fade_elapsed_ / fade_duration_;
  tint_ = Color::Lerp(fade_from_, fade_to_, t);
  if (t >= 1) fading_ = false;
}

}  // namespace hotshell::engine
