// The delegate table against the real script API: every action and function kind accepts the
// script callback of its shape once registered (so the type names match the API's types), every
// convertor serves its target type and expects that type's own shape, and an unregistered shape is
// refused with an error that names it.
#include <gtest/gtest.h>

#include <mono/metadata/object.h>

#include "bridge_test_support.h"
#include "hotfix/delegate_table.h"
#include "platform/runtime/script_delegate.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

using runtime::ScriptDelegate;
using runtime::ScriptError;
using runtime::ScriptErrorKind;
using testing::CallStatic;
using testing::NewModuleDomain;
using testing::Registrations;

// The script array's elements, as GC-held objects.
std::vector<runtime::ScriptObject> Elements(MonoObject* array) {
  auto* a = reinterpret_cast<MonoArray*>(array);
  std::vector<runtime::ScriptObject> out;
  for (uintptr_t i = 0; i < mono_array_length(a); ++i) out.emplace_back(mono_array_get(a, MonoObject*, i));
  return out;
}

std::vector<const DelegateRow*> KindRows() {
  std::vector<const DelegateRow*> rows;
  for (const DelegateRow& row : DelegateRows()) {
    if (row.registration != DelegateRegistration::kConvertor) rows.push_back(&row);
  }
  return rows;
}

TEST(DelegateTable, EveryKindAcceptsItsScriptCallbackOnlyOnceRegistered) {
  auto bare = NewModuleDomain({"callbacks"}, Registrations::kNone);
  auto full = NewModuleDomain({"callbacks"});
  std::vector<runtime::ScriptObject> bare_callbacks = Elements(CallStatic(*bare, "callbacks.Lambdas", "EveryKind"));
  std::vector<runtime::ScriptObject> callbacks = Elements(CallStatic(*full, "callbacks.Lambdas", "EveryKind"));
  std::vector<const DelegateRow*> rows = KindRows();
  ASSERT_EQ(callbacks.size(), rows.size());

  for (size_t i = 0; i < rows.size(); ++i) {
    const DelegateRow& row = *rows[i];
    SCOPED_TRACE("row " + std::to_string(row.number) + " " + row.Kind().ToString());
    if (!callbacks[i]) {
      // The fixture could not make the callback: that API class is not there yet.
      ADD_FAILURE() << "the script API lacks a type of this row";
      continue;
    }
    ScriptDelegate accepted = ScriptDelegate::FromManaged(full, callbacks[i].Get());
    EXPECT_EQ(accepted.Kind(), row.Kind());
    try {
      ScriptDelegate::FromManaged(bare, bare_callbacks[i].Get());
      ADD_FAILURE() << "accepted without registration";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.Kind(), ScriptErrorKind::kMissingMember);
      EXPECT_NE(std::string(e.what()).find(row.Kind().ToString()), std::string::npos) << e.what();
    }
  }
}

TEST(DelegateTable, EveryConvertorServesItsTargetAndExpectsTheTargetsShape) {
  auto domain = NewModuleDomain({"callbacks"});
  std::vector<runtime::ScriptObject> targets = Elements(CallStatic(*domain, "callbacks.Lambdas", "EveryTarget"));
  ASSERT_EQ(targets.size(), static_cast<size_t>(kConvertorCount));
  for (const ConvertorInfo& c : Convertors()) {
    SCOPED_TRACE(std::string(c.label));
    const runtime::ScriptObject& target = targets[static_cast<int>(c.id) - 1];
    ScriptDelegate d = ScriptDelegate::FromManaged(domain, target.Get());
    EXPECT_EQ(d.TypeName(), c.target_type);
    EXPECT_NE(domain->FindConvertor(d.TypeName()), nullptr);
    // A target callback has the shape of its source kind: the convertor only re-types it.
    EXPECT_EQ(d.Kind(), ConvertorSourceKind(c.id));
  }
}

TEST(DelegateTable, UnregisteredShapeIsRefusedNamingTheKind) {
  auto domain = NewModuleDomain({"callbacks"});
  runtime::ScriptObject callback(CallStatic(*domain, "callbacks.Lambdas", "UnregisteredKind"));
  try {
    ScriptDelegate::FromManaged(domain, callback.Get());
    FAIL() << "accepted an unregistered kind";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Kind(), ScriptErrorKind::kMissingMember);
    EXPECT_NE(std::string(e.what()).find("Action<System.Double>"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace hotshell
