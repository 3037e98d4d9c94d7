// ShowLog: the on-screen log console of development builds. It keeps the last maxLogCount
// entries of the shell's log calls (its static AddLogInConsole is the LogUtils console sink,
// installed when a ShowLog is created) and draws them with the immediate GUI: a toggle button
// in the top right corner, and while shown a panel on the left half of the screen with a drag
// surface that scrolls it, a "Clear" button, an "X" button that hides it, and one coloured label
// per entry (red for errors, asserts and exceptions, yellow for warnings, green for logs).
// Sizes scale in steps with the screen height (see screenScale).
//
// Owned by its SceneObject; the entry list is static and outlives the component.
// Thread: AddLogInConsole may run on any thread (log calls come from worker threads); the list
// is guarded by one lock, and the drawing pass copies it under that lock before drawing.
// Failures: none; entries arriving outside a development build are dropped.
#pragma once

#include <mutex>
#include <vector>

#include "logging/console_log_data.h"
#include "platform/engine/component.h"
#include "platform/engine/vector2.h"

namespace hotshell {

class ShowLog : public engine::Component {
 public:
  std::string TypeName() const override { return "ShowLog"; }

  static constexpr int maxLogCount = 100;

  engine::Vector2 m_ScrollPosition;
  bool m_IsShowLog = false;
  engine::Vector2 oldMousePostion;

  // (screen height / 640, integer division) * 0.9, capped at 1.5; and the sizes derived from it.
  static float screenScale();
  static int buttonWidth();
  static int buttonHeight();
  static int fontSize();

  // The console sink: drops the entry outside development builds, else appends it, first
  // removing the oldest entry when the list is full.
  static void AddLogInConsole(const ConsoleLogData& logData);
  // A copy of the entries, oldest first.
  static std::vector<ConsoleLogData> logs();
  static int logCount();
  // Empties the entries.
  void _ClearLogs();

  void Awake() override;
  void OnGUI() override;

 private:
  static std::mutex& LogsMutex();
  static std::vector<ConsoleLogData>& Logs();
};

}  // namespace hotshell
