#include "hotfix/bindings/util_bindings.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "shell/client_version.h"
#include "util/global.h"
#include "util/string_utils.h"
#include "util/tools.h"

namespace hotshell {
namespace {

using runtime::NewString;
using runtime::ToUtf8;

MonoArray* RequireArray(MonoArray* array, const char* what) {
  if (array == nullptr) throw std::invalid_argument(std::string(what) + ": no argument array");
  return array;
}

MonoString* LinkText(MonoArray* strings) {
  RequireArray(strings, "LinkText");
  std::vector<std::string> pieces(mono_array_length(strings));
  for (size_t i = 0; i < pieces.size(); ++i) pieces[i] = ToUtf8(mono_array_get(strings, MonoString*, i));
  return NewString(StringUtils::LinkText(pieces));
}

int32_t StringToInt(MonoString* s) { return StringUtils::StringToInt(ToUtf8(s)); }
int64_t StringToLong(MonoString* s) { return StringUtils::StringToLong(ToUtf8(s)); }
float StringToFloat(MonoString* s) { return StringUtils::StringToFloat(ToUtf8(s)); }
double StringToDouble(MonoString* s) { return StringUtils::StringToDouble(ToUtf8(s)); }
MonoBoolean StringToBool(MonoString* s) { return StringUtils::StringToBool(ToUtf8(s)); }

// Each present argument by its text form; a null one stays absent and leaves its placeholder.
MonoString* FormatString(MonoString* target, MonoArray* param) {
  RequireArray(param, "FormatString");
  std::vector<std::optional<std::string>> args(mono_array_length(param));
  for (size_t i = 0; i < args.size(); ++i) {
    if (MonoObject* arg = mono_array_get(param, MonoObject*, i)) args[i] = runtime::TextOf(arg);
  }
  return NewString(StringUtils::FormatString(ToUtf8(target), args));
}

MonoString* TransformString(MonoString* s) { return NewString(StringUtils::TransformString(ToUtf8(s))); }
MonoString* DivideTexts(MonoString* cur, MonoString* max) {
  return NewString(StringUtils::GetDivideText(ToUtf8(cur), ToUtf8(max)));
}
MonoString* DivideNumbers(int32_t cur, int32_t max) { return NewString(StringUtils::GetDivideText(cur, max)); }
MonoString* AddText(MonoString* a, MonoString* b) { return NewString(StringUtils::AddText(ToUtf8(a), ToUtf8(b))); }
MonoArray* StringSplit(MonoString* source, MonoString* separator) {
  return runtime::NewStringArray(StringUtils::StringSplit(ToUtf8(source), ToUtf8(separator)));
}
MonoBoolean IsNumber(MonoString* key) { return StringUtils::IsNumber(ToUtf8(key)); }

float GetTimeScale() { return Tools::GetTimeScale(); }
uint64_t GetGuidUI64() { return Tools::GetGuidUI64(); }
MonoString* GetPlatformDefines() { return NewString(Tools::GetPlatformDefines()); }
MonoString* GetStringMd5(MonoString* s) { return NewString(Tools::GetStringMd5(ToUtf8(s))); }

MonoString* GetClientVersion() {
  std::optional<std::string> version = ClientVersion::GetClientVersion();
  return version ? NewString(*version) : nullptr;
}

int32_t NextInt() { return Global::Srand().Next(); }
int32_t NextInRange(int32_t min, int32_t max) { return Global::Srand().Next(min, max); }
double NextUnit() { return Global::Srand().NextDouble(); }

}  // namespace

void BindStringUtils() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&LinkText>("StringUtils::LinkText"),
      runtime::Bind<&StringToInt>("StringUtils::StringToInt"),
      runtime::Bind<&StringToLong>("StringUtils::StringToLong"),
      runtime::Bind<&StringToFloat>("StringUtils::StringToFloat"),
      runtime::Bind<&StringToDouble>("StringUtils::StringToDouble"),
      runtime::Bind<&StringToBool>("StringUtils::StringToBool"),
      runtime::Bind<&FormatString>("StringUtils::FormatString(string,object[])"),
      runtime::Bind<&TransformString>("StringUtils::TransformString"),
      runtime::Bind<&DivideTexts>("StringUtils::GetDivideText(string,string)"),
      runtime::Bind<&DivideNumbers>("StringUtils::GetDivideText(int,int)"),
      runtime::Bind<&AddText>("StringUtils::AddText"),
      runtime::Bind<&StringSplit>("StringUtils::StringSplit"),
      runtime::Bind<&IsNumber>("StringUtils::IsNumber"),
  });
}

void BindTools() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&GetTimeScale>("Tools::GetTimeScale"),
      runtime::Bind<&GetGuidUI64>("Tools::GetGuidUI64"),
      runtime::Bind<&GetPlatformDefines>("Tools::GetPlatformDefines"),
      runtime::Bind<&GetStringMd5>("Tools::GetStringMd5"),
  });
}

void BindClientVersion() {
  runtime::RegisterInternalCalls({runtime::Bind<&GetClientVersion>("ClientVersion::GetClientVersion")});
}

void BindGlobal() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&NextInt>("SharedRandom::NextInt"),
      runtime::Bind<&NextInRange>("SharedRandom::NextInRange"),
      runtime::Bind<&NextUnit>("SharedRandom::NextUnit"),
  });
}

}  // namespace hotshell
