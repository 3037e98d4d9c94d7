// JniHost: the host activity reached through JNI, as on Android.
//
// The process has one Java VM, started by StartVm (a second call is a no-op; a VM cannot be
// restarted once a process has made one). A JniHost names the host activity class (by default
// the build setting kHostActivityClass); each call finds that class, reads its static field
// "m_instance" and calls "receiveFromU3d(String)" on it. A null "m_instance" yields nullopt
// (nothing sent); a missing class, field or method, or a Java exception, throws HostError with
// the Java error's text. The host activity class gets the native method
// sendMessageToShell(String objectName, String methodName, String message), which queues the
// message through HostBridge::DeliverToObject, and sendApplicationState(int state, boolean on),
// through which the activity's onPause / onResume / onWindowFocusChanged raise the engine's
// application pause and focus (HostBridge::DeliverApplicationPause / Focus).
// The Activity* calls drive the host activity class the build compiles (HostActivity.java): the
// player and tests use them to start the activity, set its answers and make it send messages.
// Thread: any thread may call (it is attached to the VM on first use); calls block until Java returns.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host_backend.h"

namespace hotshell::host {

class JniHost final : public HostBackend {
 public:
  // The directory of the compiled host activity class (set by the build).
  static std::string DefaultClassPath();
  // Starts the process's VM with this class path; throws HostError when the VM cannot start.
  static void StartVm(const std::string& classPath = DefaultClassPath());
  static bool VmRunning();

  // `activityClass` in JNI form ("com/hotshell/host/HostActivity"); StartVm must have run.
  explicit JniHost(std::string activityClass);
  JniHost();

  std::string_view Name() const override { return "jni"; }
  std::optional<std::string> ReceiveFromU3d(const std::string& message) override;

  // Host activity class controls (static methods and fields of HostActivity.java).
  void InstallActivity();
  void UninstallActivity();
  void SetActivityAnswer(const std::string& funName, const std::string& answer);
  std::vector<std::string> ActivityReceived();
  // The activity sends `message` to the shell's object `objectName` ("ClientCallBack").
  void ActivitySendToShell(const std::string& objectName, const std::string& message);
  // The system calls the activity's lifecycle method for `event` (as a device does).
  enum class ActivityEvent { kPause, kResume, kFocusGained, kFocusLost };
  void ActivityLifecycle(ActivityEvent event);

 private:
  std::string activity_class_;
};

}  // namespace hotshell::host
