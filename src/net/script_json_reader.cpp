/*
 * Turns JSON text into a script object by matching JSON names to the public members of a Mono
 * class. Read parses the text and hands the root to ConvertObject, which constructs an object and
 * lets Fill set its members; Fill passes each value to Convert, which picks a converter by the
 * member's declared type, and these recurse for nested values. Constructors, setters and Add
 * methods of the script classes run along the way. A value that does not fit its member throws
 * std::runtime_error and abandons the whole object, while a JSON name without a matching member is
 * skipped.
 */
#include "net/script_json_reader.h"

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/marshal.h"

namespace hotshell {
namespace {

using nlohmann::json;
using runtime::ScriptDomain;
using runtime::ScriptMethod;

// `where` is the path to the value, such as Items[2].Name. It grows on the way down: Fill adds
// names, the array and collection converters add indexes, and the dictionary converter adds quoted
// keys.
[[noreturn]] void Fail(const std::string& where, const std::string& why) {
  throw std::runtime_error("JSON " + where + ": " + why);
}

// mono_type_get_name returns an allocated string, which is copied and then released with
// mono_free.
std::string TypeName(MonoType* type) {
  char* raw = mono_type_get_name(type);
  std::string name = raw ? raw : "?";
  mono_free(raw);
  return name;
}

// Folds only A to Z, so the result does not depend on the locale: "MsgId" equals "msgid", while
// bytes from 0x80 up must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A settable member: a public instance field or the public setter of an instance property.
struct Member {
  // Exactly one of `field` and `setter` is set once a member is found, and Fill chooses the way to
  // store by that. `name` is the declared spelling from the metadata, which can differ in case
  // from the JSON name.
  MonoClassField* field = nullptr;
  MonoMethod* setter = nullptr;
  MonoType* type = nullptr;
  const char* name = nullptr;
};

bool IsPublicInstanceField(MonoClassField* f) {
  const uint32_t flags = mono_field_get_flags(f);
  // The access level is a number under the mask and not a bit of its own, so the masked value is
  // compared whole.
  return (flags & MONO_FIELD_ATTR_STATIC) == 0 && (flags & MONO_FIELD_ATTR_FIELD_ACCESS_MASK) == MONO_FIELD_ATTR_PUBLIC;
}

bool IsPublicInstanceMethod(MonoMethod* m) {
  uint32_t iflags = 0;
  const uint32_t flags = mono_method_get_flags(m, &iflags);
  return (flags & MONO_METHOD_ATTR_STATIC) == 0 && (flags & MONO_METHOD_ATTR_ACCESS_MASK) == MONO_METHOD_ATTR_PUBLIC;
}

// Null unless the method takes exactly one parameter. This also keeps indexers out of
// FindMemberWhere, as their setters take a key and a value.
MonoType* FirstParamType(MonoMethod* m) {
  MonoMethodSignature* sig = mono_method_signature(m);
  if (sig == nullptr || mono_signature_get_param_count(sig) != 1) return nullptr;
  void* iter = nullptr;
  return mono_signature_get_params(sig, &iter);
}

// Tests the non-generic interfaces of System.Collections. A class that implements only the generic
// IDictionary<K,V> does not count as an "IDictionary" here.
bool Implements(MonoClass* klass, const char* name) {
  MonoClass* iface = mono_class_from_name(mono_get_corlib(), "System.Collections", name);
  return iface && mono_class_is_assignable_from(iface, klass);
}

// Dictionaries (Dictionary<K,V>, SortedDictionary, Hashtable ...) read from JSON objects: their
// public two-argument indexer setter, or nullptr for other classes.
MonoMethod* DictionarySetter(MonoClass* klass) {
  if (!Implements(klass, "IDictionary")) return nullptr;
  // The indexer may be an explicit interface implementation, which is not public; such a class is
  // then not read as a dictionary.
  MonoMethod* set = mono_class_get_method_from_name(klass, "set_Item", 2);
  return set && IsPublicInstanceMethod(set) ? set : nullptr;
}

// Collection interfaces a member may be declared as, and the class made for them: generic ones
// get the generic class with the same arguments.
struct MadeForInterface {
  const char* space;
  const char* name;
  const char* made;  // in the same namespace
};
// Names are metadata names, where `2 is the number of type parameters. A made class must live in
// corlib, take the same type arguments in the same order as its interface, and offer a
// one-argument Add or a public two-argument indexer setter, because MadeFor, WithArgumentsOf and
// the converters rely on that.
constexpr MadeForInterface kMadeForInterface[] = {
    {"System.Collections.Generic", "IDictionary`2", "Dictionary`2"},
    {"System.Collections.Generic", "IReadOnlyDictionary`2", "Dictionary`2"},
    {"System.Collections.Generic", "IList`1", "List`1"},
    {"System.Collections.Generic", "ICollection`1", "List`1"},
    {"System.Collections.Generic", "IEnumerable`1", "List`1"},
    {"System.Collections.Generic", "IReadOnlyList`1", "List`1"},
    {"System.Collections.Generic", "IReadOnlyCollection`1", "List`1"},
    {"System.Collections", "IDictionary", "Hashtable"},
    {"System.Collections", "IList", "ArrayList"},
    {"System.Collections", "ICollection", "ArrayList"},
    {"System.Collections", "IEnumerable", "ArrayList"},
};

template <typename Match>
bool FindMemberWhere(MonoClass* klass, Match&& match, Member& out) {
  // Walks from the class itself up to its bases, so a derived member hides a base member of the
  // same name. Within one class, fields are tried before properties.
  for (MonoClass* k = klass; k != nullptr; k = mono_class_get_parent(k)) {
    void* iter = nullptr;
    while (MonoClassField* f = mono_class_get_fields(k, &iter)) {
      if (IsPublicInstanceField(f) && match(mono_field_get_name(f))) {
        out = {f, nullptr, mono_field_get_type(f), mono_field_get_name(f)};
        return true;
      }
    }
    iter = nullptr;
    while (MonoProperty* p = mono_class_get_properties(k, &iter)) {
      MonoMethod* set = mono_property_get_set_method(p);
      // A property without a public setter is passed over, and the search goes on, possibly to a
      // base class.
      if (set == nullptr || !IsPublicInstanceMethod(set) || !match(mono_property_get_name(p))) continue;
      if (MonoType* t = FirstParamType(set)) {
        out = {nullptr, set, t, mono_property_get_name(p)};
        return true;
      }
    }
  }
  return false;
}

bool FindMember(MonoClass* klass, std::string_view name, Member& out) {
  // The exact pass covers the whole hierarchy before case is ignored. With "id" in a base class
  // and "ID" in the derived one, JSON "id" sets the base member.
  return FindMemberWhere(klass, [&](const char* n) { return name == n; }, out) ||
         FindMemberWhere(klass, [&](const char* n) { return EqualsIgnoringAsciiCase(name, n); }, out);
}

class Reader {
 public:
  explicit Reader(ScriptDomain& domain) : domain_(domain), raw_(domain.Raw()) {}

