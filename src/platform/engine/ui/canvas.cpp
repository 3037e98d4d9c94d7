#include "platform/engine/ui/canvas.h"

#include <algorithm>

#include "platform/engine/scene_object.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/scroll_rect.h"

namespace hotshell::engine {
namespace {

void Collect(SceneObject* object, const Canvas* owner, std::vector<Graphic*>& out) {
  if (!object->activeInHierarchy() || object->isDestroyed()) return;
  if (auto* c = object->GetComponent<Canvas>(); c && c != owner) return;  // nested canvas
  for (Graphic* g : object->GetComponents<Graphic>()) {
    if (g->enabled()) out.push_back(g);
  }
  for (SceneObject* child : object->children()) Collect(child, owner, out);
}

// Canvases that are enabled on active objects (OnEnable to OnDisable), of every engine, so that
// finding them each frame does not walk every object. Main thread.
std::vector<Canvas*>& EnabledCanvases() {
  static auto* canvases = new std::vector<Canvas*>();
  return *canvases;
}

}  // namespace

void Canvas::Awake() {
  if (!gameObject()->GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  hook_ = engine().AddFrameHook(FrameStage::LateUpdate, [this] { UpdateCanvas(); });
  EnabledCanvases().push_back(this);
}

void Canvas::OnDisable() {
  if (hook_) engine().RemoveFrameHook(hook_);
  hook_ = 0;
  std::erase(EnabledCanvases(), this);
}

bool Canvas::isRootCanvas() const {
  for (SceneObject* o = gameObject()->parent(); o; o = o->parent()) {
    if (o->GetComponent<Canvas>()) return false;
  }
  return true;
}

RectTransform* Canvas::rectTransform() const { return gameObject()->GetComponent<RectTransform>(); }

const std::vector<Graphic*>& Canvas::Graphics() const {
  const uint64_t version = SceneObject::HierarchyVersion();
  if (graphics_version_ != version && updating_) {
    // UpdateCanvas walks graphics_: a changed hierarchy is listed aside until it ends.
    graphics_aside_.clear();
    Collect(gameObject(), this, graphics_aside_);
    return graphics_aside_;
  }
  if (graphics_version_ != version) {
    graphics_.clear();
    Collect(gameObject(), this, graphics_);
    graphics_version_ = version;
  }
  return graphics_;
}

void Canvas::UpdateCanvas() {
  RectTransform* rt = rectTransform();
  if (rt && isRootCanvas() && render_mode_ == RenderMode::ScreenSpaceOverlay) {
    const Screen& screen = engine().screen();
    const Vector2 size(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(size * 0.5f);
  }
  const Time& time = engine().time();
  // Walked in place: a failure report during the pass may change the hierarchy, and then
  // Graphics() lists it aside instead of changing this list (its graphics live to the frame's end).
  const std::vector<Graphic*>& graphics = Graphics();
  struct Walking {
    bool& flag;
    const bool was = flag;
    ~Walking() { flag = was; }
  } walking{updating_};
  updating_ = true;
  auto rebuild = [](Graphic* g) {
    try {
      g->Rebuild();
    } catch (...) {
      Engine::ReportFailure("Graphic mesh of " + g->gameObject()->name(), std::current_exception());
    }
  };
  for (Graphic* g : graphics) {
    g->AdvanceFade(time.unscaledDeltaTime(), time.deltaTime());
    rebuild(g);
  }
  // A graphic built later in the pass can outdate one built earlier (a text that grows the
  // shared font atlas moves the other texts' glyph UVs): catch those up before drawing.
  for (Graphic* g : graphics) {
    if (g->MeshOutdated()) rebuild(g);
  }
}

void Canvas::ForceUpdateCanvases() {
  if (Engine* e = Engine::Current()) {
    for (Canvas* c : AllCanvases(*e)) c->UpdateCanvas();
  }
}

std::vector<Canvas*> Canvas::AllCanvases(Engine& engine) {
  std::vector<Canvas*> out;
  AllCanvases(engine, out);
  return out;
}

[[gnu::hot]] void Canvas::AllCanvases(Engine& engine, std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : EnabledCanvases()) {
    if (&c->engine() == &engine && !c->isDestroyed() && c->gameObject()->activeInHierarchy()) out.push_back(c);
  }
  // Sorting order first, then creation order of their objects.
  std::sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    return a->sortingOrder() != b->sortingOrder() ? a->sortingOrder() < b->sortingOrder()
                                                  : a->gameObject()->id() < b->gameObject()->id();
  });
}

template <typename F>
void GraphicRaycaster::ForEachHit(Vector2 screen_point, F&& hit) const {
  auto* canvas = gameObject()->GetComponent<Canvas>();
  if (!canvas || !enabled()) return;
  const std::vector<Graphic*>& graphics = canvas->Graphics();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget()) continue;
    const RectTransform* rt = g->rectTransform();
    if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(*rt, screen_point)) continue;
    if (auto clip = ScrollClipRect(*g->gameObject()); clip && !clip->Contains(screen_point)) continue;
    if (!g->Raycast(screen_point, nullptr)) continue;
    if (!hit(g)) return;
  }
}

std::vector<Graphic*> GraphicRaycaster::Raycast(Vector2 screen_point) const {
  std::vector<Graphic*> hits;
  ForEachHit(screen_point, [&hits](Graphic* g) {
    hits.push_back(g);
    return true;
  });
  return hits;
}

Graphic* GraphicRaycaster::RaycastTopmost(Vector2 screen_point) const {
  Graphic* first = nullptr;
  ForEachHit(screen_point, [&first](Graphic* g) {
    first = g;
    return false;
  });
  return first;
}

}  // namespace hotshell::engine
