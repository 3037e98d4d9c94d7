// RAssetMapJson: the JSON text form of RAssetMapData (the "resourceinfo" file format).
//
// Member names are the field names, letter for letter. The writer emits members in field order,
// compact, missing strings as null and the bundle type as its number. The reader takes members in
// any order, skips members it does not know at every level, keeps the constructor's value for an
// absent member, reads null into a string as missing and drops null items of arrays; a value of
// the wrong kind fails the whole read. Stateless; any thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "assets/r_asset_map_data.h"

namespace hotshell {

class RAssetMapJson {
 public:
  static std::string ToJson(const RAssetMapData& data);

  // The record read from `text`; null when the text is the JSON literal null. Throws
  // std::runtime_error (with the offending member named) for malformed JSON, a top-level value
  // that is not an object, or a member value of the wrong kind.
  static std::shared_ptr<RAssetMapData> FromJson(std::string_view text);
};

}  // namespace hotshell
