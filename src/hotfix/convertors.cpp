#include "hotfix/convertors.h"

#include <any>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/script_domain.h"

namespace hotshell {
namespace {

using runtime::Marshal;
using runtime::ScriptDelegate;

// The callback of the target signature R(A...) that checks f against the convertor's source
// kind at each call and forwards the arguments to it.
template <class R, class... A>
std::function<R(A...)> Forwarding(ConvertorId id, ScriptDelegate f) {
  auto source = std::make_shared<const runtime::DelegateKind>(ConvertorSourceKind(id));
  return [source = std::move(source), f = std::move(f)](A... args) -> R {
    f.CheckKind(*source, ScriptDelegate::KindLifetime::kLasting);
    return f.CallMarshalled<R, std::remove_cvref_t<A>...>(args...);
  };
}

std::any MakeTarget(ConvertorId id, const ScriptDelegate& f) {
  switch (id) {
    case ConvertorId::kHttpRequestFinished: return ToHttpRequestFinished(f);
    case ConvertorId::kHttpDownloadProgress: return ToHttpDownloadProgress(f);
    case ConvertorId::kStringPredicate: return ToStringPredicate(f);
    case ConvertorId::kTrackEntryCallback: return ToTrackEntryCallback(f);
    case ConvertorId::kTrackEntryEventCallback: return ToTrackEntryEventCallback(f);
    case ConvertorId::kHotFixAbsClassPredicate: return ToHotFixAbsClassPredicate(f);
    case ConvertorId::kUIAction: return ToUIAction(f);
    case ConvertorId::kUIActionVector2: return ToUIActionVector2(f);
    case ConvertorId::kUIActionVector3: return ToUIActionVector3(f);
    case ConvertorId::kUIActionBool: return ToUIActionBool(f);
    case ConvertorId::kUIActionInt: return ToUIActionInt(f);
    case ConvertorId::kUIActionFloat: return ToUIActionFloat(f);
    case ConvertorId::kUIActionEventData: return ToUIActionEventData(f);
    case ConvertorId::kScriptObjectPredicate: return ToScriptObjectPredicate(f);
    case ConvertorId::kRaycastHitPredicate: return ToRaycastHitPredicate(f);
  }
  throw std::logic_error("unknown convertor");
}

}  // namespace

HttpRequestFinishedCallback ToHttpRequestFinished(ScriptDelegate f) {
  return Forwarding<void, MonoObject*, MonoObject*>(ConvertorId::kHttpRequestFinished, std::move(f));
}
HttpDownloadProgressCallback ToHttpDownloadProgress(ScriptDelegate f) {
  return Forwarding<void, MonoObject*, std::int64_t, std::int64_t>(ConvertorId::kHttpDownloadProgress,
                                                                    std::move(f));
}
StringPredicate ToStringPredicate(ScriptDelegate f) {
  return Forwarding<bool, const std::string&>(ConvertorId::kStringPredicate, std::move(f));
}
TrackEntryCallback ToTrackEntryCallback(ScriptDelegate f) {
  return Forwarding<void, MonoObject*>(ConvertorId::kTrackEntryCallback, std::move(f));
}
TrackEntryEventCallback ToTrackEntryEventCallback(ScriptDelegate f) {
  return Forwarding<void, MonoObject*, MonoObject*>(ConvertorId::kTrackEntryEventCallback, std::move(f));
}
HotFixAbsClassPredicate ToHotFixAbsClassPredicate(ScriptDelegate f) {
  return Forwarding<bool, const runtime::ShellSideObject&>(ConvertorId::kHotFixAbsClassPredicate,
                                                          std::move(f));
}
UIActionCallback ToUIAction(ScriptDelegate f) {
  return Forwarding<void>(ConvertorId::kUIAction, std::move(f));
}
UIActionVector2Callback ToUIActionVector2(ScriptDelegate f) {
  return Forwarding<void, engine::Vector2>(ConvertorId::kUIActionVector2, std::move(f));
}
UIActionVector3Callback ToUIActionVector3(ScriptDelegate f) {
  return Forwarding<void, engine::Vector3>(ConvertorId::kUIActionVector3, std::move(f));
}
UIActionBoolCallback ToUIActionBool(ScriptDelegate f) {
  return Forwarding<void, bool>(ConvertorId::kUIActionBool, std::move(f));
}
UIActionIntCallback ToUIActionInt(ScriptDelegate f) {
  return Forwarding<void, std::int32_t>(ConvertorId::kUIActionInt, std::move(f));
}
UIActionFloatCallback ToUIActionFloat(ScriptDelegate f) {
  return Forwarding<void, float>(ConvertorId::kUIActionFloat, std::move(f));
}
UIActionEventDataCallback ToUIActionEventData(ScriptDelegate f) {
  return Forwarding<void, engine::BaseEventData&>(ConvertorId::kUIActionEventData, std::move(f));
}
ScriptObjectPredicate ToScriptObjectPredicate(ScriptDelegate f) {
  return Forwarding<bool, MonoObject*>(ConvertorId::kScriptObjectPredicate, std::move(f));
}
RaycastHitPredicate ToRaycastHitPredicate(ScriptDelegate f) {
  return Forwarding<bool, const UIRaycastHit&>(ConvertorId::kRaycastHitPredicate, std::move(f));
}

void RegisterDelegateTable(runtime::ScriptDomain& domain) {
  for (const DelegateRow& row : DelegateRows()) {
    switch (row.registration) {
      case DelegateRegistration::kAction:
      case DelegateRegistration::kFunction:
        domain.RegisterKind(row.Kind());
        break;
      case DelegateRegistration::kConvertor: {
        const ConvertorId id = *row.convertor;
        domain.RegisterDelegateConvertor(std::string(ConvertorFor(id).target_type),
                                         [id](const ScriptDelegate& f) { return MakeTarget(id, f); });
        break;
      }
    }
  }
}

}  // namespace hotshell
