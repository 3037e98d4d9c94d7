#include "hotfix/module_api_check.h"

#include <cstdint>
#include <string>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/row-indexes.h>
#include <mono/metadata/tokentype.h>
#include <mono/utils/mono-error.h>

namespace hotshell {
namespace {

// Index (0-based) of the module's assembly reference named api_name, or -1.
int ApiAssemblyRef(MonoImage* module, const std::string& api_name) {
  const MonoTableInfo* refs = mono_image_get_table_info(module, MONO_TABLE_ASSEMBLYREF);
  int rows = mono_table_info_get_rows(refs);
  for (int i = 0; i < rows; ++i) {
    uint32_t cols[MONO_ASSEMBLYREF_SIZE];
    mono_metadata_decode_row(refs, i, cols, MONO_ASSEMBLYREF_SIZE);
    if (api_name == mono_metadata_string_heap(module, cols[MONO_ASSEMBLYREF_NAME])) return i;
  }
  return -1;
}

struct TypeRefInfo {
  bool from_api = false;
  std::string name;  // "Ns.Outer/Inner"
};

// Where a type reference (1-based row) points and its name, following nesting outward.
TypeRefInfo DescribeTypeRef(MonoImage* module, uint32_t row, int api_ref) {
  const MonoTableInfo* table = mono_image_get_table_info(module, MONO_TABLE_TYPEREF);
  TypeRefInfo info;
  for (int depth = 0; depth < 16 && row != 0; ++depth) {
    uint32_t cols[MONO_TYPEREF_SIZE];
    mono_metadata_decode_row(table, static_cast<int>(row) - 1, cols, MONO_TYPEREF_SIZE);
    std::string ns = mono_metadata_string_heap(module, cols[MONO_TYPEREF_NAMESPACE]);
    std::string name = mono_metadata_string_heap(module, cols[MONO_TYPEREF_NAME]);
    info.name = info.name.empty() ? name : name + "/" + info.name;
    uint32_t scope = cols[MONO_TYPEREF_SCOPE];
    uint32_t kind = scope & MONO_RESOLUTION_SCOPE_MASK;
    uint32_t index = scope >> MONO_RESOLUTION_SCOPE_BITS;
    if (kind == MONO_RESOLUTION_SCOPE_TYPEREF) {
      row = index;
      continue;
    }
    if (!ns.empty()) info.name = ns + "." + info.name;
    info.from_api = kind == MONO_RESOLUTION_SCOPE_ASSEMBLYREF && static_cast<int>(index) - 1 == api_ref;
    break;
  }
  return info;
}

bool TypeRefResolves(MonoImage* module, uint32_t row) {
  MonoError error;
  MonoClass* k = mono_class_from_typeref_checked(module, MONO_TOKEN_TYPE_REF | row, &error);
  bool ok = mono_error_ok(&error) && k != nullptr;
  mono_error_cleanup(&error);
  return ok;
}

ApiVersion VersionOfRow(const uint32_t* cols, int major_col, int minor_col) {
  return ApiVersion{static_cast<int>(cols[major_col]), static_cast<int>(cols[minor_col])};
}

}  // namespace

ApiVersion ApiVersionOf(MonoImage* api) {
  const MonoTableInfo* table = mono_image_get_table_info(api, MONO_TABLE_ASSEMBLY);
  if (mono_table_info_get_rows(table) < 1) return {};
  uint32_t cols[MONO_ASSEMBLY_SIZE];
  mono_metadata_decode_row(table, 0, cols, MONO_ASSEMBLY_SIZE);
  return VersionOfRow(cols, MONO_ASSEMBLY_MAJOR_VERSION, MONO_ASSEMBLY_MINOR_VERSION);
}

std::optional<ApiVersion> ReferencedApiVersion(MonoImage* module, const std::string& api_name) {
  int index = ApiAssemblyRef(module, api_name);
  if (index < 0) return std::nullopt;
  uint32_t cols[MONO_ASSEMBLYREF_SIZE];
  mono_metadata_decode_row(mono_image_get_table_info(module, MONO_TABLE_ASSEMBLYREF), index, cols,
                           MONO_ASSEMBLYREF_SIZE);
  return VersionOfRow(cols, MONO_ASSEMBLYREF_MAJOR_VERSION, MONO_ASSEMBLYREF_MINOR_VERSION);
}

std::optional<std::string> FirstMissingApiMember(MonoImage* module, const std::string& api_name) {
  int api_ref = ApiAssemblyRef(module, api_name);
  if (api_ref < 0) return std::nullopt;
  // Types first: a missing type would make every one of its members missing too.
  int type_rows = mono_table_info_get_rows(mono_image_get_table_info(module, MONO_TABLE_TYPEREF));
  for (int row = 1; row <= type_rows; ++row) {
    TypeRefInfo t = DescribeTypeRef(module, static_cast<uint32_t>(row), api_ref);
    if (t.from_api && !TypeRefResolves(module, static_cast<uint32_t>(row))) return t.name;
  }
  const MonoTableInfo* members = mono_image_get_table_info(module, MONO_TABLE_MEMBERREF);
  int rows = mono_table_info_get_rows(members);
  for (int i = 0; i < rows; ++i) {
    uint32_t cols[MONO_MEMBERREF_SIZE];
    mono_metadata_decode_row(members, i, cols, MONO_MEMBERREF_SIZE);
    uint32_t parent = cols[MONO_MEMBERREF_CLASS];
    if ((parent & MONO_MEMBERREF_PARENT_MASK) != MONO_MEMBERREF_PARENT_TYPEREF) continue;
    uint32_t type_row = parent >> MONO_MEMBERREF_PARENT_BITS;
    TypeRefInfo t = DescribeTypeRef(module, type_row, api_ref);
    if (!t.from_api) continue;
    std::string name = mono_metadata_string_heap(module, cols[MONO_MEMBERREF_NAME]);
    // The signature blob starts with its compressed length, then 0x06 for a field.
    const char* blob = mono_metadata_blob_heap(module, cols[MONO_MEMBERREF_SIGNATURE]);
    const char* sig = nullptr;
    mono_metadata_decode_blob_size(blob, &sig);
    bool is_field = sig != nullptr && static_cast<uint8_t>(*sig) == 0x06;
    bool present;
    if (is_field) {
      MonoError error;
      MonoClass* k = mono_class_from_typeref_checked(module, MONO_TOKEN_TYPE_REF | type_row, &error);
      present = mono_error_ok(&error) && k != nullptr && mono_class_get_field_from_name(k, name.c_str()) != nullptr;
      mono_error_cleanup(&error);
    } else {
      present = mono_get_method(module, MONO_TOKEN_MEMBER_REF | static_cast<uint32_t>(i + 1), nullptr) != nullptr;
    }
    if (!present) return t.name + "::" + name;
  }
  return std::nullopt;
}

void CheckModuleApi(MonoImage* module, MonoImage* api, const std::string& module_name) {
  const MonoTableInfo* table = mono_image_get_table_info(api, MONO_TABLE_ASSEMBLY);
  if (mono_table_info_get_rows(table) < 1) return;
  uint32_t cols[MONO_ASSEMBLY_SIZE];
  mono_metadata_decode_row(table, 0, cols, MONO_ASSEMBLY_SIZE);
  const std::string api_name = mono_metadata_string_heap(api, cols[MONO_ASSEMBLY_NAME]);
  std::optional<ApiVersion> built = ReferencedApiVersion(module, api_name);
  if (!built) return;  // a module that uses nothing of the API
  ApiVersion running = ApiVersionOf(api);
  std::optional<std::string> missing = FirstMissingApiMember(module, api_name);
  if (!missing && !(running < *built)) return;
  throw ModuleApiMismatch("module " + module_name + " was built against " + api_name + " API " + built->Text() +
                          ", this shell provides API " + running.Text() + "; first missing member: " +
                          missing.value_or("none referenced"));
}

}  // namespace hotshell
