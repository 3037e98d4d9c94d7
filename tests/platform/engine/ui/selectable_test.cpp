#include "platform/engine/ui/selectable.h"

#include <gtest/gtest.h>

#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/ui_world.h"

namespace hotshell::engine {
namespace {

using testing::UiWorld;

// The tinted graphic may live on another object that other code destroys: transitions then
// tint the control's own graphic again.
TEST(SelectableTest, DestroyedTargetGraphicFallsBackToTheOwnGraphic) {
  UiWorld world;
  SceneObject* control = world.Box("control", {200, 200}, {100, 50});
  auto* selectable = control->AddComponent<Selectable>();
  SceneObject* other = world.Box("other", {600, 200}, {100, 50});
  selectable->SetTargetGraphic(other->GetComponent<Graphic>());
  EXPECT_EQ(selectable->targetGraphic(), other->GetComponent<Graphic>());
  other->Destroy();
  world.Frames(2);
  EXPECT_EQ(selectable->targetGraphic(), control->GetComponent<Graphic>());
  world.MouseMove({200, 200});  // highlighted: an instant-free fade on the own graphic
  world.Frames(20);
  EXPECT_EQ(control->GetComponent<Graphic>()->tint(), selectable->colors().highlightedColor);
}

}  // namespace
}  // namespace hotshell::engine
