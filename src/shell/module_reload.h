// PrepareModuleReload: replaces the running script module in place, without restarting the
// process (the player's --watch in development builds).
//
// What it does, in order: the root component (ClientApp) is destroyed at the end of this frame, so
// the old root class gets OnDestory and its routines end; a trial of the old module ends without
// a verdict (ModuleTrial::Abandon); every tween is cancelled; the module host
// forgets the loaded module and its HTTP messages (MethodManager::Clear), so even the same version
// loads anew; a GamePrepare left from an earlier update is destroyed; and a new GamePrepare is made
// on a new object of the current scene. Its start clears the host listener list, the downloads and
// the timers: whatever the old module registered there (host listeners, timers, download and
// HTTP callbacks, the socket client's callbacks through ClientApp's end) is dropped with it, and
// the old script domain unloads once nothing holds its objects. The caller then sends "ForceInit"
// for the module: the new module is fetched, checked like any downloaded module and started by
// the scene "Start" (Instantiate, Awake, Start).
//
// Main thread. Returns the new GamePrepare (owned by the engine). Throws std::logic_error without
// a running engine; nothing else fails here (a failing new module is reported by the update flow).
#pragma once

#include "platform/engine/engine.h"
#include "shell/game_prepare.h"
#include "shell/update_observer.h"

namespace hotshell {

GamePrepare* PrepareModuleReload(engine::Engine& engine, UpdateObserver* observer);

}  // namespace hotshell
