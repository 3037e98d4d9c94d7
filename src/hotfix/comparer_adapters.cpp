#include "hotfix/comparer_adapters.h"

#include "hotfix/adaptor_internal.h"

namespace hotshell {

using adaptor_internal::ForwardLookedUp;

bool EqualityComparerAdapterAdaptor::Equals(MonoObject* x, MonoObject* y) {
  return ForwardLookedUp(*appdomain, instance, mEqual, mEqualGot, "Equals", false, x, y);
}

std::int32_t EqualityComparerAdapterAdaptor::GetHashCode(MonoObject* obj) {
  return ForwardLookedUp(*appdomain, instance, mHashCode, mHashCodeGot, "GetHashCode", std::int32_t{0}, obj);
}

std::int32_t IComparableAdapterAdaptor::CompareTo(MonoObject* other) {
  return ForwardLookedUp(*appdomain, instance, mCompareTo, mCompareToGot, "CompareTo", std::int32_t{0}, other);
}

bool IComparableAdapterAdaptor::Equals(MonoObject* x, MonoObject* y) {
  return ForwardLookedUp(*appdomain, instance, mEqual, mEqualGot, "Equals", false, x, y);
}

std::int32_t IComparableAdapterAdaptor::GetHashCode(MonoObject* obj) {
  return ForwardLookedUp(*appdomain, instance, mHashCode, mHashCodeGot, "GetHashCode", std::int32_t{0}, obj);
}

std::int32_t IComparerAdapterAdaptor::Compare(MonoObject* x, MonoObject* y) {
  return ForwardLookedUp(*appdomain, instance, mCompare, mCompareGot, "Compare", std::int32_t{0}, x, y);
}

}  // namespace hotshell
