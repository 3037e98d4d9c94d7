// Call bindings of script sprites (managed/ShellApi/Sprite.cs).
//
// A script Sprite carries a handle: a native box that owns one reference to its engine sprite,
// deleted when the script object is finalized (on the finalizer thread: it only drops the
// reference; the images that show the sprite keep their own). Sprites decode PNG bytes (a file,
// a byte array, or a resource of the module) with engine::DecodePng. Every call but the release is
// main-thread only (InvalidOperationException elsewhere).
// Failures: ArgumentException naming the image for a missing, unreadable, damaged or oversized
// image, and for a rectangle or border outside the sprite's texture.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/ui/sprite.h"

namespace hotshell {

void BindSprites();

// For the image members of the scene bindings: a new handle owning a reference to `sprite`
// (0 for null), and the sprite behind a handle (null for 0).
std::int64_t NewSpriteHandle(std::shared_ptr<engine::Sprite> sprite);
std::shared_ptr<engine::Sprite> SpriteOfHandle(std::int64_t handle);

}  // namespace hotshell
