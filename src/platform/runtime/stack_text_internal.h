// How the runtime layer writes one frame of a script stack: "  at Class:Method (args)", with
// " in <file>:<line>" when the method's module was loaded with its symbols. Runtime wrapper frames
// give no line. Shared by ScriptDomain::CurrentStackTrace and MainThreadStack.
#pragma once

#include <string>
#include <string_view>

#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/mono-debug.h>

namespace hotshell::runtime::internal {

// Appends the frame's line and "\n" to out; native_offset is the frame's offset in the method's
// generated code, domain the domain the code belongs to.
inline void AppendStackLine(std::string& out, MonoMethod* method, int native_offset, MonoDomain* domain) {
  char* name = mono_method_full_name(method, 1);
  if (name == nullptr) return;
  const std::string_view view(name);
  if (view.find("(wrapper") == std::string_view::npos) {
    out.append("  at ").append(view);
    if (MonoDebugSourceLocation* where = mono_debug_lookup_source_location(method, native_offset, domain)) {
      if (where->source_file != nullptr) {
        out.append(" in ").append(where->source_file).append(":").append(std::to_string(where->row));
      }
      mono_debug_free_source_location(where);
    }
    out.append("\n");
  }
  mono_free(name);
}

}  // namespace hotshell::runtime::internal
