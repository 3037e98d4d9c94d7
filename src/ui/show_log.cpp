#include "ui/show_log.h"

#include <algorithm>

#include "build_config.h"
#include "logging/log_utils.h"
#include "platform/engine/engine.h"
#include "platform/engine/ui/color.h"
#include "platform/engine/ui/gui.h"

namespace hotshell {
namespace {

int ScreenHeight() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->screen().height() : 0;
}

bool DevelopmentBuild() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->application().isDevelopmentBuild() : build::kDevelopmentBuild;
}

// The primary pointer: the first touch when there is one, else the mouse's left button.
bool PrimaryWentDown(engine::Input& input) {
  if (input.touchCount() > 0) return input.GetTouch(0).phase == engine::TouchPhase::Began;
  return input.GetMouseButtonDown(0);
}

engine::Vector2 PrimaryPosition(engine::Input& input) {
  return input.touchCount() > 0 ? input.GetTouch(0).position : input.mousePosition();
}

engine::Color ColorOf(engine::LogType type) {
  switch (type) {
    case engine::LogType::Warning: return engine::Color::yellow();
    case engine::LogType::Log: return engine::Color::green();
    case engine::LogType::Error:
    case engine::LogType::Assert:
    case engine::LogType::Exception:
    default: return engine::Color::red();
  }
}

}  // namespace

std::mutex& ShowLog::LogsMutex() {
  static std::mutex m;
  return m;
}

std::vector<ConsoleLogData>& ShowLog::Logs() {
  static std::vector<ConsoleLogData> entries;
  return entries;
}

float ShowLog::screenScale() {
  const int steps = ScreenHeight() / 640;
  return std::min(static_cast<float>(steps) * 0.9f, 1.5f);
}

int ShowLog::buttonWidth() { return static_cast<int>(screenScale() * 100.0f); }
int ShowLog::buttonHeight() { return static_cast<int>(screenScale() * 70.0f); }
int ShowLog::fontSize() { return static_cast<int>(screenScale() * 14.0f); }

void ShowLog::AddLogInConsole(const ConsoleLogData& logData) {
  if (!DevelopmentBuild()) return;
  std::lock_guard lock(LogsMutex());
  auto& entries = Logs();
  if (static_cast<int>(entries.size()) >= maxLogCount) entries.erase(entries.begin());
  entries.push_back(logData);
}

std::vector<ConsoleLogData> ShowLog::logs() {
  std::lock_guard lock(LogsMutex());
  return Logs();
}

int ShowLog::logCount() {
  std::lock_guard lock(LogsMutex());
  return static_cast<int>(Logs().size());
}

void ShowLog::_ClearLogs() {
  std::lock_guard lock(LogsMutex());
  Logs().clear();
}

void ShowLog::Awake() { LogUtils::SetAddLogInConsoleDelegate(&ShowLog::AddLogInConsole); }

void ShowLog::OnGUI() {
  using engine::GUI;
  using engine::GUILayout;
  using engine::Rect;
  const engine::Screen& screen = engine().screen();
  const float width = static_cast<float>(screen.width());
  const float height = static_cast<float>(screen.height());
  const int bw = buttonWidth();
  const int bh = buttonHeight();
  const int fs = fontSize();

  GUI::skin().button.fontSize = fs;
  GUI::skin().label.fontSize = fs;

  GUILayout::BeginHorizontal();
  GUILayout::Space(width - static_cast<float>(bw));
  if (GUILayout::Button(m_IsShowLog ? "HideLog" : "ShowLog", static_cast<float>(bw),
                        static_cast<float>(bh))) {
    m_IsShowLog = !m_IsShowLog;
  }
  GUILayout::EndHorizontal();
  if (!m_IsShowLog) return;

  engine::Input& input = engine().input();
  if (PrimaryWentDown(input)) oldMousePostion = PrimaryPosition(input);

  const float panel_h = height - static_cast<float>(bh) - 50;
  if (GUI::RepeatButton(Rect(0, static_cast<float>(bh), 0.5f * width, panel_h), "")) {
    const engine::Vector2 cur = PrimaryPosition(input);
    const engine::Vector2 delta = oldMousePostion - cur;
    m_ScrollPosition.x += delta.x;
    m_ScrollPosition.y -= delta.y;
    oldMousePostion = cur;
  }
  if (GUI::Button(Rect(0, 0, static_cast<float>(bw), static_cast<float>(bh)), "Clear")) {
    _ClearLogs();
  }
  if (GUI::Button(Rect(0.5f * width - static_cast<float>(bh) - 10, 0, static_cast<float>(bh),
                       static_cast<float>(bh)),
                  "X")) {
    m_IsShowLog = false;
  }

  m_ScrollPosition = GUILayout::BeginScrollView(m_ScrollPosition, 0.5f * width, panel_h);
  // Copy under the lock, draw outside it: a log call made while drawing cannot deadlock.
  for (const ConsoleLogData& entry : logs()) {
    GUI::SetColor(ColorOf(entry.type));
    GUILayout::Label(entry.log);
  }
  GUILayout::EndScrollView();
}

}  // namespace hotshell
