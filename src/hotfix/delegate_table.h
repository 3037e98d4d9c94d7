// The delegate table: every callback kind and convertor that a script domain is given when a
// module loads, in registration order (65 rows), and the 15 convertors.
//
// A script function can cross into the shell only as a callback of a registered kind; the same
// registration is what the shell uses to marshal calls of that shape (see script_callback.h).
// A convertor turns a callback of its source kind into a callback of its target type; its
// source kind is exactly one registered row, or the action without parameters, which every
// domain supports without a registration.
//
// Constant data; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/runtime/script_delegate.h"

namespace hotshell {

// Full names of the script types that the table uses, spelled as ScriptType::FullName() does.
namespace script_type {
inline constexpr std::string_view kObject = "System.Object";
inline constexpr std::string_view kString = "System.String";
inline constexpr std::string_view kBool = "System.Boolean";
inline constexpr std::string_view kInt = "System.Int32";
inline constexpr std::string_view kLong = "System.Int64";
inline constexpr std::string_view kFloat = "System.Single";
inline constexpr std::string_view kBytes = "System.Byte[]";
inline constexpr std::string_view kColor = "Color";
inline constexpr std::string_view kVector2 = "Vector2";
inline constexpr std::string_view kVector3 = "Vector3";
inline constexpr std::string_view kScrollListItem = "ScrollListItem";
inline constexpr std::string_view kScrollListView = "ScrollListView";
inline constexpr std::string_view kStaggeredGridView = "StaggeredGridView";
inline constexpr std::string_view kStaggeredGridItem = "StaggeredGridItem";
inline constexpr std::string_view kTweenEvent = "TweenEvent";
inline constexpr std::string_view kAudioClip = "AudioClip";
inline constexpr std::string_view kSceneObject = "SceneObject";
inline constexpr std::string_view kTouchFinger = "TouchFinger";
inline constexpr std::string_view kTouchFingerList = "System.Collections.Generic.List<TouchFinger>";
inline constexpr std::string_view kTimeLine = "TimeLine";
inline constexpr std::string_view kTcpMessage = "TcpMessage";
inline constexpr std::string_view kHttpRequest = "HTTPRequest";
inline constexpr std::string_view kHttpResponse = "HTTPResponse";
inline constexpr std::string_view kTrackEntry = "SkeletonTrackEntry";
inline constexpr std::string_view kAnimationEvent = "SkeletonEvent";
inline constexpr std::string_view kTrackEntryCallback = "TrackEntryCallback";
inline constexpr std::string_view kTrackEntryEventCallback = "TrackEntryEventCallback";
inline constexpr std::string_view kHotFixAbsClass = "HotFixAbsClass";
inline constexpr std::string_view kUIEventData = "UIEventData";
inline constexpr std::string_view kUIRaycastHit = "UIRaycastHit";
inline constexpr std::string_view kUIAction = "UIAction";
inline constexpr std::string_view kUIActionVector2 = "UIAction<Vector2>";
inline constexpr std::string_view kUIActionVector3 = "UIAction<Vector3>";
inline constexpr std::string_view kUIActionBool = "UIAction<System.Boolean>";
inline constexpr std::string_view kUIActionInt = "UIAction<System.Int32>";
inline constexpr std::string_view kUIActionFloat = "UIAction<System.Single>";
inline constexpr std::string_view kUIActionEventData = "UIAction<UIEventData>";
inline constexpr std::string_view kHttpRequestFinished = "HttpRequestFinished";
inline constexpr std::string_view kHttpDownloadProgress = "HttpDownloadProgress";
}  // namespace script_type

// The 15 convertors, by the target callback type that each produces.
enum class ConvertorId : std::uint8_t {
  kHttpRequestFinished = 1,   // C1
  kHttpDownloadProgress,      // C2
  kStringPredicate,           // C3
  kTrackEntryCallback,        // C4
  kTrackEntryEventCallback,   // C5
  kHotFixAbsClassPredicate,   // C6
  kUIAction,                  // C7
  kUIActionVector2,           // C8
  kUIActionVector3,           // C9
  kUIActionBool,              // C10
  kUIActionInt,               // C11
  kUIActionFloat,             // C12
  kUIActionEventData,         // C13
  kScriptObjectPredicate,     // C14
  kRaycastHitPredicate,       // C15
};
inline constexpr int kConvertorCount = 15;

enum class DelegateRegistration : std::uint8_t { kAction, kFunction, kConvertor };

// One registration. Action and function rows give their parameter types (and, for functions,
// the result); convertor rows name their convertor.
struct DelegateRow {
  int number;
  DelegateRegistration registration;
  std::array<std::string_view, 3> params;
  std::uint8_t param_count;
  std::string_view result;  // function rows only; empty otherwise
  std::optional<ConvertorId> convertor;

  runtime::DelegateKind Kind() const;  // action and function rows
};

struct ConvertorInfo {
  ConvertorId id;
  std::string_view label;        // "C1" ... "C15"
  std::string_view target_type;  // full name of the target callback type
  int source_row;                // row of the source kind; 0: the action without parameters
};

inline constexpr int kDelegateRowCount = 65;

// All rows, in registration order (row n at index n - 1).
std::span<const DelegateRow> DelegateRows();
// All convertors, C1 first.
std::span<const ConvertorInfo> Convertors();
const ConvertorInfo& ConvertorFor(ConvertorId id);
// The source kind that a convertor expects of the callback it wraps.
runtime::DelegateKind ConvertorSourceKind(ConvertorId id);

}  // namespace hotshell