  // The value for a slot of `type`: a reference for reference types, a boxed value for value
  // types (never null for those).
  MonoObject* Convert(const json& v, MonoType* type, const std::string& where) {
    MonoClass* klass = mono_class_from_mono_type(type);
    // Dispatch is on the declared type and not on the JSON kind, so the same number 5 becomes an
    // int, a double, an enum or the string "5" depending on the member.
    switch (mono_type_get_type(type)) {
      case MONO_TYPE_STRING:
        if (v.is_null()) return nullptr;
        if (v.is_string()) return reinterpret_cast<MonoObject*>(runtime::NewString(v.get_ref<const std::string&>()));
        // Scalars are accepted for string members: 7 gives "7", and true gives "True", the
        // spelling .NET itself uses for booleans.
        if (v.is_number() || v.is_boolean()) {
          return reinterpret_cast<MonoObject*>(runtime::NewString(v.is_boolean() ? (v.get<bool>() ? "True" : "False") : v.dump()));
        }
        // Refuse does not return, so this case cannot run on into the next one.
        Refuse(where, std::string("a ") + v.type_name() + " cannot become a string");
      case MONO_TYPE_BOOLEAN: {
        if (!v.is_boolean()) Refuse(where, std::string("a ") + v.type_name() + " cannot become a bool");
        MonoBoolean b = v.get<bool>() ? 1 : 0;
        return mono_value_box(raw_, klass, &b);
      }
      case MONO_TYPE_I1: return BoxInteger<int8_t>(v, klass, where);
      case MONO_TYPE_U1: return BoxInteger<uint8_t>(v, klass, where);
      case MONO_TYPE_I2: return BoxInteger<int16_t>(v, klass, where);
      case MONO_TYPE_U2: return BoxInteger<uint16_t>(v, klass, where);
      case MONO_TYPE_I4: return BoxInteger<int32_t>(v, klass, where);
      case MONO_TYPE_U4: return BoxInteger<uint32_t>(v, klass, where);
      case MONO_TYPE_I8: return BoxInteger<int64_t>(v, klass, where);
      case MONO_TYPE_U8: return BoxInteger<uint64_t>(v, klass, where);
      case MONO_TYPE_R4: {
        float f = static_cast<float>(Number(v, where));
        return mono_value_box(raw_, klass, &f);
      }
      case MONO_TYPE_R8: {
        double d = Number(v, where);
        return mono_value_box(raw_, klass, &d);
      }
      case MONO_TYPE_OBJECT:
        return ConvertToObject(v, where);
      case MONO_TYPE_SZARRAY:
        return ConvertArray(v, klass, where);
      case MONO_TYPE_VALUETYPE:
        if (mono_class_is_enum(klass)) return ConvertEnum(v, klass, where);
        return ConvertStruct(v, klass, where);
      case MONO_TYPE_CLASS:
      case MONO_TYPE_GENERICINST:
        // Generic structs arrive as GENERICINST together with generic classes, so they are told
        // apart before null is accepted: a value slot cannot hold null.
        if (mono_class_is_valuetype(klass)) return ConvertStruct(v, klass, where);
        if (v.is_null()) return nullptr;
        // Must come before the dictionary test, which a generic interface such as IDictionary<K,V>
        // would not pass by itself.
        klass = MadeFor(klass);
        // Tested before arrays and plain objects: a dictionary is also enumerable, so the object
        // branch below would refuse it.
        if (MonoMethod* set = DictionarySetter(klass)) return ConvertDictionary(v, klass, set, where);
        if (v.is_array()) return ConvertCollection(v, klass, where);
        // Enumerable classes other than lists and dictionaries (queues, sets without Add ...)
        // have no members a JSON object could set: filling one would silently leave it empty.
        if (v.is_object() && !Implements(klass, "IEnumerable")) return ConvertObject(v, klass, where);
        Refuse(where, std::string("a ") + v.type_name() + " cannot become a " + TypeName(type));
      default:
        // Reached for instance by char, pointer and multi-dimensional array members.
        Refuse(where, "members of type " + TypeName(type) + " are not read");
    }
  }

