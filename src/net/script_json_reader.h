// ScriptJsonReader: decodes JSON text into a new object of a script class (typed HTTP answers).
//
// Mapping: each member of a JSON object sets the public instance field or the public settable
// property of the same name (exact name first, then ignoring ASCII letter case), searched in the
// class and its parents; members without a match are skipped, absent members keep what the
// constructor set. Values by the target's type:
//   string            JSON string or null; a number or boolean gives its text form
//   integers          JSON integer within the type's range
//   float, double     any JSON number
//   bool              JSON boolean
//   enum              JSON integer, stored as the enum's underlying type
//   class             JSON object (a new object made with its parameterless constructor) or null
//   struct            JSON object
//   T[]               JSON array (or null)
//   List<T> and other classes with a one-argument Add: JSON array, items added in order
//   Dictionary<string,V>, Hashtable and other IDictionary classes with a public indexer and
//                     string (or object) keys: JSON object (or null), a new dictionary with one
//                     entry per member, each value read by the rule for V (so string values take
//                     numbers and booleans as their text, as string members do)
//   IDictionary<K,V>, IReadOnlyDictionary<K,V>: as Dictionary<K,V>; IDictionary: as Hashtable
//   IList<T>, ICollection<T>, IEnumerable<T>, IReadOnlyList<T>, IReadOnlyCollection<T>: as
//                     List<T>; IList, ICollection, IEnumerable: as ArrayList (items as object)
//   object            JSON string, number or boolean, boxed (integers as long, others as
//                     double); or null
// Anything else (a string into a number, null into a value type, an object into a list, a
// dictionary with non-string keys, an enumerable class that is neither a list with Add nor a
// dictionary ...) fails the whole read. Members absent from the JSON are never checked, so a
// class may hold members of any type the answer does not carry.
//
// Thread: main thread (it runs constructors and setters of script code). Failures throw
// std::runtime_error naming the JSON path and the innermost member being filled (its class,
// name and type), or ScriptException when script code throws.
#pragma once

#include <string_view>

#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_object.h"
#include "platform/runtime/script_type.h"

namespace hotshell {

class ScriptJsonReader {
 public:
  // A new object of `type` filled from `text`; an empty holder when the text is JSON null.
  static runtime::ScriptObject Read(runtime::ScriptDomain& domain, runtime::ScriptType type, std::string_view text);
};

}  // namespace hotshell
