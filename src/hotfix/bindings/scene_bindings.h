// Call bindings of the scene API of script code (managed/ShellApi/Scene.cs and
// EngineServices.cs): SceneObject, Component, BaseBehaviour, Coroutine, Text, UIGraphic (sprite
// included, see sprite_bindings.h), BaseImage and RectTransform additions, Time, Screen, Input
// and Tween.
//
// A script SceneObject carries its object's id; a script component stands for the first
// component of its class (the managed class name: "RectTransform", "Text" ...) on its object. Each
// call looks the object up in the current engine, so nothing freed is ever touched: an object
// that is gone raises ObjectDisposedException naming it, a component that is gone from a live
// object too. Every call is main-thread only (InvalidOperationException elsewhere).
// Thread: main thread. Failures: as above; bad arguments raise ArgumentException.
#pragma once

namespace hotshell {

void BindScene();

}  // namespace hotshell
