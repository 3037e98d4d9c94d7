// Tools operations that read or change engine state.
#include "platform/engine/engine.h"
#include "util/tools.h"

namespace hotshell {

namespace {

engine::NetworkReachability Reachability() {
  if (engine::Engine* e = engine::Engine::Current()) return e->application().internetReachability();
  return engine::Application().internetReachability();
}

}  // namespace

bool Tools::IsConnectNet() { return Reachability() != engine::NetworkReachability::NotReachable; }

bool Tools::IsWifiConnect() {
  return Reachability() == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

void Tools::SetTimeScaleZero() { engine::Time::Current().SetTimeScale(0); }

float Tools::GetTimeScale() { return engine::Time::Current().timeScale(); }

void Tools::ResetTimeScale() { engine::Time::Current().SetTimeScale(1); }

void Tools::SetLayer(engine::SceneObject* object, int layer, bool includeChild) {
  if (object == nullptr) return;
  object->SetLayer(layer);
  if (!includeChild) return;
  for (engine::SceneObject* child : object->children()) SetLayer(child, layer, true);
}

}  // namespace hotshell
