// UiWorld: a test engine on a manual clock with a screen-space canvas and an event system, and
// helpers to drive frames and pointer input.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

#include "platform/engine/clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/main_thread.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"

namespace hotshell::engine {
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
}  // namespace hotshell::engine

namespace hotshell::engine::testing {

class UiWorld {
 public:
  static constexpr double kFrame = 1.0 / 64;  // exact in binary, so time sums are exact

  explicit UiWorld(int width = 1280, int height = 720)
      : clock(std::make_shared<ManualClock>()), engine(clock) {
    MainThread::Bind();
    engine.screen().SetSize(width, height);
    canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    SceneObject* es = engine.CreateObject("EventSystem");
    events = es->AddComponent<EventSystem>();
    Frame();
  }

  void Frame(double dt = kFrame) {
    clock->Advance(dt);
    engine.Tick();
  }
  void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }

  // A child object with a RectTransform at `center` (canvas pixels) of `size`, and a graphic
  // of type G unless G is void.
  template <typename G = Graphic>
  SceneObject* Box(const std::string& name, Vector2 center, Vector2 size, SceneObject* parent = nullptr) {
    SceneObject* o = engine.CreateObject(name);
    o->SetParent(parent ? parent : canvas);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetSizeDelta(size);
    // With both anchors at (0, 0) the pivot sits at the parent's bottom-left corner plus this.
    rt->SetAnchoredPosition(center - rt->parentRect()->worldRect().min());
    if constexpr (!std::is_void_v<G>) o->AddComponent<G>();
    return o;
  }

  // Mouse: move, press and release each take one frame.
  void MouseMove(Vector2 p) {
    engine.input().InjectMouseMove(p);
    Frame();
  }
  void MouseDown(Vector2 p, int button = 0) {
    engine.input().InjectMouseMove(p);
    engine.input().InjectMouseButton(button, true);
    Frame();
  }
  void MouseUp(Vector2 p, int button = 0) {
    engine.input().InjectMouseMove(p);
    engine.input().InjectMouseButton(button, false);
    Frame();
  }
  void Click(Vector2 p, int button = 0) {
    MouseDown(p, button);
    MouseUp(p, button);
  }
  // Press at `from`, move 12 px toward `by` to pass the drag threshold (where the drag begins),
  // then move by `by` and release: a scroll view moves its content by `by`.
  void Drag(Vector2 from, Vector2 by) {
    MouseDown(from);
    const Vector2 start = from + by * (12.0f / by.magnitude());
    MouseMove(start);
    MouseMove(start + by);
    MouseUp(start + by);
  }
  void Touch(Vector2 p, TouchPhase phase, int finger = 0) {
    engine.input().InjectTouch(finger, p, phase);
    Frame();
  }

  std::shared_ptr<ManualClock> clock;
  Engine engine;
  SceneObject* canvas = nullptr;
  EventSystem* events = nullptr;
};

}  // namespace hotshell::engine::testing
