// StatusBar: the device status-bar control. On the desktop there is no status bar, so the calls
// are recorded for the host and tests to read. Owned by the Engine; main thread.
#pragma once

namespace hotshell::engine {

enum class StatusBarState { Visible = 0, Hidden = 1 };

class StatusBar {
 public:
  bool dimmed() const { return dimmed_; }
  void SetDimmed(bool dimmed) { dimmed_ = dimmed; ++changes_; }
  StatusBarState state() const { return state_; }
  void SetState(StatusBarState state) { state_ = state; ++changes_; }
  // Number of calls so far.
  int changes() const { return changes_; }

 private:
  bool dimmed_ = true;
  StatusBarState state_ = StatusBarState::Hidden;
  int changes_ = 0;
};

}  // namespace hotshell::engine