  // The class whose object fills a member declared as klass: klass itself, or for a collection
  // interface the class kMadeForInterface names (Dictionary<K,V> for IDictionary<K,V> ...).
  MonoClass* MadeFor(MonoClass* klass) {
    // Only interfaces defined in corlib are replaced; a script module's own interface is kept and
    // ends in a refusal.
    if ((mono_class_get_flags(klass) & MONO_TYPE_ATTR_INTERFACE) == 0 || mono_class_get_image(klass) != mono_get_corlib()) {
      return klass;
    }
    const std::string_view space = mono_class_get_namespace(klass), name = mono_class_get_name(klass);
    for (const MadeForInterface& m : kMadeForInterface) {
      if (space != m.space || name != m.name) continue;
      MonoClass* made = mono_class_from_name(mono_get_corlib(), m.space, m.made);
      if (made == nullptr) return klass;
      // A backtick marks a generic name: IList becomes ArrayList as it stands, while IList`1 leads
      // to the open List`1, which still needs its type argument.
      return name.find('`') == std::string_view::npos ? made : WithArgumentsOf(made, klass);
    }
    return klass;
  }

  // The generic class `definition` with the type arguments of the instance `like`, through
  // reflection (the embedding API has no call for it): definition.MakeGenericType(like's
  // GetGenericArguments()).
  MonoClass* WithArgumentsOf(MonoClass* definition, MonoClass* like) {
    // For IDictionary<string,int> as `like` and Dictionary`2 as `definition`, the result is
    // Dictionary<string,int>. Where a step yields nothing, the interface itself is returned; it
    // cannot be instantiated, so the member ends in a refusal.
    MonoClass* type = mono_class_from_name(mono_get_corlib(), "System", "Type");
    MonoMethod* arguments = type ? mono_class_get_method_from_name(type, "GetGenericArguments", 0) : nullptr;
    MonoMethod* make = type ? mono_class_get_method_from_name(type, "MakeGenericType", 1) : nullptr;
    if (arguments == nullptr || make == nullptr) return like;
    auto* likeType = reinterpret_cast<MonoObject*>(mono_type_get_object(raw_, mono_class_get_type(like)));
    auto* definitionType = reinterpret_cast<MonoObject*>(mono_type_get_object(raw_, mono_class_get_type(definition)));
    // GetGenericArguments returns a Type[], which is passed on as the single argument of
    // MakeGenericType.
    void* args[] = {domain_.Invoke(ScriptMethod(arguments), likeType, nullptr)};
    MonoObject* made = domain_.Invoke(ScriptMethod(make), definitionType, args);
    if (made == nullptr) return like;
    MonoClass* madeClass = mono_class_from_mono_type(mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(made)));
    return madeClass != nullptr ? madeClass : like;
  }

