// Keeps the two sides of the script boundary in step: every member of the checked-in list of
// script-visible members exists in ShellApi.dll, every InternalCall extern of ShellApi.dll has a
// registered native binding and every binding an extern, and the message classes of ShellApi.dll
// carry exactly the fields of the wire schema, under the schema's numbers.
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>
#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/object.h>
#include <mono/metadata/tokentype.h>

#include "hotfix/bindings/call_bindings.h"
#include "net/tcp_message.h"
#include "platform/runtime/internal_call.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_runtime.h"

namespace hotshell {
namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

std::shared_ptr<runtime::ScriptDomain> ApiDomain() {
  if (runtime::ScriptRuntime::Get() == nullptr) runtime::ScriptRuntime::Init();
  auto domain = runtime::ScriptDomain::Create("api-test");
  domain->LoadAssemblyFile(HOTSHELL_TEST_SHELL_API, runtime::AssemblyRole::kApi);
  return domain;
}

MonoImage* ApiImage(runtime::ScriptDomain& domain) {
  return mono_class_get_image(domain.FindType("ShellHandle").Raw());
}

std::vector<MonoClass*> AllClasses(MonoImage* image) {
  std::vector<MonoClass*> out;
  int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
  for (int i = 2; i <= rows; ++i) {  // row 1 is <Module>
    if (MonoClass* k = mono_class_get(image, MONO_TOKEN_TYPE_DEF | i)) out.push_back(k);
  }
  return out;
}

// "Ns.Outer/Inner", the form internal-call names and the member list use.
std::string ClassName(MonoClass* k) {
  std::string name = mono_class_get_name(k);
  MonoClass* outer = k;
  while (MonoClass* up = mono_class_get_nesting_type(outer)) {
    name = std::string(mono_class_get_name(up)) + "/" + name;
    outer = up;
  }
  std::string ns = mono_class_get_namespace(outer);
  return ns.empty() ? name : ns + "." + name;
}

// Visible to script code: public, or protected (reachable from a script subclass).
bool Visible(uint32_t access) {
  return access == MONO_METHOD_ATTR_PUBLIC || access == MONO_METHOD_ATTR_FAMILY ||
         access == MONO_METHOD_ATTR_FAM_OR_ASSEM;
}

bool MethodVisible(MonoMethod* m) {
  uint32_t iflags = 0;
  return m != nullptr && Visible(mono_method_get_flags(m, &iflags) & MONO_METHOD_ATTR_ACCESS_MASK);
}

// A script-visible member of that name on k or a base class: method, constructor, field,
// property, event, nested type or enumeration value.
bool HasVisibleMember(MonoClass* k, const std::string& member) {
  for (MonoClass* c = k; c != nullptr; c = mono_class_get_parent(c)) {
    void* iter = nullptr;
    while (MonoMethod* m = mono_class_get_methods(c, &iter)) {
      if (member == mono_method_get_name(m) && MethodVisible(m)) return true;
    }
    if (MonoClassField* f = mono_class_get_field_from_name(c, member.c_str())) {
      if (Visible(mono_field_get_flags(f) & MONO_FIELD_ATTR_FIELD_ACCESS_MASK)) return true;
    }
    if (MonoProperty* p = mono_class_get_property_from_name(c, member.c_str())) {
      if (MethodVisible(mono_property_get_get_method(p)) || MethodVisible(mono_property_get_set_method(p))) return true;
    }
    iter = nullptr;
    while (MonoEvent* e = mono_class_get_events(c, &iter)) {
      if (member == mono_event_get_name(e) && MethodVisible(mono_event_get_add_method(e))) return true;
    }
    iter = nullptr;
    while (MonoClass* n = mono_class_get_nested_types(c, &iter)) {
      if (member == mono_class_get_name(n)) return true;
    }
  }
  return false;
}

MonoClass* FindClass(MonoImage* image, const std::string& name) {
  for (MonoClass* k : AllClasses(image)) {
    if (ClassName(k) == name) return k;
  }
  return nullptr;
}

bool TypeVisible(MonoClass* k) {
  for (MonoClass* c = k; c != nullptr; c = mono_class_get_nesting_type(c)) {
    uint32_t v = mono_class_get_flags(c) & MONO_TYPE_ATTR_VISIBILITY_MASK;
    if (v != MONO_TYPE_ATTR_PUBLIC && v != MONO_TYPE_ATTR_NESTED_PUBLIC) return false;
  }
  return true;
}

struct ListedMember {
  int line;
  std::string type;
  std::string member;  // empty: the type itself
};

std::vector<ListedMember> ReadMemberList(const std::string& path) {
  std::ifstream in(path);
  std::vector<ListedMember> out;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) continue;
    text = text.substr(start);
    size_t sep = text.find("::");
    if (sep == std::string::npos) {
      out.push_back({line, text, ""});
    } else {
      out.push_back({line, text.substr(0, sep), text.substr(sep + 2)});
    }
  }
  return out;
}

