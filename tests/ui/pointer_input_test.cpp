// Pointer input through the path every device takes (InputScript -> DeliverInputEvent -> Input
// -> the UI event system), reaching the widgets: clicks, long presses, nested scroll views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/input_script.h"
#include "platform/engine/ui/scroll_rect.h"
#include "platform/engine/ui/ui_world.h"
#include "ui/ui_button_extension.h"
#include "ui/vh_scroll_rect.h"

namespace hotshell {
namespace {

using engine::InputEvent;
using engine::InputScript;
using engine::SceneObject;
using engine::Vector2;
using engine::testing::UiWorld;

struct Counts {
  int down = 0, up = 0, click = 0, longClick = 0;
};

UIButtonExtension* CountingButton(UiWorld& world, Counts& counts) {
  SceneObject* box = world.Box("Button", {200, 100}, {120, 60});
  auto* button = box->AddComponent<UIButtonExtension>();
  button->onDown().AddListener([&counts] { ++counts.down; });
  button->onUp().AddListener([&counts] { ++counts.up; });
  button->onClick().AddListener([&counts] { ++counts.click; });
  button->onLongClick().AddListener([&counts] { ++counts.longClick; });
  return button;
}

// Runs the script text (absolute frame numbers) until every event is delivered, then two more
// frames.
void RunScript(UiWorld& world, const std::string& text) {
  InputScript script = InputScript::Parse(text);
  script.Attach(world.engine);
  for (int i = 0; i < 2000 && script.pending() > 0; ++i) world.Frame();
  world.Frames(2);
}

std::string At(int64_t frame) { return " @" + std::to_string(frame); }

TEST(PointerInputTest, PressesOfEveryLengthFireClickAndLongClickAsHeld) {
  // 64 frames per second: 1.5 s of holding is 96 frames.
  struct Case {
    const char* device;
    int heldFrames;
    bool repeat;
    int longClicks;
  } cases[] = {
      {"mouse", 64, false, 0},  {"mouse", 110, false, 1}, {"mouse", 256, false, 1}, {"mouse", 256, true, 2},
      {"touch", 64, false, 0},  {"touch", 110, false, 1}, {"touch", 256, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " held " + std::to_string(c.heldFrames) + " frames" +
                 (c.repeat ? ", repeating" : ""));
    UiWorld world;
    Counts counts;
    CountingButton(world, counts)->onLongContinue = c.repeat;
    const int64_t start = world.engine.time().frameCount() + 1;
    const bool mouse = std::string(c.device) == "mouse";
    RunScript(world, std::string(mouse ? "down 200,100" : "touch-down 200,100") + At(start) + ";" +
                   (mouse ? "up" : "touch-up") + At(start + c.heldFrames));
    EXPECT_EQ(counts.down, 1);
    EXPECT_EQ(counts.up, 1);
    EXPECT_EQ(counts.click, 1) << "released over the button";
    EXPECT_EQ(counts.longClick, c.longClicks);
  }
}

TEST(PointerInputTest, OnlyThePrimaryButtonAndPressesOnTheButtonCount) {
  struct Case {
    const char* script;  // frames from 2
    int clicks;
  } cases[] = {
      {"down 200,100 @2; up @4", 1},
      {"down 200,100 right @2; up right @4", 0},
      {"down 200,100 middle @2; up middle @4", 0},
      {"down 500,500 @2; up 200,100 @4", 0},   // pressed elsewhere
      {"down 200,100 @2; up 500,500 @4", 0},   // released elsewhere
      {"move 200,100 @2; down 200,100 @3; move 205,102 @4; up @5", 1},  // a small move is no drag
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    UiWorld world;
    Counts counts;
    CountingButton(world, counts);
    RunScript(world, c.script);
    EXPECT_EQ(counts.click, c.clicks);
  }
}

// A vertical page holding a horizontal strip: a vertical drag that starts on the strip moves the
// page, a horizontal one the strip.
TEST(PointerInputTest, NestedScrollViewHandsCrossDragsToItsParent) {
  struct Case {
    const char* device;
    Vector2 by;
    bool pageMoves, stripMoves;
  } cases[] = {
      {"mouse", {0, 60}, true, false},
      {"mouse", {-60, 0}, false, true},
      {"touch", {0, 60}, true, false},
      {"touch", {-60, 0}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " by " + std::to_string(c.by.x) + "," + std::to_string(c.by.y));
    UiWorld world;
    SceneObject* page = world.Box("Page", {300, 300}, {400, 200});
    SceneObject* page_content = world.Box("PageContent", {300, 200}, {400, 600}, page);
    auto* page_scroll = page->AddComponent<engine::ScrollRect>();
    page_scroll->SetContent(page_content->GetComponent<engine::RectTransform>());
    page_scroll->SetVertical(true);
    page_scroll->SetHorizontal(false);
    SceneObject* strip = world.Box("Strip", {300, 300}, {300, 60}, page_content);
    SceneObject* strip_content = world.Box("StripContent", {500, 300}, {900, 60}, strip);
    auto* strip_scroll = strip->AddComponent<VHScrollRect>();
    strip_scroll->SetContent(strip_content->GetComponent<engine::RectTransform>());
    strip_scroll->SetVertical(false);
    strip_scroll->SetHorizontal(true);
    strip_scroll->SetParentScroll(page_scroll);
    world.Frame();
    const Vector2 page_at = page_content->GetComponent<engine::RectTransform>()->anchoredPosition();
    const Vector2 strip_at = strip_content->GetComponent<engine::RectTransform>()->anchoredPosition();

    const bool mouse = std::string(c.device) == "mouse";
    const std::string down = mouse ? "down " : "touch-down ";
    const std::string move = mouse ? "move " : "touch-move ";
    const std::string up = mouse ? "up" : "touch-up";
    auto xy = [](Vector2 v) { return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)); };
    const Vector2 from(300, 300);
    const Vector2 step = c.by * (1.0f / 4);
    const int64_t f = world.engine.time().frameCount() + 1;
    std::string text = down + xy(from) + At(f);
    for (int i = 1; i <= 4; ++i) text += ";" + move + xy(from + step * static_cast<float>(i)) + At(f + i);
    text += ";" + up + At(f + 5);
    RunScript(world, text);

