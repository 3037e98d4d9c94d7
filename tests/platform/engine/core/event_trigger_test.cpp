#include <gtest/gtest.h>

#include "platform/engine/event_trigger.h"
#include "recorder.h"

namespace hotshell::engine::testing {
namespace {

using EventTriggerTest = EngineTest;

TEST_F(EventTriggerTest, EventCallsListenersOfEveryEntryOfItsKindInOrder) {
  auto* trigger = engine_.CreateObject("button")->AddComponent<EventTrigger>();
  auto listener = [this](const char* tag) {
    return [this, tag](BaseEventData& data) {
      log_.push_back(tag);
      EXPECT_NE(dynamic_cast<PointerEventData*>(&data), nullptr);
    };
  };
  trigger->triggers().push_back({EventTriggerType::PointerClick, {listener("click1"), listener("click2")}});
  trigger->triggers().push_back({EventTriggerType::PointerDown, {listener("down")}});
  trigger->triggers().push_back({EventTriggerType::PointerClick, {[](BaseEventData&) { throw std::runtime_error("x"); },
                                                                  listener("click3")}});
  EXPECT_TRUE(trigger->Accepts(EventTriggerType::PointerClick));
  EXPECT_FALSE(trigger->Accepts(EventTriggerType::Drag));
  EXPECT_EQ(trigger->FindEntry(EventTriggerType::PointerDown), &trigger->triggers()[1]);
  PointerEventData data;
  trigger->OnUiEvent(EventTriggerType::PointerClick, data);
  EXPECT_EQ(log_, (Log{"click1", "click2", "click3"}));
}

TEST_F(EventTriggerTest, ListenerAddedDuringEventRunsFromNextEvent) {
  auto* trigger = engine_.CreateObject("button")->AddComponent<EventTrigger>();
  trigger->triggers().push_back({EventTriggerType::Drag, {}});
  trigger->triggers()[0].callback.push_back([this, trigger](BaseEventData&) {
    log_.push_back("first");
    trigger->triggers()[0].callback.push_back([this](BaseEventData&) { log_.push_back("added"); });
  });
  PointerEventData data;
  trigger->OnUiEvent(EventTriggerType::Drag, data);
  EXPECT_EQ(log_, (Log{"first"}));
  log_.clear();
  trigger->OnUiEvent(EventTriggerType::Drag, data);
  EXPECT_EQ(log_, (Log{"first", "added"}));
}

}  // namespace
}  // namespace hotshell::engine::testing
