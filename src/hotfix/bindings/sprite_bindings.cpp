/*
 * Gives script code PNG sprites through integer handles, each being the address of a heap box that
 * holds one shared reference to an engine sprite. Loading and slicing build a sprite and pass it
 * to NewSpriteHandle, which makes the box; reads go through Of, which checks the thread and then
 * the handle. Release deletes the box, so a handle must not be used or released again afterwards.
 * Zero means no sprite.
 */
#include "hotfix/bindings/sprite_bindings.h"

#include <mono/metadata/object.h>

#include <string>
#include <utility>

#include "platform/engine/main_thread.h"
#include "platform/engine/ui/image_file.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

using runtime::ScriptError;
using runtime::ScriptErrorKind;

// The sprite is not null in a box made by NewSpriteHandle, which is why Of dereferences it
// unchecked.
struct SpriteBox {
  std::shared_ptr<engine::Sprite> sprite;
};

void RequireMainThread() {
  if (!engine::MainThread::IsCurrent()) {
    throw ScriptError(ScriptErrorKind::kInvalidOperation, "sprites are main-thread only");
  }
}

// The reference is borrowed from the box, so it must not be kept past the current call. Only zero
// is detected as released; any other value is taken as a box address.
const engine::Sprite& Of(int64_t handle) {
  RequireMainThread();
  if (handle == 0) throw ScriptError(ScriptErrorKind::kObjectDisposed, "the Sprite has been released");
  return *reinterpret_cast<SpriteBox*>(static_cast<intptr_t>(handle))->sprite;
}

int64_t FromPng(MonoArray* png, MonoString* name) {
  RequireMainThread();
  if (png == nullptr) throw ScriptError(ScriptErrorKind::kNullReference, "png is null");
  // A null name becomes an empty one. The same text goes to the decoder and becomes the sprite's
  // name.
  const std::string text = name ? runtime::ToUtf8(name) : "";
  return NewSpriteHandle(engine::Sprite::Create(engine::DecodePng(runtime::ToBytes(png), text), text));
}

int64_t LoadFile(MonoString* path) {
  RequireMainThread();
  if (path == nullptr) throw ScriptError(ScriptErrorKind::kNullReference, "path is null");
  const std::string text = runtime::ToUtf8(path);
  return NewSpriteHandle(engine::Sprite::Create(engine::ReadPngFile(text), text));
}

// A sprite over part of the same texture.
int64_t Slice(int64_t handle, MonoString* name, float x, float y, float w, float h, float px, float py,
              float left, float bottom, float right, float top) {
  // A null name makes the slice inherit the source sprite's name.
  const engine::Sprite& s = Of(handle);
  return NewSpriteHandle(std::make_shared<engine::Sprite>(s.texture(), engine::Rect(x, y, w, h),
                                                          name ? runtime::ToUtf8(name) : s.name(),
                                                          engine::Vector2(px, py),
                                                          engine::SpriteBorder{left, bottom, right, top}));
}

MonoString* GetName(int64_t handle) { return runtime::NewString(Of(handle).name()); }
// which: 0 rect x, 1 rect y, 2 width, 3 height, 4 pivot x, 5 pivot y, 6..9 border left, bottom,
// right, top, 10 texture width, 11 texture height.
float GetValue(int64_t handle, int32_t which) {
  // The handle is checked first, so a zero handle is reported even when the selector is bad too.
  const engine::Sprite& s = Of(handle);
  const engine::SpriteBorder& b = s.border();
  switch (which) {
    case 0: return s.rect().x;
    case 1: return s.rect().y;
    case 2: return s.rect().width;
    case 3: return s.rect().height;
    case 4: return s.pivot().x;
    case 5: return s.pivot().y;
    case 6: return b.left;
    case 7: return b.bottom;
    case 8: return b.right;
    case 9: return b.top;
    case 10: return static_cast<float>(s.texture()->width());
    case 11: return static_cast<float>(s.texture()->height());
    default: throw std::invalid_argument("no sprite value " + std::to_string(which));
  }
}
// Compares sprites, not handles: two boxes around one sprite are the same, two loads of one file
// are not. Two zeros are equal, and zero differs from any other handle.
MonoBoolean Same(int64_t a, int64_t b) {
  if (a == 0 || b == 0) return a == b;
  return &Of(a) == &Of(b);
}
// The finalizer's call: any thread. Dropping the reference is all it does.
void Release(int64_t handle) { delete reinterpret_cast<SpriteBox*>(static_cast<intptr_t>(handle)); }

}  // namespace

// Each call makes a new box, even for a sprite that already has one, and each box needs its own
// Release.
int64_t NewSpriteHandle(std::shared_ptr<engine::Sprite> sprite) {
  if (!sprite) return 0;
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(new SpriteBox{std::move(sprite)}));
}

std::shared_ptr<engine::Sprite> SpriteOfHandle(int64_t handle) {
  if (handle == 0) return nullptr;
  // Called for its main-thread check alone; the result is dropped.
  Of(handle);
  // Returns a copy of the shared pointer, so the caller's sprite outlives the box.
  return reinterpret_cast<SpriteBox*>(static_cast<intptr_t>(handle))->sprite;
}

void BindSprites() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&FromPng>("Sprite::FromPngBytes"),
      runtime::Bind<&LoadFile>("Sprite::LoadFile"),
      runtime::Bind<&Slice>("Sprite::SliceOf"),
      runtime::Bind<&GetName>("Sprite::GetName"),
      runtime::Bind<&GetValue>("Sprite::GetValue"),
      runtime::Bind<&Same>("Sprite::Same"),
      runtime::Bind<&Release>("Sprite::Release"),
  });
}

}  // namespace hotshell
