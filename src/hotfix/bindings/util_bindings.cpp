#include "hotfix/bindings/util_bindings.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/engine/ui/color.h"
#include "platform/engine/ui/vector3.h"
#include "shell/client_version.h"
#include "util/editor_string_def.h"
#include "util/global.h"
#include "util/json_formatter.h"
#include "util/memory_stream.h"
#include "util/string_utils.h"
#include "util/tools.h"

namespace hotshell {
namespace {

using runtime::NewString;
using runtime::ToUtf8;

// Adaptors from the shell's text functions to internal calls: script strings in, a script
// string (or the plain result) out.
template <auto Fn>
MonoString* TextOfText(MonoString* s) {
  return NewString(Fn(ToUtf8(s)));
}
template <auto Fn>
MonoString* TextOfTexts(MonoString* a, MonoString* b) {
  return NewString(Fn(ToUtf8(a), ToUtf8(b)));
}
template <auto Fn>
auto ValueOfText(MonoString* s) {
  return Fn(ToUtf8(s));
}
template <auto Fn>
MonoBoolean TestOfText(MonoString* s) {
  return Fn(ToUtf8(s)) ? 1 : 0;
}

using SV = std::string_view;
using TextOfTwoTexts = std::string (*)(SV, SV);
using TextOfTwoInts = std::string (*)(int, int);
using TextOfOne = std::string (*)(SV);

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

// Each present argument by its text form; a null one stays absent and leaves its placeholder.
MonoString* FormatString(MonoString* target, MonoArray* param) {
  RequireArray(param, "FormatString");
  std::vector<std::optional<std::string>> args(mono_array_length(param));
  for (size_t i = 0; i < args.size(); ++i) {
    if (MonoObject* arg = mono_array_get(param, MonoObject*, i)) args[i] = runtime::TextOf(arg);
  }
  return NewString(StringUtils::FormatString(ToUtf8(target), args));
}

MonoString* DivideNumbers(int32_t cur, int32_t max) { return NewString(StringUtils::GetDivideText(cur, max)); }
MonoString* BracketsNumbers(int32_t cur, int32_t max) { return NewString(StringUtils::GetBracketsText(cur, max)); }
MonoArray* StringSplit(MonoString* source, MonoString* separator) {
  return runtime::NewStringArray(StringUtils::StringSplit(ToUtf8(source), ToUtf8(separator)));
}
MonoBoolean IsInt(MonoString* value) {
  return value == nullptr ? 0 : StringUtils::IsInt(std::optional<std::string_view>(ToUtf8(value)));
}
void StringToVector3(MonoString* s, engine::Vector3* out) { *out = StringUtils::StringToVector3(ToUtf8(s)); }
MonoString* IntToBase64String(int32_t value) { return NewString(StringUtils::IntToBase64String(value)); }

float GetTimeScale() { return Tools::GetTimeScale(); }
uint64_t GetGuidUI64() { return Tools::GetGuidUI64(); }
MonoString* GetPlatformDefines() { return NewString(Tools::GetPlatformDefines()); }
int32_t GetIntSomeBit(int32_t src, int32_t mask) { return Tools::GetIntSomeBit(src, mask); }
int32_t SetIntSomeBit(int32_t* src, int32_t mask, MonoBoolean flag) { return Tools::SetIntSomeBit(*src, mask, flag != 0); }
// MD5 of the bytes, lower case (the C# side passes a stream's remaining bytes).
MonoString* BytesHash(MonoArray* bytes) {
  MemoryStream stream(runtime::ToBytes(bytes));
  return NewString(Tools::GetMemoryFileHash(&stream));
}
int32_t RandomInt(int32_t min, int32_t max) { return Tools::GetRandom(min, max); }
float RandomFloat(float min, float max) { return Tools::GetRandom(min, max); }
MonoArray* GetNoRepeatRandom(int32_t start, int32_t end, int32_t n) {
  std::optional<std::vector<int32_t>> drawn = Tools::GetNoRepeatRandom(start, end, n);
  if (!drawn) return nullptr;
  MonoArray* out = mono_array_new(mono_domain_get(), mono_get_int32_class(), drawn->size());
  for (size_t i = 0; i < drawn->size(); ++i) mono_array_set(out, int32_t, i, (*drawn)[i]);
  return out;
}
void HexToColor(MonoString* hex, engine::Color32* out) { *out = Tools::HexToColor(ToUtf8(hex)); }
MonoBoolean IsConnectNet() { return Tools::IsConnectNet(); }
MonoBoolean IsWifiConnect() { return Tools::IsWifiConnect(); }
void SetTimeScaleZero() { Tools::SetTimeScaleZero(); }
void ResetTimeScale() { Tools::ResetTimeScale(); }

MonoString* StrMethodName() { return NewString(Global::strMethodName()); }
MonoString* DefaultMethodName() { return NewString(EditorStringDef::methodName()); }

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
      runtime::Bind<&ValueOfText<&StringUtils::StringToInt>>("StringUtils::StringToInt"),
      runtime::Bind<&ValueOfText<&StringUtils::StringToUInt>>("StringUtils::StringToUInt"),
      runtime::Bind<&ValueOfText<&StringUtils::StringToLong>>("StringUtils::StringToLong"),
      runtime::Bind<&ValueOfText<&StringUtils::StringToULong>>("StringUtils::StringToULong"),
      runtime::Bind<&ValueOfText<&StringUtils::StringToFloat>>("StringUtils::StringToFloat"),
      runtime::Bind<&ValueOfText<&StringUtils::StringToDouble>>("StringUtils::StringToDouble"),
      runtime::Bind<&TestOfText<&StringUtils::StringToBool>>("StringUtils::StringToBool"),
      runtime::Bind<&StringToVector3>("StringUtils::StringToVector3Parts"),
      runtime::Bind<&FormatString>("StringUtils::FormatString(string,object[])"),
      runtime::Bind<&TextOfText<&StringUtils::TransformString>>("StringUtils::TransformString"),
      runtime::Bind<&TextOfTexts<static_cast<TextOfTwoTexts>(&StringUtils::GetDivideText)>>(
          "StringUtils::GetDivideText(string,string)"),
      runtime::Bind<&DivideNumbers>("StringUtils::GetDivideText(int,int)"),
      runtime::Bind<&TextOfTexts<static_cast<TextOfTwoTexts>(&StringUtils::GetBracketsText)>>(
          "StringUtils::GetBracketsText(string,string)"),
      runtime::Bind<&BracketsNumbers>("StringUtils::GetBracketsText(int,int)"),
      runtime::Bind<&TextOfText<static_cast<TextOfOne>(&StringUtils::GetBracketsText)>>(
          "StringUtils::GetBracketsText(string)"),
      runtime::Bind<&TextOfTexts<&StringUtils::GetColor>>("StringUtils::GetColor"),
      runtime::Bind<&TextOfText<&StringUtils::GetBraceText>>("StringUtils::GetBraceText"),
      runtime::Bind<&TextOfText<&StringUtils::GetPerText>>("StringUtils::GetPerText"),
      runtime::Bind<&TextOfTexts<&StringUtils::GetColonText>>("StringUtils::GetColonText"),
      runtime::Bind<&TextOfTexts<&StringUtils::AddText>>("StringUtils::AddText"),
      runtime::Bind<&StringSplit>("StringUtils::StringSplit"),
      runtime::Bind<&TestOfText<&StringUtils::IsNumber>>("StringUtils::IsNumber"),
      runtime::Bind<&IsInt>("StringUtils::IsInt"),
      runtime::Bind<&TestOfText<&StringUtils::IsValidTabString>>("StringUtils::IsValidTabString"),
      runtime::Bind<&TextOfText<&StringUtils::GetTargetStr>>("StringUtils::GetTargetStr"),
      runtime::Bind<&TextOfText<&StringUtils::RemoveStringBlankSpace>>("StringUtils::RemoveStringBlankSpace"),
      runtime::Bind<&TextOfText<&StringUtils::GetMd5Str>>("StringUtils::GetMd5Str"),
      runtime::Bind<&IntToBase64String>("StringUtils::IntToBase64String"),
      runtime::Bind<&ValueOfText<&StringUtils::Base64StringToInt>>("StringUtils::Base64StringToInt"),
  });
}

