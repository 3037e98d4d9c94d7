#include "platform/engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/event_trigger.h"
#include "platform/engine/ui/canvas_raycast_filter.h"
#include "platform/engine/ui/ui_world.h"

namespace hotshell::engine {
namespace {

using testing::UiWorld;
using K = EventTriggerType;

const char* Name(K k) {
  switch (k) {
    case K::PointerEnter: return "enter";
    case K::PointerExit: return "exit";
    case K::PointerDown: return "down";
    case K::PointerUp: return "up";
    case K::PointerClick: return "click";
    case K::BeginDrag: return "begin";
    case K::Drag: return "drag";
    case K::EndDrag: return "end";
    case K::Drop: return "drop";
    case K::InitializePotentialDrag: return "init";
    default: return "other";
  }
}

// Records "object:event" for the given kinds into `log`.
void Record(SceneObject* o, std::vector<std::string>& log, std::initializer_list<K> kinds) {
  auto* trigger = o->GetComponent<EventTrigger>();
  if (!trigger) trigger = o->AddComponent<EventTrigger>();
  for (K k : kinds) {
    trigger->triggers().push_back(
        {k, {[&log, o, k](BaseEventData&) { log.push_back(o->name() + ":" + Name(k)); }}});
  }
}

TEST(EventSystemTest, ClickGoesToTheTopmostGraphicWithEnterAndExit) {
  UiWorld world;
  std::vector<std::string> log;
  SceneObject* below = world.Box("below", {100, 100}, {100, 100});
  SceneObject* above = world.Box("above", {120, 100}, {100, 100});  // created later: on top
  for (SceneObject* o : {below, above}) {
    Record(o, log, {K::PointerEnter, K::PointerExit, K::PointerDown, K::PointerUp, K::PointerClick});
  }
  world.MouseMove({130, 100});
  world.Click({130, 100});
  world.MouseMove({60, 100});   // only `below` is here
  world.MouseMove({500, 500});  // nothing
  EXPECT_EQ(log, (std::vector<std::string>{"above:enter", "above:down", "above:up", "above:click",
                                           "above:exit", "below:enter", "below:exit"}));
}

TEST(EventSystemTest, ReleaseOutsideGivesUpButNoClick) {
  UiWorld world;
  std::vector<std::string> log;
  SceneObject* box = world.Box("box", {100, 100}, {50, 50});
  Record(box, log, {K::PointerDown, K::PointerUp, K::PointerClick});
  world.MouseDown({100, 100});
  world.MouseUp({400, 400});
  EXPECT_EQ(log, (std::vector<std::string>{"box:down", "box:up"}));
}

TEST(EventSystemTest, EventsBubbleToTheFirstParentThatHandlesThem) {
  UiWorld world;
  std::vector<std::string> log;
  SceneObject* parent = world.Box("parent", {200, 200}, {200, 200});
  world.Box("child", {200, 200}, {50, 50}, parent);
  Record(parent, log, {K::PointerDown, K::PointerClick});
  world.Click({200, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"parent:down", "parent:click"}));
}

TEST(EventSystemTest, DragStartsPastTheThresholdAndCancelsTheClick) {
  // A button inside a scroll view: the child takes presses, the parent drags.
  UiWorld world;
  std::vector<std::string> log;
  SceneObject* view = world.Box("view", {200, 200}, {200, 200});
  SceneObject* button = world.Box("button", {200, 200}, {50, 50}, view);
  Record(button, log, {K::PointerDown, K::PointerUp, K::PointerClick});
  Record(view, log, {K::InitializePotentialDrag, K::BeginDrag, K::Drag, K::EndDrag, K::Drop});
  world.MouseDown({200, 200});
  world.MouseMove({205, 200});  // 5 px: below the threshold
  world.MouseMove({212, 200});  // 12 px: the drag starts and the press is cancelled
  world.MouseMove({230, 200});
  world.MouseUp({230, 200});
  EXPECT_EQ(log, (std::vector<std::string>{"button:down", "view:init", "view:begin", "button:up",
                                           "view:drag", "view:drag", "view:drop", "view:end"}));
}

TEST(EventSystemTest, TouchesEnterPressAndExitOnRelease) {
  UiWorld world;
  std::vector<std::string> log;
  SceneObject* box = world.Box("box", {100, 100}, {50, 50});
  Record(box, log, {K::PointerEnter, K::PointerExit, K::PointerDown, K::PointerUp, K::PointerClick});
  world.Touch({100, 100}, TouchPhase::Began);
  world.Touch({100, 100}, TouchPhase::Ended);
  EXPECT_EQ(log, (std::vector<std::string>{"box:enter", "box:down", "box:up", "box:click",
                                           "box:exit"}));
}

// Accepts only the left half of its rect.
class LeftHalfOnly : public Component, public CanvasRaycastFilter {
 public:
  bool IsRaycastLocationValid(Vector2 p, const Camera*) const override {
    return p.x < gameObject()->GetComponent<RectTransform>()->position().x;
  }
};

TEST(EventSystemTest, RaycastHonoursFiltersAndTheRaycastTargetFlag) {
  UiWorld world;
  SceneObject* below = world.Box("below", {100, 100}, {100, 100});
  SceneObject* above = world.Box("above", {100, 100}, {100, 100});
  above->AddComponent<LeftHalfOnly>();
  EXPECT_EQ(world.events->RaycastTopmost({80, 100}), above);
  EXPECT_EQ(world.events->RaycastTopmost({120, 100}), below);
  below->GetComponent<Graphic>()->SetRaycastTarget(false);
  EXPECT_EQ(world.events->RaycastTopmost({120, 100}), nullptr);
  above->SetActive(false);
  EXPECT_EQ(world.events->RaycastTopmost({80, 100}), nullptr);
}

TEST(EventSystemTest, ObjectDestroyedWhilePressedIsForgotten) {
  UiWorld world;
  std::vector<std::string> log;
  SceneObject* box = world.Box("box", {100, 100}, {50, 50});
  SceneObject* other = world.Box("other", {300, 100}, {50, 50});
  Record(other, log, {K::PointerDown, K::PointerUp, K::PointerClick});
  world.MouseDown({100, 100});
  box->Destroy();
  world.Frame();  // removed at the end of this frame
  world.MouseUp({100, 100});
  world.Click({300, 100});
  EXPECT_EQ(log, (std::vector<std::string>{"other:down", "other:up", "other:click"}));
}

// Frames with no input and no canvas send nothing; the first frame that has something to hit
// under the pointer, or a selection to drop, is processed in full.
TEST(EventSystemTest, IdleFramesWithoutCanvasesStillSeeWhatAppearsUnderThePointer) {
  struct Case {
    const char* name;
    Vector2 rest;  // where the mouse waits while the canvas is away
    Vector2 then;  // where it is when the canvas comes back
  };
  const Case cases[] = {
      {"still mouse", {100, 100}, {100, 100}},
      {"moved while nothing was there", {600, 600}, {100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld world;
    std::vector<std::string> log;
    world.canvas->SetActive(false);
    world.MouseMove(c.rest);
    world.Frames(3);
    SceneObject* box = world.Box("box", {100, 100}, {50, 50});
    Record(box, log, {K::PointerEnter, K::PointerExit, K::PointerDown, K::PointerClick});
    world.MouseMove(c.then);
    world.Frames(2);
    EXPECT_EQ(log, std::vector<std::string>{});  // the canvas is still away
    world.canvas->SetActive(true);
    world.Frame();  // no input: the pointer enters what is now under it
    EXPECT_EQ(log, std::vector<std::string>{"box:enter"});
    world.Click(c.then);
    EXPECT_EQ(log, (std::vector<std::string>{"box:enter", "box:down", "box:click"}));
    EXPECT_TRUE(world.events->IsPointerOverGameObject());
  }
}

TEST(EventSystemTest, SelectionDestroyedDuringIdleFramesIsDropped) {
  UiWorld world;
  world.canvas->SetActive(false);
  SceneObject* selected = world.engine.CreateObject("selected");
  world.events->SetSelectedGameObject(selected);
  world.Frames(2);
  selected->Destroy();
  world.Frames(2);
  EXPECT_EQ(world.events->currentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace hotshell::engine
