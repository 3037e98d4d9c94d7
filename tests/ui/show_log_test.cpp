#include "ui/show_log.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "logging/log_utils.h"
#include "platform/engine/ui/utf8.h"
#include "platform/engine/ui/gui_context.h"
#include "platform/engine/ui/ui_world.h"

namespace hotshell {
namespace {

using engine::Color;
using engine::GuiItem;
using engine::LogType;
using engine::Rect;
using engine::Vector2;
using engine::testing::UiWorld;

struct Console {
  explicit Console(UiWorld& w) : world(w) {
    world.engine.application().SetDevelopmentBuild(true);  // the console's own build kind
    show = world.engine.CreateObject("console")->AddComponent<ShowLog>();
    show->_ClearLogs();
    world.Frame();
  }
  // Clicks the GUI point (x, y) (origin top left).
  void ClickGui(float x, float y) { world.Click(ToScreen(x, y)); }
  Vector2 ToScreen(float x, float y) const {
    return {x, static_cast<float>(world.engine.screen().height()) - y};
  }
  std::vector<GuiItem> Items(GuiItem::Kind kind) const {
    std::vector<GuiItem> out;
    for (const auto& i : engine::GuiContext::For(world.engine).lastFrame()) {
      if (i.kind == kind) out.push_back(i);
    }
    return out;
  }
  UiWorld& world;
  ShowLog* show;
};

TEST(ShowLogTest, SizesStepWithTheScreenHeight) {
  struct Case {
    int height;
    float scale;
    int button_w, button_h, font;
  };
  const Case cases[] = {
      {639, 0, 0, 0, 0},       {640, 0.9f, 90, 63, 12},  {1080, 0.9f, 90, 63, 12},
      {1279, 0.9f, 90, 63, 12}, {1280, 1.5f, 150, 105, 21}, {2000, 1.5f, 150, 105, 21},
  };
  for (const Case& c : cases) {
    UiWorld world(800, c.height);
    EXPECT_FLOAT_EQ(ShowLog::screenScale(), c.scale) << c.height;
    EXPECT_EQ(ShowLog::buttonWidth(), c.button_w) << c.height;
    EXPECT_EQ(ShowLog::buttonHeight(), c.button_h) << c.height;
    EXPECT_EQ(ShowLog::fontSize(), c.font) << c.height;
  }
}

TEST(ShowLogTest, KeepsTheLast100EntriesAndReceivesTheLogCalls) {
  UiWorld world;
  Console console(world);
  for (int i = 0; i < 105; ++i) ShowLog::AddLogInConsole({LogType::Log, std::to_string(i)});
  auto logs = ShowLog::logs();
  ASSERT_EQ(logs.size(), 100u);
  EXPECT_EQ(logs.front().log, "5");
  EXPECT_EQ(logs.back().log, "104");

  console.show->_ClearLogs();
  LogUtils::LogError("boom");
  logs = ShowLog::logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].type, LogType::Error);
  EXPECT_NE(logs[0].log.find("boom"), std::string::npos);
}

TEST(ShowLogTest, OutsideADevelopmentBuildNothingIsKeptAndThePanelOpensEmpty) {
  UiWorld world;
  Console console(world);
  world.engine.application().SetDevelopmentBuild(false);
  ShowLog::AddLogInConsole({LogType::Error, "dropped"});
  EXPECT_EQ(ShowLog::logCount(), 0);
  console.show->m_IsShowLog = true;
  world.Frame();
  EXPECT_EQ(console.Items(GuiItem::Kind::Label).size(), 0u);
  EXPECT_EQ(console.Items(GuiItem::Kind::Button).size(), 3u);
}

TEST(ShowLogTest, PanelOpensWithColouredLinesAndClosesWithX) {
  UiWorld world;  // 1280 x 720: buttons 90 x 63, font 12
  Console console(world);
  auto toggle = console.Items(GuiItem::Kind::Button);
  ASSERT_EQ(toggle.size(), 1u);  // hidden: only the toggle
  EXPECT_EQ(toggle[0].text, "ShowLog");
  EXPECT_EQ(toggle[0].rect, Rect(1190, 0, 90, 63));
  EXPECT_EQ(toggle[0].fontSize, 12);

  const LogType types[] = {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log,
                           LogType::Exception};
  for (LogType t : types) ShowLog::AddLogInConsole({t, "line"});
  console.ClickGui(1200, 30);
  world.Frame();
  EXPECT_TRUE(console.show->m_IsShowLog);
  auto buttons = console.Items(GuiItem::Kind::Button);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].text, "HideLog");
  EXPECT_EQ(buttons[1].text, "Clear");
  EXPECT_EQ(buttons[1].rect, Rect(0, 0, 90, 63));
  EXPECT_EQ(buttons[2].text, "X");
  EXPECT_EQ(buttons[2].rect, Rect(640 - 63 - 10, 0, 63, 63));
  auto surface = console.Items(GuiItem::Kind::RepeatButton);
  ASSERT_EQ(surface.size(), 1u);
  EXPECT_EQ(surface[0].rect, Rect(0, 63, 640, 720 - 63 - 50));
  auto view = console.Items(GuiItem::Kind::BeginScrollView);
  ASSERT_EQ(view.size(), 1u);
  EXPECT_EQ(view[0].rect, Rect(0, 63, 640, 720 - 63 - 50));
  auto labels = console.Items(GuiItem::Kind::Label);
  ASSERT_EQ(labels.size(), 5u);
  const Color expected[] = {Color::red(), Color::red(), Color::yellow(), Color::green(), Color::red()};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(labels[i].color, expected[i]) << i;

  console.ClickGui(600, 30);  // "X"
  world.Frame();
  EXPECT_FALSE(console.show->m_IsShowLog);
  EXPECT_EQ(console.Items(GuiItem::Kind::Label).size(), 0u);
}