void BindTools() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&GetTimeScale>("Tools::GetTimeScale"),
      runtime::Bind<&GetGuidUI64>("Tools::GetGuidUI64"),
      runtime::Bind<&GetPlatformDefines>("Tools::GetPlatformDefines"),
      runtime::Bind<&TextOfText<&Tools::GetStringMd5>>("Tools::GetStringMd5"),
      runtime::Bind<&TestOfText<&Tools::IsEmailValid>>("Tools::IsEmailValid"),
      runtime::Bind<&TestOfText<&Tools::IsPhoneNumberValid>>("Tools::IsPhoneNumberValid"),
      runtime::Bind<&TestOfText<&Tools::IsChinese>>("Tools::IsChinese"),
      runtime::Bind<&TestOfText<&Tools::IsChineseOrLetterOrNumber>>("Tools::IsChineseOrLetterOrNumber"),
      runtime::Bind<&GetIntSomeBit>("Tools::GetIntSomeBit"),
      runtime::Bind<&SetIntSomeBit>("Tools::SetIntSomeBit"),
      runtime::Bind<&BytesHash>("Tools::BytesHash"),
      runtime::Bind<&TextOfText<&Tools::GetFileHash>>("Tools::GetFileHash"),
      runtime::Bind<&RandomInt>("Tools::GetRandom(int,int)"),
      runtime::Bind<&RandomFloat>("Tools::GetRandom(single,single)"),
      runtime::Bind<&GetNoRepeatRandom>("Tools::GetNoRepeatRandom"),
      runtime::Bind<&HexToColor>("Tools::HexToColorParts"),
      runtime::Bind<&IsConnectNet>("Tools::IsConnectNet"),
      runtime::Bind<&IsWifiConnect>("Tools::IsWifiConnect"),
      runtime::Bind<&SetTimeScaleZero>("Tools::SetTimeScaleZero"),
      runtime::Bind<&ResetTimeScale>("Tools::ResetTimeScale"),
  });
}

void BindJsonFormatter() {
  runtime::RegisterInternalCalls(
      {runtime::Bind<&TextOfText<&JsonFormatter::PrettyPrint>>("JsonFormatter::PrettyPrint")});
}

void BindClientVersion() {
  runtime::RegisterInternalCalls({runtime::Bind<&GetClientVersion>("ClientVersion::GetClientVersion")});
}

void BindGlobal() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&NextInt>("SharedRandom::NextInt"),
      runtime::Bind<&NextInRange>("SharedRandom::NextInRange"),
      runtime::Bind<&NextUnit>("SharedRandom::NextUnit"),
      runtime::Bind<&StrMethodName>("Global::get_strMethodName"),
      runtime::Bind<&DefaultMethodName>("EditorStringDef::get_methodName"),
  });
}

}  // namespace hotshell
