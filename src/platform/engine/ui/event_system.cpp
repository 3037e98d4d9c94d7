#include "platform/engine/ui/event_system.h"

#include <algorithm>

#include "platform/engine/scene_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/execute_events.h"
#include "platform/engine/ui/graphic.h"

namespace hotshell::engine {
namespace {

constexpr int kMouseIds[Input::kMouseButtons] = {-1, -2, -3};

SceneObject* CommonRoot(SceneObject* a, SceneObject* b) {
  for (SceneObject* x = a; x; x = x->parent()) {
    for (SceneObject* y = b; y; y = y->parent()) {
      if (x == y) return x;
    }
  }
  return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  for (EventSystem* es : e->FindObjectsOfType<EventSystem>()) {
    if (es->enabled()) return es;
  }
  return nullptr;
}

namespace {
[[gnu::hot]] void ProcessEvents(void* events) { static_cast<EventSystem*>(events)->Process(); }
}  // namespace

void EventSystem::OnEnable() { hook_ = engine().AddFrameHook(FrameStage::Input, &ProcessEvents, this); }

void EventSystem::OnDisable() {
  if (hook_) engine().RemoveFrameHook(hook_);
  hook_ = 0;
  pointers_.clear();
  pointers_settled_ = false;
  selected_ = nullptr;
}

namespace {
// The object behind `ref` when it is still `o`; null otherwise. Never dereferences `o`.
SceneObject* Live(SceneObject* o, const SceneObjectRef& ref) {
  if (!o) return nullptr;
  auto locked = ref.lock();
  return locked.get() == o && !o->isDestroyed() ? o : nullptr;
}
}  // namespace

void EventSystem::DropDeadObjects() {
  for (auto& [id, p] : pointers_) {
    PointerEventData& d = p.data;
    d.pointerEnter = Live(d.pointerEnter, p.enter_ref);
    d.pointerPress = Live(d.pointerPress, p.press_ref);
    d.rawPointerPress = Live(d.rawPointerPress, p.raw_press_ref);
    d.pointerDrag = Live(d.pointerDrag, p.drag_ref);
    std::vector<SceneObject*> hovered;
    for (std::size_t i = 0; i < p.hovered.size() && i < p.hovered_refs.size(); ++i) {
      if (SceneObject* o = Live(p.hovered[i], p.hovered_refs[i])) hovered.push_back(o);
    }
    p.hovered = std::move(hovered);
  }
  selected_ = Live(selected_, selected_ref_);
}

void EventSystem::RememberObjects() {
  auto ref = [this](SceneObject* o) { return o ? engine().RefOf(o) : SceneObjectRef(); };
  for (auto& [id, p] : pointers_) {
    p.enter_ref = ref(p.data.pointerEnter);
    p.press_ref = ref(p.data.pointerPress);
    p.raw_press_ref = ref(p.data.rawPointerPress);
    p.drag_ref = ref(p.data.pointerDrag);
    p.hovered_refs.clear();
    for (SceneObject* o : p.hovered) p.hovered_refs.push_back(ref(o));
  }
  selected_ref_ = ref(selected_);
}

SceneObject* EventSystem::currentSelectedGameObject() const { return selected_; }

void EventSystem::SetSelectedGameObject(SceneObject* object) {
  if (object == selected_) return;
  BaseEventData data;
  if (selected_) ExecuteEvents::Execute(selected_, EventTriggerType::Deselect, data);
  selected_ = object;
  selected_ref_ = object ? engine().RefOf(object) : SceneObjectRef();
  if (selected_) {
    data.Reset();
    ExecuteEvents::Execute(selected_, EventTriggerType::Select, data);
  }
}

bool EventSystem::SendSubmitEventToSelectedObject() {
  if (!selected_ || selected_->isDestroyed()) return false;
  BaseEventData data;
  return ExecuteEvents::Execute(selected_, EventTriggerType::Submit, data);
}

SceneObject* EventSystem::RaycastTopmost(Vector2 screen_point) const {
  Canvas::AllCanvases(engine(), canvases_);
  for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
    auto* raycaster = (*it)->gameObject()->GetComponent<GraphicRaycaster>();
    if (!raycaster) continue;
    if (Graphic* hit = raycaster->RaycastTopmost(screen_point)) return hit->gameObject();
  }
  return nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
  for (const auto& [id, p] : pointers_) {
    if (p.data.pointerEnter) return true;
  }
  return false;
}

EventSystem::Pointer& EventSystem::PointerFor(int id) {
  auto [it, inserted] = pointers_.try_emplace(id);
  if (inserted) {
    it->second.data.pointerId = id;
    if (id < 0) it->second.data.button = static_cast<PointerButton>(-id - 1);
  }
  return it->second;
}

[[gnu::hot]] bool EventSystem::NothingToProcess() {
  if (selected_ != nullptr) return false;
  if (!pointers_settled_ || !engine().input().quiet()) {
    pointers_settled_ = PointersSettled();
    if (!pointers_settled_) return false;
  }
  Canvas::AllCanvases(engine(), canvases_);
  return canvases_.empty();
}

bool EventSystem::PointersSettled() const {
  const Input& input = engine().input();
  if (input.touchCount() > 0 || input.mouseScrollDelta() != Vector2()) return false;
  for (int b = 0; b < Input::kMouseButtons; ++b) {
    if (input.GetMouseButton(b) || input.GetMouseButtonDown(b) || input.GetMouseButtonUp(b)) return false;
  }
  const Vector2 pos = input.mousePosition();
  int mice = 0;
  for (const auto& [id, p] : pointers_) {
    const PointerEventData& d = p.data;
    if (d.pointerEnter || d.pointerPress || d.rawPointerPress || d.pointerDrag || !p.hovered.empty()) return false;
    if (id < 0) {
      if (!p.has_last || p.last_position != pos) return false;
      ++mice;
    }
  }
  return mice == Input::kMouseButtons;
}

[[gnu::hot]] void EventSystem::Process() {
  if (!isActiveAndEnabled() || NothingToProcess()) return;
  pointers_settled_ = false;
  DropDeadObjects();
  if (engine().input().touchCount() > 0) {
    ProcessTouches();
  } else {
    ProcessMouse();
  }
  RememberObjects();
}

void EventSystem::ProcessMouse() {
  Input& input = engine().input();
  const Vector2 pos = input.mousePosition();
  SceneObject* over = RaycastTopmost(pos);
  for (int b = 0; b < Input::kMouseButtons; ++b) {
    Pointer& p = PointerFor(kMouseIds[b]);
    p.data.delta = p.has_last ? pos - p.last_position : Vector2();
    p.data.position = pos;
    p.last_position = pos;
    p.has_last = true;
    p.data.Reset();
    ProcessPress(p, input.GetMouseButtonDown(b), input.GetMouseButtonUp(b), over);
    if (b == 0) {
      ProcessMove(p, over);
      ProcessScroll(p, over, input.mouseScrollDelta());
    }
    ProcessDrag(p);
  }
}

void EventSystem::ProcessTouches() {
  Input& input = engine().input();
  for (int i = 0; i < input.touchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    Pointer& p = PointerFor(t.fingerId);
    p.data.button = PointerButton::Left;
    p.data.delta = t.phase == TouchPhase::Began ? Vector2() : t.deltaPosition;
    p.data.position = t.position;
    p.data.Reset();
    SceneObject* over = RaycastTopmost(t.position);
    const bool pressed = t.phase == TouchPhase::Began;
    const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    ProcessPress(p, pressed, released, over);
    if (!released) {
      ProcessMove(p, over);
      ProcessDrag(p);
    } else {
      HandleEnterExit(p, nullptr);
      pointers_.erase(t.fingerId);
    }
  }
}

void EventSystem::ProcessPress(Pointer& p, bool pressed, bool released, SceneObject* over) {
  PointerEventData& d = p.data;
  if (pressed) {
    d.eligibleForClick = true;
    d.delta = Vector2();
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    if (selected_ && ExecuteEvents::GetEventHandler(over, EventTriggerType::Select) != selected_) {
      SetSelectedGameObject(nullptr);
    }
    // Hover state first, so a touch enters before it presses. Only the primary mouse pointer
    // and touches hover; the other mouse buttons share the primary pointer's position.
    if (d.pointerId >= -1) HandleEnterExit(p, over);
    SceneObject* pressed_obj = ExecuteEvents::ExecuteHierarchy(over, EventTriggerType::PointerDown, d);
    if (!pressed_obj) pressed_obj = ExecuteEvents::GetEventHandler(over, EventTriggerType::PointerClick);
    const double now = engine().time().unscaledTime();
    if (pressed_obj && pressed_obj == d.rawPointerPress && now - d.clickTime < kDoubleClickSeconds) {
      ++d.clickCount;
    } else {
      d.clickCount = 1;
    }
    d.clickTime = now;
    d.pointerPress = pressed_obj;
    d.rawPointerPress = over;
    d.pointerDrag = ExecuteEvents::GetEventHandler(over, EventTriggerType::Drag);
    if (d.pointerDrag) {
      ExecuteEvents::Execute(d.pointerDrag, EventTriggerType::InitializePotentialDrag, d);
    }
  }
  if (released) {
    if (d.pointerPress) ExecuteEvents::Execute(d.pointerPress, EventTriggerType::PointerUp, d);
    SceneObject* click_handler = ExecuteEvents::GetEventHandler(over, EventTriggerType::PointerClick);
    if (d.pointerPress && d.pointerPress == click_handler && d.eligibleForClick) {
      ExecuteEvents::Execute(d.pointerPress, EventTriggerType::PointerClick, d);
    } else if (d.pointerDrag && d.dragging) {
      ExecuteEvents::ExecuteHierarchy(over, EventTriggerType::Drop, d);
    }
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    if (d.pointerDrag && d.dragging) ExecuteEvents::Execute(d.pointerDrag, EventTriggerType::EndDrag, d);
    d.dragging = false;
    d.pointerDrag = nullptr;
    if (d.pointerId >= -1 && over != d.pointerEnter) {
      HandleEnterExit(p, nullptr);
      HandleEnterExit(p, over);
    }
  }
}

void EventSystem::ProcessMove(Pointer& p, SceneObject* over) { HandleEnterExit(p, over); }

void EventSystem::ProcessScroll(Pointer& p, SceneObject* over, Vector2 scroll) {
  if (scroll.sqrMagnitude() <= 0) return;
  p.data.scrollDelta = scroll;
  ExecuteEvents::ExecuteHierarchy(over, EventTriggerType::Scroll, p.data);
  p.data.scrollDelta = Vector2();
}

void EventSystem::ProcessDrag(Pointer& p) {
  PointerEventData& d = p.data;
  if (!d.pointerDrag || d.delta.sqrMagnitude() <= 0) return;
  if (!d.dragging) {
    const Vector2 moved = d.pressPosition - d.position;
    if (!d.useDragThreshold || moved.sqrMagnitude() >= kPixelDragThreshold * kPixelDragThreshold) {
      ExecuteEvents::Execute(d.pointerDrag, EventTriggerType::BeginDrag, d);
      d.dragging = true;
    }
  }
  if (d.dragging) {
    if (d.pointerPress != d.pointerDrag) {
      if (d.pointerPress) ExecuteEvents::Execute(d.pointerPress, EventTriggerType::PointerUp, d);
      d.eligibleForClick = false;
      d.pointerPress = nullptr;
      d.rawPointerPress = nullptr;
    }
    if (d.pointerDrag) ExecuteEvents::Execute(d.pointerDrag, EventTriggerType::Drag, d);
  }
}

void EventSystem::HandleEnterExit(Pointer& p, SceneObject* new_enter) {
  PointerEventData& d = p.data;
  if (!new_enter || !d.pointerEnter) {
    for (auto it = p.hovered.rbegin(); it != p.hovered.rend(); ++it) {
      ExecuteEvents::Execute(*it, EventTriggerType::PointerExit, d);
    }
    p.hovered.clear();
    if (!new_enter) {
      d.pointerEnter = nullptr;
      return;
    }
  }
  if (d.pointerEnter == new_enter) return;
  SceneObject* root = CommonRoot(d.pointerEnter, new_enter);
  for (SceneObject* t = d.pointerEnter; t && t != root; t = t->parent()) {
    ExecuteEvents::Execute(t, EventTriggerType::PointerExit, d);
    std::erase(p.hovered, t);
  }
  d.pointerEnter = new_enter;
  std::vector<SceneObject*> entering;
  for (SceneObject* t = new_enter; t && t != root; t = t->parent()) entering.push_back(t);
  for (SceneObject* t : entering) {
    ExecuteEvents::Execute(t, EventTriggerType::PointerEnter, d);
    p.hovered.push_back(t);
  }
}

}  // namespace hotshell::engine
