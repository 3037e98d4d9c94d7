// ClientMessageDisPatcher: the component that receives the host's messages and the
// application's pause, focus and quit events, and hands each message to its listeners.
//
// Creation (Awake): becomes Singleton, survives scene loads, sets the target frame rate to 60 and
// full screen off, shows the status bar undimmed, starts logging (LogUtils::Init) and the
// main-thread dispatcher. Destruction: clears the listeners and Singleton, stops logging.
// ClientCallBack(param) logs "ClientCallBack:" and the text, then calls the listeners by index,
// re-reading the count at each step (a listener that removes itself makes the next one move into
// its index and miss this message); a failing listener is logged and ends this message's
// dispatch. The host reaches ClientCallBack through the engine's message delivery.
// Pause/focus/quit become {"funName":"OnApplicationPause","bPause":"True"|"False"},
// {"funName":"OnVisibleChange","isVisible":"1"|"0"} and {"funName":"OnApplicationQuit"}; a
// failure while building or dispatching them is reported to the host as "OnUnityError".
// Owned by its scene object. Thread: main thread; the listener list is not locked.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace hotshell {

class ClientMessageDisPatcher : public engine::Component {
 public:
  // A listener; a null entry in the list is skipped. Callers keep the pointer to remove it.
  using Listener = std::shared_ptr<std::function<void(const std::string&)>>;

  // The live dispatcher (set by Awake, cleared by OnDestroy) or null; never creates one.
  static ClientMessageDisPatcher* Singleton();
  static void SetSingleton(ClientMessageDisPatcher* dispatcher);

  // The listener list itself, for callers to add to or remove from.
  std::vector<Listener>& ClientCallBackAction() { return mClientCallBackAction; }
  // Appends a listener and returns it (the handle RemoveListener takes).
  Listener AddListener(std::function<void(const std::string&)> listener);
  // Removes every occurrence of `listener`.
  void RemoveListener(const Listener& listener);

  void ClientCallBack(const std::string& param);

  std::string TypeName() const override { return "ClientMessageDisPatcher"; }
  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
  bool ReceiveMessage(std::string_view method, const std::string& argument) override;

 private:
  // Builds the compact JSON {"funName":funName[,key:value]} and dispatches it.
  void DispatchApplicationEvent(const char* funName, const char* key, const char* value);

  std::vector<Listener> mClientCallBackAction;
};

}  // namespace hotshell
