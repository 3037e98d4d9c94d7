// Cross-binding adapters: how a script object becomes a shell-side object.
//
// Script classes may derive from shell classes (HotFixAbsClass, IMessageHandler) or implement
// interfaces that shell code consumes (enumerators, comparers). For each such shell type the shell
// registers a ShellTypeAdapter in the domain (ScriptDomain::RegisterAdapter). When a script object
// of a matching class reaches the shell (ScriptDomain::Instantiate / Adapt), the domain picks the
// first registered adapter whose base type is a base class of the object's class, or one of whose
// interfaces the class implements, and asks it for the shell-side object. Shell code holds and
// calls only that object.
//
// Names are managed full names as ScriptType::FullName() spells them ("HotFixAbsClass",
// "System.Collections.IEnumerator"); the runtime spells a generic instance with its arguments in
// angle brackets and no arity suffix ("System.Collections.Generic.IComparer<Ns.Item>"). A
// generic name given without arguments ("System.Collections.Generic.IComparer"; a trailing "`1"
// is tolerated) matches every instantiation of it.
//
// Thread: main thread. An adapter keeps no state of its own; its CreateShellObject may throw (the
// error reaches whoever asked for the object).
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <mono/metadata/object.h>

#include "platform/runtime/script_object.h"

namespace hotshell::runtime {

class ScriptDomain;

// Implemented by every shell-side object made by an adapter: gives back the wrapped script object.
class ShellSideObject {
 public:
  virtual ~ShellSideObject() = default;
  virtual MonoObject* Instance() const = 0;
};

class ShellTypeAdapter {
 public:
  virtual ~ShellTypeAdapter() = default;
  // The shell base class that script classes derive from; empty when the adapter matches by
  // interfaces only.
  virtual std::string BaseTypeName() const = 0;
  // Shell interfaces, in order; any one implemented by the class selects this adapter.
  virtual std::vector<std::string> InterfaceNames() const { return {}; }
  // The C++ class of the shell-side objects (the adapter's Adaptor).
  virtual const std::type_info& AdaptorType() const = 0;
  // A new shell-side object holding domain and instance.
  virtual std::shared_ptr<ShellSideObject> CreateShellObject(std::shared_ptr<ScriptDomain> domain,
                                                             ScriptObject instance) = 0;
};

}  // namespace hotshell::runtime
