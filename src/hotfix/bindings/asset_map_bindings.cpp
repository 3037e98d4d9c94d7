#include "hotfix/bindings/asset_map_bindings.h"

#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "assets/r_asset_map.h"
#include "assets/r_asset_map_loader.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

using runtime::ToUtf8;

RAssetMap& Map() {
  RAssetMap* map = RAssetMap::Singleton();
  if (map == nullptr) throw runtime::ScriptError(runtime::ScriptErrorKind::kInvalidOperation, "no RAssetMap");
  return *map;
}

MonoArray* ToStringArray(const std::vector<std::string>& names) {
  runtime::ScriptDomain* domain = runtime::ScriptDomain::Current();
  if (domain == nullptr) throw runtime::ScriptError(runtime::ScriptErrorKind::kInvalidOperation, "no script domain");
  MonoArray* array = mono_array_new(domain->Raw(), mono_get_string_class(), names.size());
  for (size_t i = 0; i < names.size(); ++i) mono_array_setref(array, i, runtime::NewString(names[i]));
  return array;
}

MonoString* GetBundelName(MonoObject*, MonoString* assetName) {
  return runtime::NewString(Map().GetBundelName(ToUtf8(assetName)));
}
void Clear(MonoObject*) { Map().Clear(); }
MonoArray* AllBundleNames(MonoObject*) { return ToStringArray(Map().GetAllBundleName()); }
MonoArray* BundlesOfType(MonoObject*, int32_t type) {
  return ToStringArray(Map().GetBundleByType(static_cast<BundleType>(type)));
}
void Deserialize(MonoString* path) { RAssetMapLoader::Deserialize(ToUtf8(path)); }

}  // namespace

void BindRAssetMap() {
  runtime::RegisterInternalCalls({
      runtime::Bind<&GetBundelName>("RAssetMap::GetBundelName"),
      runtime::Bind<&Clear>("RAssetMap::Clear"),
      runtime::Bind<&AllBundleNames>("RAssetMap::AllBundleNames"),
      runtime::Bind<&BundlesOfType>("RAssetMap::BundlesOfType"),
  });
}

void BindRAssetMapLoader() {
  runtime::RegisterInternalCalls({runtime::Bind<&Deserialize>("RAssetMapLoader::Deserialize")});
}

}  // namespace hotshell
