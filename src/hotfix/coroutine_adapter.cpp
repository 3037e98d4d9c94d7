#include "hotfix/coroutine_adapter.h"

#include "hotfix/adaptor_internal.h"

namespace hotshell {

using namespace adaptor_internal;

MonoObject* CoroutineAdapter::Adaptor::Current() {
  MonoObject* self = Target(instance);
  LookUpOnce(*appdomain, self, mCurrentMethod, mCurrentMethodGot, "get_Current", 0,
             "System.Collections.IEnumerator.get_Current");
  if (!mCurrentMethod) return nullptr;
  return appdomain->Invoke(mCurrentMethod, self, nullptr);
}

bool CoroutineAdapter::Adaptor::MoveNext() {
  MonoObject* self = Target(instance);
  LookUpOnce(*appdomain, self, mMoveNextMethod, mMoveNextMethodGot, "MoveNext", 0);
  if (!mMoveNextMethod) return false;
  return Unbox<bool>(appdomain->Invoke(mMoveNextMethod, self, nullptr));
}

void CoroutineAdapter::Adaptor::Reset() {
  MonoObject* self = Target(instance);
  LookUpOnce(*appdomain, self, mResetMethod, mResetMethodGot, "Reset", 0);
  if (mResetMethod) appdomain->Invoke(mResetMethod, self, nullptr);
}

void CoroutineAdapter::Adaptor::Dispose() {
  MonoObject* self = Target(instance);
  LookUpOnce(*appdomain, self, mDisposeMethod, mDisposeMethodGot, "Dispose", 0, "System.IDisposable.Dispose");
  if (mDisposeMethod) appdomain->Invoke(mDisposeMethod, self, nullptr);
}

std::string CoroutineAdapter::Adaptor::ToString() const { return AdaptorText(*appdomain, Target(instance)); }

}  // namespace hotshell
