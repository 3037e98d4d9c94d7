// EventSystem: turns the frame's pointer input into UI events for the topmost graphic under each
// pointer: enter, exit, down, up, click, initialise-potential-drag, begin drag, drag, end drag,
// drop and scroll; and submit for the selected object.
//
// It runs in the engine's input stage (a frame hook registered while enabled). Touches are
// processed when any are present, otherwise the mouse (left, right, middle as pointers -1, -2,
// -3). Hit testing asks every canvas's GraphicRaycaster, highest sortingOrder first, and honours
// each graphic's raycast filters. Rules, per pointer:
//   press: down goes to the first handler up the hierarchy of the hit object (or, failing that,
//          the click handler becomes the pressed object); the drag handler gets
//          initialise-potential-drag;
//   move:  once moved kPixelDragThreshold from the press position, begin drag then drag each
//          frame it moves; a drag cancels the pending click (up goes to the pressed object);
//   release: up to the pressed object; click when released over the same click handler; drop and
//          end drag when dragging; touches then exit their hovered objects.
//   hover: exit and enter walk the hierarchy below the common ancestor of the old and new
//          objects under the pointer.
// Objects destroyed while referenced are dropped from the pointer state at the next frame.
//
// Owned by its SceneObject; one per engine is expected (current() is the first enabled one).
// Thread: main thread. Failures: handler exceptions are reported by ExecuteEvents.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_data.h"

namespace hotshell::engine {

class Canvas;

class EventSystem : public Component {
 public:
  static constexpr float kPixelDragThreshold = 10;
  static constexpr double kDoubleClickSeconds = 0.3;

  std::string TypeName() const override { return "EventSystem"; }

  // The first enabled EventSystem of the current engine, or null.
  static EventSystem* current();

  SceneObject* currentSelectedGameObject() const;
  // Sends Deselect to the old selection and Select to the new one.
  void SetSelectedGameObject(SceneObject* object);
  // Sends Submit to the selected object; true when a receiver took it.
  bool SendSubmitEventToSelectedObject();

  // The topmost UI object under a screen point (a graphic's object), or null.
  SceneObject* RaycastTopmost(Vector2 screen_point) const;
  // Whether the mouse (or any touch) is over a UI object.
  bool IsPointerOverGameObject() const;

  // Runs one frame of input processing (the input-stage hook calls it).
  void Process();

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Pointer {
    PointerEventData data;
    std::vector<SceneObject*> hovered;
    Vector2 last_position;
    bool has_last = false;
    // Weak references taken at the end of each frame, checked at the start of the next one.
    SceneObjectRef enter_ref, press_ref, raw_press_ref, drag_ref;
    std::vector<SceneObjectRef> hovered_refs;
  };
  // True when a pass could neither send an event nor change any state: no touch, mouse button
  // or scroll, the mouse where the last pass left it, no pointer over, pressing or dragging
  // anything, nothing selected and no canvas to hit. An idle frame then skips the pass. After
  // such a frame, a frame whose input is quiet finds the pointers as they were without looking.
  bool NothingToProcess();
  bool PointersSettled() const;  // the pointer part of the above
  Pointer& PointerFor(int id);
  void ProcessMouse();
  void ProcessTouches();
  void ProcessPress(Pointer& p, bool pressed, bool released, SceneObject* over);
  void ProcessMove(Pointer& p, SceneObject* over);
  void ProcessDrag(Pointer& p);
  void ProcessScroll(Pointer& p, SceneObject* over, Vector2 scroll);
  void HandleEnterExit(Pointer& p, SceneObject* new_enter);
  void DropDeadObjects();
  void RememberObjects();


  std::map<int, Pointer> pointers_;
  mutable std::vector<Canvas*> canvases_;  // RaycastTopmost's list, reused
  SceneObject* selected_ = nullptr;
  SceneObjectRef selected_ref_;
  FrameHookId hook_ = 0;
  bool pointers_settled_ = false;  // PointersSettled() held, and no pass ran since
};

}  // namespace hotshell::engine
