// Value conversion between C++ and managed code, for internal calls and script callbacks.
//
// Free functions convert strings and byte arrays (main thread, inside the current domain: during
// an internal call that is the calling script's domain). Marshal<T> describes how a C++ type
// passes to a script callback: its managed full name (used to match delegate kinds), how to make
// the invoke argument, and how to read a returned object. The shell's handle types add their own
// specialisations next to their bindings:
//
//   template <> struct Marshal<TimeLineRef> {
//     static std::string ManagedName() { return "TimeLine"; }
//     using Slot = MonoObject*;
//     static Slot ToSlot(const TimeLineRef& t) { return t.object; }
//     static void* ArgPtr(Slot& s) { return s; }            // references pass themselves
//     static TimeLineRef FromObject(MonoObject* o) { ... }   // results arrive boxed / as references
//     using Native = MonoObject*;                            // what a direct entry point takes
//     static Native ToNative(Slot& s) { return s; }
//   };
//
// Native, ToNative and FromNative (for result types) serve calls through a direct entry point
// (ScriptDelegate::Call): references and numbers pass as themselves, bool as a one-byte
// MonoBoolean. A type without Native (the structs, which an entry point would take boxed) is
// passed through the runtime's invoke instead, which takes it by address with no allocation.
//
// Failures: FromObject of an object of another type throws ScriptError(kInvalidCast).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

namespace hotshell::runtime {

// UTF-16 managed string to UTF-8, whole (U+0000 kept, an unpaired surrogate as U+FFFD); null
// gives "".
std::string ToUtf8(MonoString* s);
// New managed string in the current domain; never null: bytes that are not UTF-8 read as U+FFFD
// (see utf_text.h).
MonoString* NewString(std::string_view utf8);
// byte[] to bytes; null gives an empty vector.
std::vector<uint8_t> ToBytes(MonoArray* array);
// New byte[] in the current domain.
MonoArray* NewByteArray(std::span<const uint8_t> bytes);
// New string[] in the current domain.
MonoArray* NewStringArray(std::span<const std::string> strings);
// The object's text form: its virtual ToString(). Throws ScriptException when ToString throws,
// ScriptError(kNullReference) for null.
std::string TextOf(MonoObject* obj);

// Unboxes a result of exactly the given managed class ("System.Boolean", "System.Int32" ...);
// throws ScriptError(kInvalidCast) naming both types otherwise (null included).
void* UnboxExact(MonoObject* boxed, MonoClass* expected);

template <class T>
struct Marshal;

template <>
struct Marshal<bool> {
  static std::string ManagedName() { return "System.Boolean"; }
  using Slot = MonoBoolean;
  static Slot ToSlot(bool v) { return v ? 1 : 0; }
  static void* ArgPtr(Slot& s) { return &s; }
  static bool FromObject(MonoObject* o) {
    return *static_cast<MonoBoolean*>(UnboxExact(o, mono_get_boolean_class())) != 0;
  }
  using Native = MonoBoolean;
  static Native ToNative(Slot s) { return s; }
  static bool FromNative(Native v) { return v != 0; }
};

template <class T, const char* kName, MonoClass* (*kClass)()>
struct MarshalNumber {
  static std::string ManagedName() { return kName; }
  using Slot = T;
  static Slot ToSlot(T v) { return v; }
  static void* ArgPtr(Slot& s) { return &s; }
  static T FromObject(MonoObject* o) { return *static_cast<T*>(UnboxExact(o, kClass())); }
  using Native = T;
  static Native ToNative(Slot s) { return s; }
  static T FromNative(Native v) { return v; }
};

inline constexpr char kInt32Name[] = "System.Int32";
inline constexpr char kInt64Name[] = "System.Int64";
inline constexpr char kSingleName[] = "System.Single";
inline constexpr char kDoubleName[] = "System.Double";
template <>
struct Marshal<int32_t> : MarshalNumber<int32_t, kInt32Name, mono_get_int32_class> {};
template <>
struct Marshal<int64_t> : MarshalNumber<int64_t, kInt64Name, mono_get_int64_class> {};
template <>
struct Marshal<float> : MarshalNumber<float, kSingleName, mono_get_single_class> {};
template <>
struct Marshal<double> : MarshalNumber<double, kDoubleName, mono_get_double_class> {};

template <>
struct Marshal<std::string> {
  static std::string ManagedName() { return "System.String"; }
  using Slot = MonoString*;
  static Slot ToSlot(const std::string& v) { return NewString(v); }
  static void* ArgPtr(Slot& s) { return s; }
  static std::string FromObject(MonoObject* o);
  using Native = MonoString*;
  static Native ToNative(Slot s) { return s; }
  static std::string FromNative(Native v) { return ToUtf8(v); }
};

template <>
struct Marshal<std::vector<uint8_t>> {
  static std::string ManagedName() { return "System.Byte[]"; }
  using Slot = MonoArray*;
  static Slot ToSlot(const std::vector<uint8_t>& v) { return NewByteArray(v); }
  static void* ArgPtr(Slot& s) { return s; }
  static std::vector<uint8_t> FromObject(MonoObject* o);
  using Native = MonoArray*;
  static Native ToNative(Slot s) { return s; }
  static std::vector<uint8_t> FromNative(Native v) { return ToBytes(v); }
};

// Any managed object, passed as itself.
template <>
struct Marshal<MonoObject*> {
  static std::string ManagedName() { return "System.Object"; }
  using Slot = MonoObject*;
  static Slot ToSlot(MonoObject* v) { return v; }
  static void* ArgPtr(Slot& s) { return s; }
  static MonoObject* FromObject(MonoObject* o) { return o; }
  using Native = MonoObject*;
  static Native ToNative(Slot s) { return s; }
  static MonoObject* FromNative(Native v) { return v; }
};

}  // namespace hotshell::runtime
