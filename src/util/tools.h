// Tools: unrelated helpers — input validators, bit access, MD5 digests of text, memory and
// files, random numbers (all from Global::Srand), a 64-bit random identifier, hexadecimal
// colours and the build platform's name.
//
// Thread: every operation is safe from any thread; random draws take the generator's lock.
// Failures: the hash functions log errors with LogUtils::LogException and return ""; HexToColor
// throws std::invalid_argument for text that is not hexadecimal and std::out_of_range beyond
// 32 bits; GetRandom(int, int) throws std::invalid_argument when min > max.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/scene_object.h"
#include "platform/engine/ui/color.h"
#include "util/memory_stream.h"
#include "util/string_utils.h"

namespace hotshell {

class Tools {
 public:
  // "Android": the target platform, a level of the module's download path.
  static std::string GetPlatformDefines();

  // Whole-text validators; \w and \d have their Unicode meaning.
  static bool IsEmailValid(std::string_view strEmail);
  static bool IsPhoneNumberValid(std::string_view strPhoneNumber);  // 1, then 3-9, then 9 digits
  static bool IsChinese(std::string_view str);                      // U+4E00..U+9FA5 only
  static bool IsChineseOrLetterOrNumber(std::string_view str);

  // Bit `mask` (modulo 32) of `src`, as 0 or 1.
  static int32_t GetIntSomeBit(int32_t src, int32_t mask);
  // Sets or clears bit `mask` (modulo 32) of `src`; returns the new value.
  static int32_t SetIntSomeBit(int32_t& src, int32_t mask, bool flag);

  // MD5 of the text's ASCII bytes (a character above 127 counts as "?"), lower case.
  static std::string GetStringMd5(std::string_view stringMessage);
  // MD5 from the stream's position to its end, lower case; "" for null.
  static std::string GetMemoryFileHash(MemoryStream* stream);
  // MD5 of a file read with FileUtils::ReadFileByBytes, upper case; "" when it cannot be read.
  static std::string GetFileHash(const std::string& fileName);

  // `first` followed by `second`; either one alone when the other is missing.
  template <class T>
  static std::optional<std::vector<T>> MergerArray(const std::vector<T>* first,
                                                   const std::vector<T>* second) {
    if (first == nullptr) return second ? std::optional<std::vector<T>>(*second) : std::nullopt;
    if (second == nullptr) return *first;
    std::vector<T> merged(*first);
    merged.insert(merged.end(), second->begin(), second->end());
    return merged;
  }
  // Each element's text followed by "\r\n"; "" for a missing list.
  static std::string ListToString(const std::vector<std::string>* l);
  template <class T>
    requires std::is_arithmetic_v<T>
  static std::string ListToString(const std::vector<T>* l) {
    if (l == nullptr) return {};
    std::vector<std::string> texts;
    for (T v : *l) texts.push_back(NumberText(v));
    return ListToString(&texts);
  }

  // Uniform in [min, max); min when they are equal.
  static int32_t GetRandom(int32_t min, int32_t max);
  // min + (max - min) * u, u uniform in [0, 1).
  static float GetRandom(float min, float max);
  // n distinct values of [start, end] in draw order (partial Fisher-Yates); nothing when
  // end < start, n <= 0 or n > end - start + 1.
  static std::optional<std::vector<int32_t>> GetNoRepeatRandom(int32_t start, int32_t end, int32_t n);
  // A new 64-bit identifier: the hash of a new random GUID's text.
  static uint64_t GetGuidUI64();

  // "#RRGGBB", "RRGGBBAA", "0x..." to a colour (alpha 255 unless eight digits give it).
  static engine::Color32 HexToColor(std::string_view strHex);

  // Engine state (tools_engine.cpp). Reachability as the current engine's application reports
  // it (the machine's interfaces when no engine runs): IsConnectNet is true unless not
  // reachable, IsWifiConnect only for a local-area network.
  static bool IsConnectNet();
  static bool IsWifiConnect();
  // The current engine's time scale: 0 pauses scaled time, 1 restores it.
  static void SetTimeScaleZero();
  static float GetTimeScale();
  static void ResetTimeScale();
  // Sets the object's layer; with includeChild also every descendant's, depth first, children in
  // order. A null object is ignored.
  static void SetLayer(engine::SceneObject* object, int layer, bool includeChild);

 private:
  static std::string NumberText(double v);
  // A float keeps its own shortest form ("0.1"), not that of its widened double value.
  static std::string NumberText(float v);
  static std::string NumberText(long long v);
  static std::string NumberText(unsigned long long v);
  template <class T>
  static std::string NumberText(T v) {
    if constexpr (std::is_floating_point_v<T>) return NumberText(static_cast<double>(v));
    else if constexpr (std::is_signed_v<T>) return NumberText(static_cast<long long>(v));
    else return NumberText(static_cast<unsigned long long>(v));
  }
};

}  // namespace hotshell
