/*
 * Converts strings, byte arrays and boxed values between managed and native memory, copying the
 * contents of strings and arrays. New objects are created in the current domain, so the caller
 * must already be in the right one. The plain converters trust their argument's type, while the
 * FromObject functions compare its class first and use UnboxExact to report a mismatch.
 */
#include "platform/runtime/marshal.h"

#include <cstring>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_error.h"
#include "platform/runtime/utf_text.h"

namespace hotshell::runtime {

std::string ToUtf8(MonoString* s) {
  std::string out;
  if (s == nullptr) return out;
  AppendUtf8(reinterpret_cast<const char16_t*>(mono_string_chars(s)), static_cast<size_t>(mono_string_length(s)), out);
  return out;
}

MonoString* NewString(std::string_view utf8) {
  // Plain ASCII (most log and protocol text) needs no decoding of its own.
  bool ascii = true;
  for (char c : utf8) {
    // The cast matters where char is signed: the byte 0xC3 would be negative and pass as ASCII. A
    // zero byte also leaves the short path, so such text is built from counted UTF-16 units.
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') {
      ascii = false;
      break;
    }
  }
  if (ascii) return mono_string_new_len(mono_domain_get(), utf8.data(), static_cast<unsigned>(utf8.size()));
  std::u16string units = Utf16Of(utf8);
  return mono_string_new_utf16(mono_domain_get(), reinterpret_cast<const mono_unichar2*>(units.data()),
                               static_cast<int32_t>(units.size()));
}

std::vector<uint8_t> ToBytes(MonoArray* array) {
  if (array == nullptr) return {};
  size_t n = mono_array_length(array);
  std::vector<uint8_t> out(n);
  // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
  if (n) std::memcpy(out.data(), mono_array_addr_with_size(array, 1, 0), n);
  return out;
}

MonoArray* NewByteArray(std::span<const uint8_t> bytes) {
  MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes.size());
  if (!bytes.empty()) std::memcpy(mono_array_addr_with_size(array, 1, 0), bytes.data(), bytes.size());
  return array;
}

MonoArray* NewStringArray(std::span<const std::string> strings) {
  MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), strings.size());
  // The setref macro stores through the runtime's write barrier, which the garbage collector needs
  // to track the reference.
  for (size_t i = 0; i < strings.size(); ++i) mono_array_setref(array, i, NewString(strings[i]));
  return array;
}

std::string TextOf(MonoObject* obj) {
  if (obj == nullptr) throw ScriptError(ScriptErrorKind::kNullReference, "Object reference not set to an instance of an object");
  MonoClass* object_class = mono_get_object_class();
  MonoMethod* to_string = mono_class_get_method_from_name(object_class, "ToString", 0);
  // The lookup above finds Object's own ToString; this step resolves it to the override that obj's
  // class really uses.
  MonoMethod* target = mono_object_get_virtual_method(obj, to_string);
  // A method declared on a value type (Int32.ToString, a struct's override) takes a pointer to
  // the value itself, not the boxed object; one inherited from a class (ValueType, Enum) takes
  // the box.
  void* self = mono_class_is_valuetype(mono_method_get_class(target)) ? mono_object_unbox(obj) : obj;
  MonoObject* exc = nullptr;
  ScriptCallScope scope;
  auto* text = reinterpret_cast<MonoString*>(mono_runtime_invoke(target, self, nullptr, &exc));
  // With &exc passed, a managed exception is stored there instead of being raised, so it must be
  // checked before text is used.
  if (exc) ThrowScriptException(exc);
  return ToUtf8(text);
}

void* UnboxExact(MonoObject* boxed, MonoClass* expected) {
  MonoClass* actual = boxed ? mono_object_get_class(boxed) : nullptr;
  // Classes must be identical, with no numeric widening: a boxed Int32 requested as Int64 throws.
  // A null object gives a null class and so throws before the unboxing below.
  if (actual != expected) {
    std::string have = actual ? ScriptType(actual).FullName() : std::string("null");
    throw ScriptError(ScriptErrorKind::kInvalidCast,
                      "Specified cast is not valid: " + have + " is not " + ScriptType(expected).FullName());
  }
  return mono_object_unbox(boxed);
}

std::string Marshal<std::string>::FromObject(MonoObject* o) {
  if (o == nullptr) return {};
  // Called only for its exception: the classes are already known to differ, so it does not return.
  if (mono_object_get_class(o) != mono_get_string_class()) UnboxExact(o, mono_get_string_class());
  return ToUtf8(reinterpret_cast<MonoString*>(o));
}

std::vector<uint8_t> Marshal<std::vector<uint8_t>>::FromObject(MonoObject* o) {
  if (o == nullptr) return {};
  // Rank 1 means byte[]; a two-dimensional byte[,] has another class and is refused.
  MonoClass* byte_array = mono_array_class_get(mono_get_byte_class(), 1);
  if (mono_object_get_class(o) != byte_array) UnboxExact(o, byte_array);
  return ToBytes(reinterpret_cast<MonoArray*>(o));
}

}  // namespace hotshell::runtime
