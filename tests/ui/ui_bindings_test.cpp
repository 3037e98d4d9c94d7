#include "hotfix/bindings/ui_bindings.h"

#include <gtest/gtest.h>

#include "hotfix/bridge/bridge_test_support.h"
#include "hotfix/script_value_marshal.h"
#include "platform/engine/ui/ui_world.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_type.h"
#include "ui/circle_image.h"
#include "ui/radus_image.h"
#include "ui/ui_button_extension.h"

namespace hotshell {
namespace {

using engine::SceneObject;
using engine::testing::UiWorld;

// Calls UiFixture.<method>(the script handle of the object) and returns its result object.
MonoObject* CallWith(runtime::ScriptDomain& domain, const char* method, uint64_t object_id) {
  runtime::ScriptMethod m = domain.FindType("UiFixture").FindMethod(method, 1);
  EXPECT_TRUE(m) << method;
  MonoObject* handle = NewShellHandle(domain, "SceneObject", static_cast<int64_t>(object_id));
  void* args[] = {handle};
  return domain.Invoke(m, nullptr, args);
}

TEST(UiBindingsTest, ScriptListenersFireFromRealClicksAndFieldsReachTheWidgets) {
  UiWorld world;
  auto domain = testing::NewModuleDomain({"ui_fixture"});
  BindUI();

  SceneObject* button_object = world.Box("button", {200, 200}, {100, 50});
  auto* button = button_object->AddComponent<UIButtonExtension>();
  UIButtonExtension::CreateUIText("Text", "label", button_object);
  const std::string wired = runtime::ToUtf8(reinterpret_cast<MonoString*>(CallWith(*domain, "Wire", button_object->id())));
  EXPECT_EQ(wired, "wired/1/0.5");
  EXPECT_TRUE(button->onLongContinue);

  world.MouseDown({200, 200});
  world.Frames(static_cast<int>(1.2 / UiWorld::kFrame));  // long clicks just after 0.5 s and 1.0 s
  world.MouseUp({200, 200});
  EXPECT_EQ(testing::CallStaticInt(*domain, "UiFixture", "Clicks"), 1);
  EXPECT_EQ(testing::CallStaticInt(*domain, "UiFixture", "LongClicks"), 2);

  SceneObject* plain = world.Box("plain", {400, 400}, {10, 10});
  EXPECT_FALSE(runtime::Marshal<bool>::FromObject(CallWith(*domain, "HasButton", plain->id())));
  // A script listener on the object's event trigger receives the click with its UI event data.
  CallWith(*domain, "ListenClicks", plain->id());
  world.Click({403, 400});
  EXPECT_EQ(testing::CallStaticInt(*domain, "UiFixture", "EventClicks"), 1);
  EXPECT_EQ(testing::CallStaticInt(*domain, "UiFixture", "LastClickX"), 403);

  auto* radar = world.Box<RadusImage>("radar", {600, 300}, {200, 200})->GetComponent<RadusImage>();
  EXPECT_FLOAT_EQ(runtime::Marshal<float>::FromObject(CallWith(*domain, "MoveRadar", radar->gameObject()->id())), 1);
  world.Frame();
  EXPECT_NEAR(radar->mesh().vertices()[0].position.y, 50, 1e-3);
  EXPECT_NEAR(radar->mesh().vertices()[2].position.x, 0.8660254 * 25, 1e-3);

  auto* ring = world.Box<CircleImage>("ring", {900, 300}, {100, 100})->GetComponent<CircleImage>();
  CallWith(*domain, "Fill", ring->gameObject()->id());
  world.Frame();
  EXPECT_EQ(ring->mesh().currentVertCount(), 11);  // half of 20 segments, as a disc

  // The handle of an object that was destroyed no longer finds a button.
  const uint64_t gone = button_object->id();
  button_object->Destroy();
  world.Frame();
  EXPECT_EQ(runtime::ToUtf8(reinterpret_cast<MonoString*>(CallWith(*domain, "UseGone", gone))), "null");
}

}  // namespace
}  // namespace hotshell