  MonoObject* ConvertObject(const json& v, MonoClass* klass, const std::string& where) {
    const uint32_t flags = mono_class_get_flags(klass);
    // Checked before allocation, since neither an abstract class nor an interface can have
    // instances.
    if (flags & (MONO_TYPE_ATTR_ABSTRACT | MONO_TYPE_ATTR_INTERFACE)) {
      Refuse(where, "cannot create an object of the abstract type " + TypeName(mono_class_get_type(klass)));
    }
    MonoObject* obj = mono_object_new(raw_, klass);
    // Looked up by name and parameter count only; its access level is not checked.
    MonoMethod* ctor = mono_class_get_method_from_name(klass, ".ctor", 0);
    if (obj == nullptr || ctor == nullptr) {
      Refuse(where, TypeName(mono_class_get_type(klass)) + " has no parameterless constructor");
    }
    // mono_object_new only allocates zeroed memory. The constructor has to run before Fill, or its
    // initial values would overwrite those from the JSON.
    domain_.Invoke(ScriptMethod(ctor), obj, nullptr);
    Fill(v, obj, klass, where);
    return obj;
  }

  void Fill(const json& v, MonoObject* obj, MonoClass* klass, const std::string& where) {
    // nlohmann::json keeps object members sorted by name, so setters run in that order and not in
    // the order of the text. If "Name" and "name" both match one member, "name" comes later and
    // its value stays.
    for (const auto& [name, value] : v.items()) {
      Member m;
      if (!FindMember(klass, name, m)) continue;
      const std::string at = where.empty() ? name : where + "." + name;
      // Convert may come back here for a nested object, so the outer member is put back afterwards
      // and later failures name the right declaration. A throw skips the restore, which does no
      // harm because the Reader ends with it.
      const Filling outer = filling_;
      filling_ = {klass, m.name, m.type};
      MonoObject* converted = Convert(value, m.type, at);
      filling_ = outer;
      const bool byValue = mono_type_is_reference(m.type) == 0;
      // Mono takes a pointer to the raw data for value types and the object pointer itself for
      // references, for field stores and method arguments alike. Convert never returns null for a
      // value type, so there is always a box to open.
      void* slot = byValue ? mono_object_unbox(converted) : static_cast<void*>(converted);
      if (m.field) {
        mono_field_set_value(obj, m.field, slot);
      } else {
        void* args[] = {slot};
        domain_.Invoke(ScriptMethod(m.setter), obj, args);
      }
    }
  }

 private:
  // The member being filled, named in failures so that the author sees which declaration the
  // answer does not fit.
  struct Filling {
    // Null until Fill reaches its first member, which is how Refuse knows that there is no
    // declaration to name.
    MonoClass* klass = nullptr;
    const char* member = nullptr;
    MonoType* type = nullptr;
  };

  // Gives for example "JSON Items[2].Count (member Game.Item.Count of type System.Int32): a string
  // cannot become an integer". For a bad element of a list, the member named is the one that holds
  // the list.
  [[noreturn]] void Refuse(const std::string& where, const std::string& why) const {
    if (filling_.klass == nullptr) Fail(where, why);
    Fail(where + " (member " + TypeName(mono_class_get_type(filling_.klass)) + "." + filling_.member + " of type " +
             TypeName(filling_.type) + ")",
         why);
  }