TEST(ScriptApiMembers, EveryListedMemberIsInShellApi) {
  auto domain = ApiDomain();
  MonoImage* image = ApiImage(*domain);
  std::vector<ListedMember> listed = ReadMemberList(HOTSHELL_TEST_MEMBER_LIST);
  ASSERT_GT(listed.size(), 100u) << "member list not read: " << HOTSHELL_TEST_MEMBER_LIST;
  std::set<std::string> seen;
  for (const ListedMember& m : listed) {
    std::string key = m.member.empty() ? m.type : m.type + "::" + m.member;
    EXPECT_TRUE(seen.insert(key).second) << "line " << m.line << ": " << key << " listed twice";
    MonoClass* k = FindClass(image, m.type);
    if (k == nullptr || !TypeVisible(k)) {
      ADD_FAILURE() << "line " << m.line << ": ShellApi.dll has no public type " << m.type;
      continue;
    }
    if (!m.member.empty()) {
      EXPECT_TRUE(HasVisibleMember(k, m.member)) << "line " << m.line << ": ShellApi.dll has no public " << key;
    }
  }
}

// The names under which the runtime looks an extern up: "Class::Method(sig)" and "Class::Method".
struct ExternNames {
  std::string plain;
  std::string with_signature;
};

std::vector<ExternNames> InternalCallExterns(MonoImage* image) {
  std::vector<ExternNames> out;
  for (MonoClass* k : AllClasses(image)) {
    void* iter = nullptr;
    while (MonoMethod* m = mono_class_get_methods(k, &iter)) {
      uint32_t iflags = 0;
      mono_method_get_flags(m, &iflags);
      if ((iflags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) == 0) continue;
      std::string plain = ClassName(k) + "::" + mono_method_get_name(m);
      char* sig = mono_signature_get_desc(mono_method_signature(m), /*include_namespace=*/0);
      out.push_back({plain, plain + "(" + sig + ")"});
      mono_free(sig);
    }
  }
  return out;
}

TEST(ScriptApiBindings, EveryExternHasABindingAndEveryBindingAnExtern) {
  auto domain = ApiDomain();
  RegisterGeneratedCallBindings();
  std::vector<std::string> names = runtime::RegisteredInternalCallNames();
  std::set<std::string> registered(names.begin(), names.end());
  std::vector<ExternNames> externs = InternalCallExterns(ApiImage(*domain));
  ASSERT_GT(externs.size(), 50u);
  std::set<std::string> served;
  for (const ExternNames& e : externs) {
    bool by_signature = registered.count(e.with_signature) != 0;
    bool by_name = registered.count(e.plain) != 0;
    EXPECT_TRUE(by_signature || by_name) << "extern without a native binding: " << e.with_signature;
    served.insert(by_signature ? e.with_signature : e.plain);
  }
  for (const std::string& name : registered) {
    EXPECT_TRUE(served.count(name) != 0) << "native binding without an extern in ShellApi.dll: " << name;
  }
}

// The message classes: every class of ShellApi.dll derived from ProtoMessage.
std::vector<MonoClass*> MessageClasses(MonoImage* image) {
  MonoClass* base = mono_class_from_name(image, "", "ProtoMessage");
  std::vector<MonoClass*> out;
  for (MonoClass* k : AllClasses(image)) {
    if (k != base && mono_class_is_subclass_of(k, base, 0)) out.push_back(k);
  }
  return out;
}

MonoObject* Invoke(runtime::ScriptDomain& domain, MonoClass* k, const char* method, int params, MonoObject* self,
                   void** args) {
  MonoMethod* m = mono_class_get_method_from_name(k, method, params);
  if (m == nullptr) throw std::runtime_error(std::string("no method ") + method);
  return domain.Invoke(runtime::ScriptMethod(m), self, args);
}

// A distinct value per field, so that a property bound to another number shows.
std::string TextFor(const FieldDescriptor& f) { return "v" + std::to_string(f.number()) + "\xC3\xA9"; }
int32_t NumberFor(const FieldDescriptor& f) { return 1000 + f.number(); }

// Sets every schema field of a new script object of class k through its property and returns
// the object. Fails the test for a schema field without a property.
MonoObject* FilledScriptMessage(runtime::ScriptDomain& domain, MonoClass* k, const Descriptor& d) {
  runtime::DomainScope scope(domain.Raw());
  MonoObject* obj = mono_object_new(domain.Raw(), k);
  mono_runtime_object_init(obj);
  for (int i = 0; i < d.field_count(); ++i) {
    const FieldDescriptor& f = *d.field(i);
    MonoProperty* p = mono_class_get_property_from_name(k, f.name().c_str());
    if (p == nullptr) {
      ADD_FAILURE() << d.name() << "." << f.name() << " has no property in ShellApi.dll";
      continue;
    }
    MonoObject* exc = nullptr;
    if (f.is_repeated()) {
      // A list of nested messages: one element with its fields filled.
      MonoObject* list = mono_property_get_value(p, obj, nullptr, &exc);
      MonoClass* element = mono_class_from_name(mono_class_get_image(k), "", f.message_type()->name().c_str());
      if (element == nullptr) {
        ADD_FAILURE() << "no message class " << f.message_type()->name();
        continue;
      }
      void* args[1] = {FilledScriptMessage(domain, element, *f.message_type())};
      Invoke(domain, mono_object_get_class(list), "Add", 1, list, args);
      continue;
    }
    int32_t number = NumberFor(f);
    void* args[1] = {f.cpp_type() == FieldDescriptor::CPPTYPE_STRING ? static_cast<void*>(runtime::NewString(TextFor(f)))
                                                                      : static_cast<void*>(&number)};
    mono_property_set_value(p, obj, args, &exc);
    EXPECT_EQ(exc, nullptr) << "setting " << d.name() << "." << f.name();
  }
  return obj;
}