    const Vector2 page_now = page_content->GetComponent<engine::RectTransform>()->anchoredPosition();
    const Vector2 strip_now = strip_content->GetComponent<engine::RectTransform>()->anchoredPosition();
    EXPECT_EQ(page_now != page_at, c.pageMoves) << "page " << page_now.y - page_at.y;
    EXPECT_EQ(strip_now != strip_at, c.stripMoves) << "strip " << strip_now.x - strip_at.x;
    if (c.pageMoves) EXPECT_GT(page_now.y, page_at.y) << "content follows the finger up";
    if (c.stripMoves) EXPECT_LT(strip_now.x, strip_at.x) << "content follows the finger left";
  }
}

TEST(InputScriptTest, ParsesEveryVerbAndRefusesBadEvents) {
  const std::vector<InputScript::Step> steps = InputScript::ParseSteps(
      "up @9; down 640,360 @3;move 1.5,2 @4 ; up right @5; wheel 0,-3 @6; touch-down 10,20 #2 @7;"
      "touch-move 11,21 #2 @8; touch-up #2 @8; pause @10; resume @11; focus @12; blur @12; resize 800,600 @13;");
  std::vector<std::string> seen;
  for (const auto& s : steps) {
    const InputEvent& e = s.event;
    std::string line = std::to_string(s.frame) + " " + engine::InputEventKindName(e.kind);
    if (e.hasPosition) line += " " + std::to_string(e.position.x).substr(0, 4) + "," + std::to_string(e.position.y).substr(0, 4);
    if (e.kind == InputEvent::Kind::Wheel) line += " d" + std::to_string(static_cast<int>(e.delta.y));
    if (e.button) line += " b" + std::to_string(e.button);
    if (e.finger) line += " #" + std::to_string(e.finger);
    seen.push_back(line);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"3 down 640.,360.", "4 move 1.50,2.00", "5 up b1", "6 wheel d-3",
                                            "7 touch-down 10.0,20.0 #2", "8 touch-move 11.0,21.0 #2",
                                            "8 touch-up 11.0,21.0 #2", "9 up", "10 pause", "11 resume",
                                            "12 focus", "12 blur", "13 resize 800.,600."}))
      << "sorted by frame, keeping the given order within a frame; a touch lifts where it was";

  for (const char* bad : {"down @3", "down 1,2", "down 1,2 @0", "down 1,2 @x", "jump 1,2 @3", "down 1;2 @3",
                          "down 1,2 sideways @3", "touch-down 1,2 #x @3", "move 1,2 3 @4", "touch-up @3",
                          "down nan,2 @3", "pause 1,2 @3", "resize @3", "resize 0,600 @3", "resize 10.5,20 @3",
                          "resize 800,-1 @3", "resize 20000,600 @3"}) {
    EXPECT_THROW(InputScript::ParseSteps(bad), std::invalid_argument) << bad;
  }
  EXPECT_TRUE(InputScript::ParseSteps(" ; ;").empty());
}

TEST(InputScriptTest, ApplicationEventsReachComponentsInTheirFrame) {
  struct Recorder : engine::Component {
    std::vector<std::string> seen;
    void OnApplicationPause(bool p) override { Note(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { Note(f ? "focus" : "blur"); }
    void Note(const char* what) { seen.push_back(std::to_string(engine().time().frameCount()) + " " + what); }
  };
  UiWorld world;
  auto* recorder = world.engine.CreateObject("Recorder")->AddComponent<Recorder>();
  const int64_t f = world.engine.time().frameCount() + 1;
  RunScript(world, "blur" + At(f + 1) + "; pause" + At(f + 1) + "; resume" + At(f + 3) + "; focus" + At(f + 4));
  EXPECT_EQ(recorder->seen, (std::vector<std::string>{std::to_string(f + 1) + " blur", std::to_string(f + 1) + " pause",
                                                      std::to_string(f + 3) + " resume", std::to_string(f + 4) + " focus"}));
}

}  // namespace
}  // namespace hotshell