  template <typename T>
  MonoObject* BoxInteger(const json& v, MonoClass* klass, const std::string& where) {
    // The JSON number 1.0 is parsed as floating point and is refused, as is a number in quotes.
    if (!v.is_number_integer()) Refuse(where, std::string("a ") + v.type_name() + " cannot become an integer");
    T out;
    // The parser stores non-negative integers as unsigned and negative ones as signed, so each is
    // compared in its own type. 300 for a byte fails here, as 300 > 255; -129 for an sbyte fails
    // in the signed branch.
    if (v.is_number_unsigned()) {
      const uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) Refuse(where, "integer out of range");
      out = static_cast<T>(u);
    } else {
      const int64_t s = v.get<int64_t>();
      // The sign is tested first, since casting -1 to uint64_t would give a huge value. Splitting
      // by signedness also avoids comparing signed with unsigned numbers.
      if constexpr (std::is_unsigned_v<T>) {
        if (s < 0 || static_cast<uint64_t>(s) > std::numeric_limits<T>::max()) Refuse(where, "integer out of range");
      } else {
        if (s < std::numeric_limits<T>::min() || s > std::numeric_limits<T>::max()) Refuse(where, "integer out of range");
      }
      out = static_cast<T>(s);
    }
    return mono_value_box(raw_, klass, &out);
  }

  double Number(const json& v, const std::string& where) const {
    // Integers are welcome too: 3 is read as 3.0.
    if (!v.is_number()) Refuse(where, std::string("a ") + v.type_name() + " cannot become a number");
    return v.get<double>();
  }

  MonoObject* ConvertEnum(const json& v, MonoClass* klass, const std::string& where) {
    // The number is range-checked as the enum's underlying type and its bytes are then boxed again
    // as the enum. A value without a declared constant is accepted; a constant's name is refused,
    // as it is not a number.
    MonoType* base = mono_class_enum_basetype(klass);
    MonoObject* number = Convert(v, base, where);
    return mono_value_box(raw_, klass, mono_object_unbox(number));
  }

  MonoObject* ConvertStruct(const json& v, MonoClass* klass, const std::string& where) {
    if (!v.is_object()) Refuse(where, std::string("a ") + v.type_name() + " cannot become a struct");
    // No constructor is run, so fields that the JSON does not mention stay zero.
    MonoObject* boxed = mono_object_new(raw_, klass);
    Fill(v, boxed, klass, where);
    return boxed;
  }