TEST(ShowLogTest, ClearEmptiesAndDraggingTheSurfaceScrollsWithTheFinger) {
  UiWorld world;
  Console console(world);
  for (int i = 0; i < 100; ++i) ShowLog::AddLogInConsole({LogType::Log, "entry " + std::to_string(i)});
  console.show->m_IsShowLog = true;
  world.Frames(2);

  // Press on the surface, move the finger up 40 px in two steps, release.
  world.MouseDown(console.ToScreen(100, 400));
  world.MouseMove(console.ToScreen(100, 380));
  world.MouseMove(console.ToScreen(100, 360));
  EXPECT_FLOAT_EQ(console.show->oldMousePostion.y, console.ToScreen(100, 360).y);
  world.MouseUp(console.ToScreen(100, 360));
  world.Frames(2);
  EXPECT_FLOAT_EQ(console.show->m_ScrollPosition.y, 40);  // later lines come into view
  EXPECT_FLOAT_EQ(console.show->m_ScrollPosition.x, 0);

  // A finger drags the same way: down 30 px moves back towards the first lines.
  world.Touch(console.ToScreen(100, 300), engine::TouchPhase::Began);
  world.Touch(console.ToScreen(100, 330), engine::TouchPhase::Moved);
  world.Touch(console.ToScreen(100, 330), engine::TouchPhase::Ended);
  world.Frames(2);
  EXPECT_FLOAT_EQ(console.show->m_ScrollPosition.y, 10);

  console.ClickGui(10, 10);  // "Clear"
  EXPECT_EQ(ShowLog::logCount(), 0);
}

TEST(ShowLogTest, ChineseLinesDrawTheirOwnGlyphsNotTheMissingGlyph) {
  UiWorld world;
  Console console(world);
  const std::string line = "服务器连接失败，正在重试：网络错误";
  ShowLog::AddLogInConsole({LogType::Error, line});
  console.show->m_IsShowLog = true;
  world.Frame();

  engine::GuiContext& gui = engine::GuiContext::For(world.engine);
  ImDrawData* data = gui.drawData();
  ASSERT_NE(data, nullptr);
  std::vector<ImVec2> uvs;
  for (int l = 0; l < data->CmdListsCount; ++l) {
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) uvs.push_back(v.uv);
  }
  auto drawn = [&](float u, float v) {
    return std::any_of(uvs.begin(), uvs.end(), [&](ImVec2 p) { return p.x == u && p.y == v; });
  };
  const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  ASSERT_NE(font->FallbackGlyph, nullptr);
  EXPECT_FALSE(drawn(font->FallbackGlyph->U0, font->FallbackGlyph->V0)) << "missing glyph drawn";
  for (char32_t c : engine::DecodeUtf8(line)) {
    const ImFontGlyph* g = font->FindGlyphNoFallback(static_cast<ImWchar>(c));
    ASSERT_NE(g, nullptr) << "U+" << std::hex << static_cast<unsigned>(c);
    EXPECT_TRUE(drawn(g->U0, g->V0) && drawn(g->U1, g->V1)) << "U+" << std::hex
                                                            << static_cast<unsigned>(c);
  }
}

TEST(ShowLogTest, AppendsFromFourThreadsWhileThePanelDraws) {
  UiWorld world;
  Console console(world);
  console.show->m_IsShowLog = true;
  std::atomic<int> running{4};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([t, &running] {
      for (int i = 0; i < 2000; ++i) {
        ShowLog::AddLogInConsole({LogType::Warning, std::to_string(t) + ":" + std::to_string(i)});
      }
      --running;
    });
  }
  int frames = 0;
  while (running > 0 && frames < 20000) {  // bounded: the writers finish long before this
    world.Frame();
    ++frames;
  }
  for (auto& w : writers) w.join();
  world.Frame();
  EXPECT_EQ(ShowLog::logCount(), ShowLog::maxLogCount);
  EXPECT_EQ(console.Items(GuiItem::Kind::Label).size(), 100u);
}

}  // namespace
}  // namespace hotshell
