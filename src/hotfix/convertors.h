// Convertors: from a script callback to a shell callback of a target type, and the registration
// of the whole delegate table in a script domain.
//
// Each convertor keeps the script callback f it was given and returns a std::function of its
// target type. When that function is called it checks that f is exactly of the convertor's
// source kind (delegate_table.h) — at each call, not at conversion — then calls f with the same
// arguments in the same order and returns f's result when the target has one. A callback of
// another kind, or a predicate whose script function answers something other than a boolean,
// fails with runtime::ScriptError(kInvalidCast); a failure inside the script function passes
// through unchanged as runtime::ScriptException.
//
// Vectors, colours and raycast hits pass by value; other arguments are references to the same
// objects (MonoObject* where the shell has no type of its own; valid for the call only).
//
// The convertors keep no state of their own: one function per target type serves every domain.
// Thread: the converted callback runs on its caller's thread, which must be the main thread (it
// calls script code).
#pragma once

#include <cstdint>
#include <functional>

#include <mono/metadata/object.h>

#include "hotfix/delegate_table.h"
#include "hotfix/script_value_marshal.h"
#include "platform/engine/event_data.h"
#include "platform/runtime/script_delegate.h"
#include "platform/runtime/shell_type_adapter.h"

namespace hotshell {

namespace runtime {
class ScriptDomain;
}

// Target callback types, C1 to C15.
using HttpRequestFinishedCallback = std::function<void(MonoObject* originalRequest, MonoObject* response)>;
using HttpDownloadProgressCallback =
    std::function<void(MonoObject* originalRequest, std::int64_t downloaded, std::int64_t downloadLength)>;
using StringPredicate = std::function<bool(const std::string&)>;
using TrackEntryCallback = std::function<void(MonoObject* trackEntry)>;
using TrackEntryEventCallback = std::function<void(MonoObject* trackEntry, MonoObject* animationEvent)>;
using HotFixAbsClassPredicate = std::function<bool(const runtime::ShellSideObject&)>;
using UIActionCallback = std::function<void()>;
using UIActionVector2Callback = std::function<void(engine::Vector2)>;
using UIActionVector3Callback = std::function<void(engine::Vector3)>;
using UIActionBoolCallback = std::function<void(bool)>;
using UIActionIntCallback = std::function<void(std::int32_t)>;
using UIActionFloatCallback = std::function<void(float)>;
using UIActionEventDataCallback = std::function<void(engine::BaseEventData&)>;
using ScriptObjectPredicate = std::function<bool(MonoObject*)>;
using RaycastHitPredicate = std::function<bool(const UIRaycastHit&)>;

HttpRequestFinishedCallback ToHttpRequestFinished(runtime::ScriptDelegate f);      // C1
HttpDownloadProgressCallback ToHttpDownloadProgress(runtime::ScriptDelegate f);    // C2
StringPredicate ToStringPredicate(runtime::ScriptDelegate f);                      // C3
TrackEntryCallback ToTrackEntryCallback(runtime::ScriptDelegate f);                // C4
TrackEntryEventCallback ToTrackEntryEventCallback(runtime::ScriptDelegate f);      // C5
HotFixAbsClassPredicate ToHotFixAbsClassPredicate(runtime::ScriptDelegate f);      // C6
UIActionCallback ToUIAction(runtime::ScriptDelegate f);                            // C7
UIActionVector2Callback ToUIActionVector2(runtime::ScriptDelegate f);              // C8
UIActionVector3Callback ToUIActionVector3(runtime::ScriptDelegate f);              // C9
UIActionBoolCallback ToUIActionBool(runtime::ScriptDelegate f);                    // C10
UIActionIntCallback ToUIActionInt(runtime::ScriptDelegate f);                      // C11
UIActionFloatCallback ToUIActionFloat(runtime::ScriptDelegate f);                  // C12
UIActionEventDataCallback ToUIActionEventData(runtime::ScriptDelegate f);          // C13
ScriptObjectPredicate ToScriptObjectPredicate(runtime::ScriptDelegate f);          // C14
RaycastHitPredicate ToRaycastHitPredicate(runtime::ScriptDelegate f);              // C15

// Registers every row of the delegate table in domain, in table order: the action and function
// kinds, and for each convertor row its target type with the convertor above, whose made callback
// ScriptDomain::Convert<T> returns (T is the matching *Callback / *Predicate type).
void RegisterDelegateTable(runtime::ScriptDomain& domain);

}  // namespace hotshell
