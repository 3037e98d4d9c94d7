// The cross-binding adapters that every script domain gets when a module loads, registered in
// this order: HotFixAbsClassAdapter, CoroutineAdapter, MessageHandlerClassAdapter,
// EqualityComparerAdapter, IComparerAdapter, IComparableAdapter (one new adapter object each).
// The domain picks the first adapter that serves a script object's class. Main thread.
#pragma once

namespace hotshell {

namespace runtime {
class ScriptDomain;
}

void RegisterCrossBindingAdapters(runtime::ScriptDomain& domain);

}  // namespace hotshell
