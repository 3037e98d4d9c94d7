/*
 * Registers native entry points with the runtime and turns C++ exceptions into managed ones. When
 * a bound function throws, the catch block of its Guarded wrapper calls
 * RaiseCurrentExceptionInScript, which sorts the exception by type and leaves a managed one
 * pending for the calling script. The two ScriptFacing functions apply a matching classification
 * but only produce text.
 */
#include "platform/runtime/internal_call.h"

#include <set>
#include <stdexcept>
#include <string>

#include <mono/metadata/exception.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include "platform/runtime/script_error.h"
#include "platform/runtime/script_object.h"

namespace hotshell::runtime {
namespace {

const char* ManagedClassOf(ScriptErrorKind kind) {
  switch (kind) {
    case ScriptErrorKind::kArgument: return "ArgumentException";
    case ScriptErrorKind::kNullReference: return "NullReferenceException";
    case ScriptErrorKind::kInvalidCast: return "InvalidCastException";
    case ScriptErrorKind::kInvalidOperation: return "InvalidOperationException";
    case ScriptErrorKind::kMissingMember: return "MissingMemberException";
    case ScriptErrorKind::kBadImage: return "BadImageFormatException";
    case ScriptErrorKind::kObjectDisposed: return "ObjectDisposedException";
    case ScriptErrorKind::kGeneric: break;
  }
  return "Exception";
}

void Raise(ScriptErrorKind kind, const char* message) {
  MonoException* exc = mono_exception_from_name_msg(mono_get_corlib(), "System", ManagedClassOf(kind), message);
  // The 1 lets this exception replace one that is already pending.
  mono_runtime_set_pending_exception(exc, 1);
}

std::set<std::string>& Registered() {
  // Allocated on first use and never deleted, so the set stays usable during static destruction.
  static auto* names = new std::set<std::string>();  // main thread only, see the header
  return *names;
}

}  // namespace

std::string ScriptFacingKind(const std::exception& e) {
  if (const auto* script = dynamic_cast<const ScriptException*>(&e)) return script->KindName();
  ScriptErrorKind kind = ScriptErrorKind::kGeneric;
  if (const auto* error = dynamic_cast<const ScriptError*>(&e)) {
    kind = error->Kind();
  } else if (dynamic_cast<const std::invalid_argument*>(&e) != nullptr) {
    kind = ScriptErrorKind::kArgument;
  }
  return std::string("System.") + ManagedClassOf(kind);
}

std::string ScriptFacingText(const std::exception& e) {
  if (dynamic_cast<const ScriptException*>(&e) != nullptr) return e.what();
  // A std::invalid_argument with the text "bad id" gives "System.ArgumentException: bad id"; a
  // ScriptException returned above without a prefix.
  return ScriptFacingKind(e) + ": " + e.what();
}

void RegisterInternalCalls(std::initializer_list<InternalCall> calls) {
  for (const InternalCall& c : calls) {
    mono_add_internal_call(c.name, c.entry);
    // A repeated name leaves the set unchanged, although the runtime has just been given the new
    // entry.
    Registered().insert(c.name);
  }
}

std::vector<std::string> RegisteredInternalCallNames() {
  return std::vector<std::string>(Registered().begin(), Registered().end());
}

void RaiseCurrentExceptionInScript() noexcept {
  try {
    // Rethrows the exception being handled so that the clauses below can sort it by type. With
    // none being handled, this would end the process through std::terminate.
    throw;
  } catch (const ScriptException& e) {
    MonoObject* original = e.ExceptionObject() ? e.ExceptionObject()->Get() : nullptr;
    if (original != nullptr) {
      // Raising the original object keeps its class and identity for script code that catches it;
      // without the object, only the message survives, in a plain System.Exception.
      mono_runtime_set_pending_exception(reinterpret_cast<MonoException*>(original), 1);
    } else {
      Raise(ScriptErrorKind::kGeneric, e.what());
    }
  } catch (const ScriptError& e) {
    Raise(e.Kind(), e.what());
  } catch (const std::invalid_argument& e) {
    Raise(ScriptErrorKind::kArgument, e.what());
  } catch (const std::exception& e) {
    Raise(ScriptErrorKind::kGeneric, e.what());
  } catch (...) {
    Raise(ScriptErrorKind::kGeneric, "unknown native error");
  }
}

}  // namespace hotshell::runtime