  MonoObject* ConvertToObject(const json& v, const std::string& where) {
    if (v.is_null()) return nullptr;
    if (v.is_string()) return reinterpret_cast<MonoObject*>(runtime::NewString(v.get_ref<const std::string&>()));
    if (v.is_boolean()) {
      MonoBoolean b = v.get<bool>() ? 1 : 0;
      return mono_value_box(raw_, mono_get_boolean_class(), &b);
    }
    // Every integer that fits becomes a long, whatever its sign (the parser keeps positive
    // ones as unsigned); only larger ones fall back to double.
    if (v.is_number_integer() &&
        (!v.is_number_unsigned() || v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))) {
      // 9223372036854775807 still becomes a long; 9223372036854775808 does not fit and goes on to
      // the double below.
      int64_t i = v.get<int64_t>();
      return mono_value_box(raw_, mono_get_int64_class(), &i);
    }
    if (v.is_number()) {
      double d = v.get<double>();
      return mono_value_box(raw_, mono_get_double_class(), &d);
    }
    // Arrays and objects end here, since a member declared as object does not say which class to
    // make for them.
    Refuse(where, std::string("a ") + v.type_name() + " cannot become an object");
  }

  MonoObject* ConvertArray(const json& v, MonoClass* arrayClass, const std::string& where) {
    if (v.is_null()) return nullptr;
    if (!v.is_array()) Refuse(where, std::string("a ") + v.type_name() + " cannot become an array");
    MonoClass* element = mono_class_get_element_class(arrayClass);
    MonoType* elementType = mono_class_get_type(element);
    // Sized up front from the JSON, so an empty array gives an array of length 0 and not null.
    MonoArray* array = mono_array_new(raw_, element, v.size());
    const bool byValue = mono_type_is_reference(elementType) == 0;
    int32_t align = 0;
    // The unboxed size is the stride between elements for the copy below. Reference elements are
    // stored by index and need no size.
    const int size = byValue ? mono_class_value_size(element, reinterpret_cast<uint32_t*>(&align)) : 0;
    for (size_t i = 0; i < v.size(); ++i) {
      // A nested array such as int[][] comes back through Convert, giving paths like Rows[1][0].
      MonoObject* item = Convert(v[i], elementType, where + "[" + std::to_string(i) + "]");
      if (byValue) {
        std::memcpy(mono_array_addr_with_size(array, size, i), mono_object_unbox(item), static_cast<size_t>(size));
      } else {
        mono_array_setref(array, i, item);
      }
    }
    return reinterpret_cast<MonoObject*>(array);
  }

  MonoObject* ConvertCollection(const json& v, MonoClass* klass, const std::string& where) {
    // Any class with a one-argument Add will do, and its parameter type decides how the elements
    // are converted.
    MonoMethod* add = mono_class_get_method_from_name(klass, "Add", 1);
    MonoType* itemType = add ? FirstParamType(add) : nullptr;
    if (itemType == nullptr) Refuse(where, "an array cannot become a " + TypeName(mono_class_get_type(klass)));
    // An empty JSON object makes ConvertObject run the constructor and its checks without setting
    // members.
    MonoObject* list = ConvertObject(json::object(), klass, where);
    const bool byValue = mono_type_is_reference(itemType) == 0;
    for (size_t i = 0; i < v.size(); ++i) {
      MonoObject* item = Convert(v[i], itemType, where + "[" + std::to_string(i) + "]");
      void* args[] = {byValue ? mono_object_unbox(item) : static_cast<void*>(item)};
      // Elements go in one by one in JSON order. Whatever Add does with duplicates applies, so a
      // set may end up with fewer items than the array.
      domain_.Invoke(ScriptMethod(add), list, args);
    }
    return list;
  }

  // Dictionaries read from a JSON object: each member becomes an entry (set through the indexer,
  // so a key the constructor added is replaced), its value converted as a member of the value
  // type would be. Keys must be strings (or object, given a string).
  MonoObject* ConvertDictionary(const json& v, MonoClass* klass, MonoMethod* set, const std::string& where) {
    MonoMethodSignature* sig = mono_method_signature(set);
    void* iter = nullptr;
    // The setter's parameters come in the order key, value, and the shared iterator steps from one
    // to the next.
    MonoType* keyType = mono_signature_get_params(sig, &iter);
    MonoType* valueType = mono_signature_get_params(sig, &iter);
    const int keyKind = keyType ? mono_type_get_type(keyType) : 0;
    // Checked before the dictionary is made, so a Dictionary<int,string> is refused even when the
    // JSON object is empty.
    if (keyKind != MONO_TYPE_STRING && keyKind != MONO_TYPE_OBJECT) {
      Refuse(where, "dictionaries are read with string keys only, not " + (keyType ? TypeName(keyType) : "?"));
    }
    if (!v.is_object()) Refuse(where, std::string("a ") + v.type_name() + " cannot become a dictionary");
    MonoObject* dictionary = ConvertObject(json::object(), klass, where);
    const bool byValue = mono_type_is_reference(valueType) == 0;
    for (const auto& [key, value] : v.items()) {
      MonoObject* item = Convert(value, valueType, where + "[\"" + key + "\"]");
      // A key is passed as a string object even where the parameter is object, as in Hashtable, so
      // script code must look entries up by string.
      void* args[] = {runtime::NewString(key), byValue ? mono_object_unbox(item) : static_cast<void*>(item)};
      domain_.Invoke(ScriptMethod(set), dictionary, args);
    }
    return dictionary;
  }

  ScriptDomain& domain_;
  MonoDomain* raw_;
  // The only state that changes during a read. The Reader lives for one Read call, so nothing
  // carries over to the next.
  Filling filling_;
};

}  // namespace

runtime::ScriptObject ScriptJsonReader::Read(runtime::ScriptDomain& domain, runtime::ScriptType type,
                                             std::string_view text) {
  // An empty type handle is caught before any parsing, so this failure does not depend on the
  // text.
  if (!type) throw std::runtime_error("JSON: no target type");
  json root;
  try {
    // Malformed text fails here, before a script object exists or script code has run. The
    // library's exception is rethrown as std::runtime_error, the same type that Fail uses.
    root = json::parse(text);
  } catch (const json::exception& e) {
    throw std::runtime_error(std::string("JSON: ") + e.what());
  }
  // JSON null is not an error here: it gives an empty ScriptObject, which the caller has to test
  // for.
  if (root.is_null()) return runtime::ScriptObject();
  if (!root.is_object()) Fail("root", std::string("a ") + root.type_name() + " cannot become a " + type.FullName());
  runtime::DomainScope scope(domain.Raw());
  Reader reader(domain);
  // Objects made while reading are reachable from the native stack only; the collector scans
  // it conservatively, and the finished object is held by a handle before returning.
  return runtime::ScriptObject(reader.ConvertObject(root, type.Raw(), ""));
}

}  // namespace hotshell
