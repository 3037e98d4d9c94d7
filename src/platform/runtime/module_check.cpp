/*
 * Compares a module's metadata tables with the classes, fields and methods that the API image has,
 * and turns the first mismatch into text. CheckScriptModule loads the API image and then the
 * module into one domain, passes both to FirstMissingApiReference, and last looks up the root
 * class and its bases. Both table walks there first filter with TypeRefIntoAssembly; the other
 * helpers count on that filter. Rows count from 1 in tokens and coded indexes but from 0 in the
 * decode calls, hence each row - 1.
 */
#include "platform/runtime/module_check.h"

#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/row-indexes.h>
#include <mono/metadata/tokentype.h>

namespace hotshell::runtime {
namespace {

// Coded index tags (ECMA-335 II.24.2.6).
constexpr uint32_t kResolutionScopeBits = 2;
// The low bits of a coded index choose the table and the rest is the row. A scope of 14 gives 14 &
// 3 = 2, an assembly reference, and 14 >> 2 = 3, its row.
constexpr uint32_t kResolutionScopeAssemblyRef = 2;
constexpr uint32_t kResolutionScopeTypeRef = 3;
constexpr uint32_t kMemberRefParentBits = 3;
constexpr uint32_t kMemberRefParentTypeRef = 1;
constexpr uint8_t kFieldSignature = 0x06;

// Builds the name from the outermost type inwards, so Inner inside N.Outer gives "N.Outer+Inner".
// The recursion has no bound of its own: call it only for a row that TypeRefIntoAssembly accepted,
// whose scope chain is known to end.
std::string TypeRefName(MonoImage* image, uint32_t row) {
  uint32_t cols[MONO_TYPEREF_SIZE];
  mono_metadata_decode_row(mono_image_get_table_info(image, MONO_TABLE_TYPEREF), static_cast<int>(row - 1), cols,
                           MONO_TYPEREF_SIZE);
  std::string ns = mono_metadata_string_heap(image, cols[MONO_TYPEREF_NAMESPACE]);
  std::string name = mono_metadata_string_heap(image, cols[MONO_TYPEREF_NAME]);
  const uint32_t scope = cols[MONO_TYPEREF_SCOPE];
  if ((scope & ((1u << kResolutionScopeBits) - 1)) == kResolutionScopeTypeRef) {
    return TypeRefName(image, scope >> kResolutionScopeBits) + "+" + name;  // nested type
  }
  return ns.empty() ? name : ns + "." + name;
}

// Whether the type reference `row` (1-based) leads, through its enclosing types, to the assembly
// reference named `assembly`. Bounded by the table size, so a looping scope chain ends.
bool TypeRefIntoAssembly(MonoImage* image, uint32_t row, std::string_view assembly) {
  const MonoTableInfo* typerefs = mono_image_get_table_info(image, MONO_TABLE_TYPEREF);
  const int rows = mono_table_info_get_rows(typerefs);
  // Row 0 is a null reference and a row past the table cannot be decoded, so either one ends the
  // walk with false.
  for (int hops = 0; hops <= rows && row >= 1 && static_cast<int>(row) <= rows; ++hops) {
    const uint32_t scope = mono_metadata_decode_row_col(typerefs, static_cast<int>(row - 1), MONO_TYPEREF_SCOPE);
    const uint32_t tag = scope & ((1u << kResolutionScopeBits) - 1);
    const uint32_t index = scope >> kResolutionScopeBits;
    if (tag == kResolutionScopeTypeRef) {
      row = index;
      continue;
    }
    if (tag != kResolutionScopeAssemblyRef || index == 0) return false;
    const MonoTableInfo* refs = mono_image_get_table_info(image, MONO_TABLE_ASSEMBLYREF);
    if (static_cast<int>(index) > mono_table_info_get_rows(refs)) return false;
    const uint32_t name = mono_metadata_decode_row_col(refs, static_cast<int>(index - 1), MONO_ASSEMBLYREF_NAME);
    // Only the simple name decides; the version in the reference plays no part.
    return assembly == mono_metadata_string_heap(image, name);
  }
  return false;
}

// The class of `api` that the type reference `row` names, or null. Looked up by name in the API
// image: the runtime's own resolution of a reference aborts the process when the type is missing.
MonoClass* ResolveTypeRef(MonoImage* module, uint32_t row, MonoImage* api, int depth = 0) {
  uint32_t cols[MONO_TYPEREF_SIZE];
  mono_metadata_decode_row(mono_image_get_table_info(module, MONO_TABLE_TYPEREF), static_cast<int>(row - 1), cols,
                           MONO_TYPEREF_SIZE);
  const char* ns = mono_metadata_string_heap(module, cols[MONO_TYPEREF_NAMESPACE]);
  const char* name = mono_metadata_string_heap(module, cols[MONO_TYPEREF_NAME]);
  const uint32_t scope = cols[MONO_TYPEREF_SCOPE];
  // A type that is not nested is looked up in the API image whatever assembly its scope names, so
  // the caller must have filtered the row first.
  if ((scope & ((1u << kResolutionScopeBits) - 1)) != kResolutionScopeTypeRef) return mono_class_from_name(api, ns, name);
  // A chain longer than the table must repeat a row, so this limit ends a loop of enclosing types.
  if (depth > mono_image_get_table_rows(module, MONO_TABLE_TYPEREF)) return nullptr;
  MonoClass* outer = ResolveTypeRef(module, scope >> kResolutionScopeBits, api, depth + 1);
  if (outer == nullptr) return nullptr;
  void* iter = nullptr;
  while (MonoClass* nested = mono_class_get_nested_types(outer, &iter)) {
    if (std::string_view(mono_class_get_name(nested)) == name) return nested;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> FirstMissingApiReference(MonoImage* module, MonoImage* api) {
  const std::string_view api_assembly_name = mono_assembly_name_get_name(mono_assembly_get_name(mono_image_get_assembly(api)));
  const int typerefs = mono_image_get_table_rows(module, MONO_TABLE_TYPEREF);
  // Types go before members, so a missing class is reported as a type and not as the first of its
  // members.
  for (int row = 1; row <= typerefs; ++row) {
    if (!TypeRefIntoAssembly(module, static_cast<uint32_t>(row), api_assembly_name)) continue;
    if (ResolveTypeRef(module, static_cast<uint32_t>(row), api) == nullptr) {
      return "type " + TypeRefName(module, static_cast<uint32_t>(row));
    }
  }
  const MonoTableInfo* members = mono_image_get_table_info(module, MONO_TABLE_MEMBERREF);
  const int rows = mono_table_info_get_rows(members);
  for (int i = 0; i < rows; ++i) {
    uint32_t cols[MONO_MEMBERREF_SIZE];
    mono_metadata_decode_row(members, i, cols, MONO_MEMBERREF_SIZE);
    const uint32_t parent = cols[MONO_MEMBERREF_CLASS];
    // Only members whose parent is a type reference are examined. A parent of 41 gives 41 & 7 = 1,
    // a type reference, and 41 >> 3 = 5, its row.
    if ((parent & ((1u << kMemberRefParentBits) - 1)) != kMemberRefParentTypeRef) continue;
    const uint32_t typeref = parent >> kMemberRefParentBits;
    if (!TypeRefIntoAssembly(module, typeref, api_assembly_name)) continue;
    const char* blob = mono_metadata_blob_heap(module, cols[MONO_MEMBERREF_SIGNATURE]);
    const char* sig = nullptr;
    // The blob starts with its own length in one to four bytes; sig is set to the byte after it,
    // which tells a field from a method.
    mono_metadata_decode_blob_size(blob, &sig);
    const std::string name =
        TypeRefName(module, typeref) + "::" + mono_metadata_string_heap(module, cols[MONO_MEMBERREF_NAME]);
    // The table number sits in the top byte and the row, counted from 1, below it: i = 0 gives
    // 0x0A000001.
    const uint32_t token = MONO_TOKEN_MEMBER_REF | static_cast<uint32_t>(i + 1);
    if (static_cast<uint8_t>(*sig) == kFieldSignature) {
      // By name, as for types: the runtime's resolution of a missing field aborts.
      MonoClass* owner = ResolveTypeRef(module, typeref, api);
      const char* field = mono_metadata_string_heap(module, cols[MONO_MEMBERREF_NAME]);
      if (owner == nullptr || mono_class_get_field_from_name(owner, field) == nullptr) return "field " + name;
    } else if (mono_get_method(module, token, nullptr) == nullptr) {
      return "method " + name;
    }
  }
  return std::nullopt;
}

std::optional<std::string> CheckScriptModule(ScriptDomain& domain, const ModuleCheckRequest& request) {
  // The API assembly first, as the shell loads it, so the module's references resolve against it.
  MonoAssembly* api = domain.LoadAssemblyFile(request.api_path, AssemblyRole::kApi);
  MonoAssembly* assembly = nullptr;
  // Only the module's load is inside the try. An API assembly that fails to load reaches the
  // caller as ScriptError, because it says nothing about the module.
  try {
    assembly = domain.LoadAssembly(request.module, request.module_label, AssemblyRole::kScript);
  } catch (const ScriptError&) {
    return request.module_label + " is not an ECMA-335 assembly";
  }
  if (auto missing = FirstMissingApiReference(mono_assembly_get_image(assembly), mono_assembly_get_image(api))) {
    return request.module_label + " uses " + *missing + ", which " + request.api_path + " does not have";
  }
  ScriptType root = domain.FindType(request.root_class);
  if (!root) return request.module_label + " has no class " + request.root_class;
  // The walk starts at the parent, so a root class that is itself the base class does not pass,
  // while a base several levels up does.
  for (MonoClass* k = mono_class_get_parent(root.Raw()); k != nullptr; k = mono_class_get_parent(k)) {
    if (ScriptType(k).FullName() == request.base_class) return std::nullopt;
  }
  return request.module_label + ": " + request.root_class + " does not derive from " + request.base_class;
}

}  // namespace hotshell::runtime