// Checks that the decoded native message holds the values FilledScriptMessage set.
void ExpectFilled(const google::protobuf::Message& m) {
  const Descriptor& d = *m.GetDescriptor();
  const auto* r = m.GetReflection();
  for (int i = 0; i < d.field_count(); ++i) {
    const FieldDescriptor& f = *d.field(i);
    SCOPED_TRACE(d.name() + "." + f.name());
    if (f.is_repeated()) {
      ASSERT_EQ(r->FieldSize(m, &f), 1);
      ExpectFilled(r->GetRepeatedMessage(m, &f, 0));
    } else if (f.cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
      EXPECT_EQ(r->GetString(m, &f), TextFor(f));
    } else if (f.cpp_type() == FieldDescriptor::CPPTYPE_INT32) {
      EXPECT_EQ(r->GetInt32(m, &f), NumberFor(f));
    } else if (f.cpp_type() == FieldDescriptor::CPPTYPE_UINT32) {
      EXPECT_EQ(r->GetUInt32(m, &f), static_cast<uint32_t>(NumberFor(f)));
    } else {
      ADD_FAILURE() << "field type the check does not know";
    }
  }
}

TEST(ScriptApiMessages, MessageClassesCarryTheSchemaFieldsUnderItsNumbers) {
  auto domain = ApiDomain();
  RegisterGeneratedCallBindings();
  MonoImage* image = ApiImage(*domain);
  MonoClass* serializer = mono_class_from_name(image, "", "ProtobufSerilizer");
  ASSERT_NE(serializer, nullptr);
  const auto* pool = google::protobuf::DescriptorPool::generated_pool();
  google::protobuf::DynamicMessageFactory factory(pool);
  std::vector<MonoClass*> classes = MessageClasses(image);
  ASSERT_EQ(classes.size(), 5u);
  for (MonoClass* k : classes) {
    std::string name = mono_class_get_name(k);
    SCOPED_TRACE(name);
    const Descriptor* d = pool->FindMessageTypeByName("hotshell." + name);
    ASSERT_NE(d, nullptr) << "message class without a schema message";
    // Script side to wire: set through the properties, encode, decode by the schema.
    MonoObject* obj = FilledScriptMessage(*domain, k, *d);
    void* args[1] = {obj};
    auto* bytes = reinterpret_cast<MonoArray*>(Invoke(*domain, serializer, "Serialize", 1, nullptr, args));
    ASSERT_NE(bytes, nullptr);
    std::unique_ptr<google::protobuf::Message> decoded(factory.GetPrototype(d)->New());
    std::vector<uint8_t> wire = runtime::ToBytes(bytes);
    ASSERT_TRUE(decoded->ParseFromArray(wire.data(), static_cast<int>(wire.size())));
    ExpectFilled(*decoded);
    EXPECT_TRUE(decoded->GetReflection()->GetUnknownFields(*decoded).empty()) << "fields outside the schema";
    // Wire to script side: decode the same bytes into the class and encode them again.
    MonoObject* type = reinterpret_cast<MonoObject*>(mono_type_get_object(domain->Raw(), mono_class_get_type(k)));
    void* de_args[2] = {bytes, type};
    MonoObject* back = Invoke(*domain, serializer, "DeSerialize", 2, nullptr, de_args);
    ASSERT_NE(back, nullptr);
    for (int i = 0; i < d->field_count(); ++i) {
      const FieldDescriptor& f = *d->field(i);
      if (f.is_repeated()) continue;
      MonoObject* exc = nullptr;
      MonoProperty* p = mono_class_get_property_from_name(k, f.name().c_str());
      MonoObject* value = mono_property_get_value(p, back, nullptr, &exc);
      ASSERT_EQ(exc, nullptr) << "reading " << f.name();
      if (f.cpp_type() == FieldDescriptor::CPPTYPE_STRING) {
        EXPECT_EQ(runtime::ToUtf8(reinterpret_cast<MonoString*>(value)), TextFor(f)) << "reading " << f.name();
      } else {
        EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(value)), NumberFor(f)) << "reading " << f.name();
      }
    }
  }
}

}  // namespace
}  // namespace hotshell
