// The script runtime layer against the real runtime and a real fixture assembly. The same cases
// run in JIT mode (script_domain_test) and interpreter mode (script_domain_interp_test).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <mono/metadata/mono-gc.h>

#include "platform/runtime/internal_call.h"
#include "platform/runtime/main_thread_stack.h"
#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_delegate.h"
#include "platform/runtime/script_domain.h"
#include "platform/runtime/script_object_table.h"
#include "runtime_test_support.h"

namespace hotshell::runtime {
namespace {

using testing::NewFixtureDomain;

class ScriptDomainTest : public ::testing::Test {
 protected:
  void SetUp() override { domain_ = NewFixtureDomain(); }

  MonoObject* CallStatic(const char* type, const char* method, std::vector<void*> args = {}) {
    ScriptMethod m = domain_->FindType(type).FindMethod(method, static_cast<int>(args.size()));
    EXPECT_TRUE(m) << type << "." << method;
    return domain_->Invoke(m, nullptr, args.empty() ? nullptr : args.data());
  }
  std::string CallStaticText(const char* type, const char* method, std::vector<void*> args = {}) {
    return ToUtf8(reinterpret_cast<MonoString*>(CallStatic(type, method, std::move(args))));
  }

  std::shared_ptr<ScriptDomain> domain_;
};

TEST_F(ScriptDomainTest, LoadsImagesAndRejectsBadOnes) {
  EXPECT_TRUE(domain_->FindType("Fixture.Square"));
  EXPECT_TRUE(domain_->Types().contains("Fixture.Calls"));
  EXPECT_TRUE(domain_->FindType("System.Object"));  // corlib types resolve too
  EXPECT_FALSE(domain_->FindType("Fixture.Nope"));

  const std::vector<std::vector<uint8_t>> bad = {{}, {'M', 'Z', 0, 1, 2, 3}, std::vector<uint8_t>(4096, 0x5a)};
  for (const auto& bytes : bad) {
    try {
      domain_->LoadAssembly(bytes, "bad.dll", AssemblyRole::kScript);
      ADD_FAILURE() << "loaded " << bytes.size() << " bad bytes";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.Kind(), ScriptErrorKind::kBadImage) << e.what();
    }
  }
}

TEST_F(ScriptDomainTest, NewReportsEachFailureKind) {
  struct Case {
    const char* type;
    ScriptErrorKind kind;
  };
  for (const Case& c : {Case{"Fixture.Missing", ScriptErrorKind::kMissingMember},
                        Case{"Fixture.Shape", ScriptErrorKind::kInvalidOperation},
                        Case{"Fixture.NoDefaultCtor", ScriptErrorKind::kMissingMember}}) {
    try {
      domain_->New(c.type);
      ADD_FAILURE() << c.type;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.Kind(), c.kind) << c.type << ": " << e.what();
    }
  }
  try {
    domain_->New("Fixture.ThrowingCtor");
    ADD_FAILURE();
  } catch (const ScriptException& e) {
    EXPECT_EQ(e.KindName(), "System.InvalidOperationException");
    EXPECT_EQ(e.Message(), "ctor failed");
  }
}

TEST_F(ScriptDomainTest, InvokeDispatchesToTheOverride) {
  ScriptObject square = domain_->New("Fixture.Square");
  ScriptType shape = domain_->FindType("Fixture.Shape");
  // Base virtual and abstract methods run the object's override.
  auto text = [&](const char* name) {
    return ToUtf8(reinterpret_cast<MonoString*>(domain_->Invoke(shape.FindMethod(name, 0), square.Get(), nullptr)));
  };
  EXPECT_EQ(text("Describe"), "square:4");
  EXPECT_EQ(text("Kind"), "square");
  EXPECT_EQ(domain_->ToText(square.Get()), "Square(4)");
  // Inherited non-virtual method found through the derived type.
  domain_->Invoke(domain_->FindType("Fixture.Square").FindMethod("Bump", 0), square.Get(), nullptr);
  EXPECT_EQ(GetFieldInteger(square.Get(), "sides"), 5);
  EXPECT_FALSE(domain_->FindType("Fixture.Square").FindMethod("Describe", 1));
}

TEST_F(ScriptDomainTest, ManagedExceptionCarriesFullText) {
  MonoString* msg = NewString("went wrong");
  try {
    CallStatic("Fixture.Calls", "Throw", {msg});
    ADD_FAILURE();
  } catch (const ScriptException& e) {
    std::string text = e.what();
    EXPECT_EQ(e.KindName(), "System.InvalidOperationException");
    EXPECT_EQ(e.Message(), "went wrong");
    EXPECT_NE(text.find("System.InvalidOperationException: went wrong"), std::string::npos) << text;
    EXPECT_NE(text.find("System.FormatException: inner cause"), std::string::npos) << text;
    EXPECT_NE(text.find("Fixture.Calls.Throw"), std::string::npos) << text;
  }
}

TEST_F(ScriptDomainTest, NullDereferenceInScriptIsAScriptException) {
  EXPECT_EQ(CallStaticText("Fixture.Calls", "CatchNullReference"), "caught");
}

TEST_F(ScriptDomainTest, NativeFailuresBecomeCatchableManagedExceptions) {
  struct Case {
    const char* message;
    const char* seen_by_script;
  };
  int guards_before = testing::DestroyedGuards();
  const Case cases[] = {
      {"arg bad", "ArgumentException:arg bad"},
      {"cast bad", "InvalidCastException:cast bad"},
      {"plain bad", "Exception:plain bad"},
      {"int thrown", "Exception:unknown native error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CallStaticText("Fixture.Calls", "CatchNativeFailure", {NewString(c.message)}), c.seen_by_script);
  }
  // C++ destructors inside the failing call ran.
  EXPECT_EQ(testing::DestroyedGuards() - guards_before, static_cast<int>(std::size(cases)));
  int32_t a = 40, b = 2;
  EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(CallStatic("Fixture.Calls", "AddThroughNative", {&a, &b}))), 42);
}

TEST_F(ScriptDomainTest, FieldsAndAttributes) {
  ScriptObject square = domain_->New("Fixture.Square");
  EXPECT_EQ(GetFieldString(square.Get(), "label"), "shape");  // inherited field
  EXPECT_EQ(GetFieldInteger(square.Get(), "big"), 9007199254740993LL);  // exact beyond double
  EXPECT_EQ(GetFieldInteger(square.Get(), "label"), std::nullopt);
  EXPECT_EQ(GetFieldObject(square.Get(), "absent"), nullptr);

  ScriptType type = domain_->FindType("Fixture.Square");
  std::optional<ScriptObject> tag = type.FindCustomAttribute("Fixture.TagAttribute");
  ASSERT_TRUE(tag);
  EXPECT_EQ(GetFieldString(tag->Get(), "name"), "square");
  EXPECT_EQ(GetFieldInteger(tag->Get(), "order"), 4);
  EXPECT_EQ(GetFieldTypeName(tag->Get(), "target"), "Fixture.Shape");
  EXPECT_EQ(GetFieldBool(tag->Get(), "Flag"), true);  // auto-property backing field
  EXPECT_FALSE(domain_->FindType("Fixture.Counter").FindCustomAttribute("Fixture.TagAttribute"));

  // An attribute constructor that throws is a failure of the caller, not of the process.
  try {
    domain_->FindType("Fixture.Haunted").CustomAttributes();
    ADD_FAILURE() << "no failure";
  } catch (const ScriptException& e) {
    EXPECT_EQ(e.KindName(), "System.InvalidOperationException");
    EXPECT_EQ(e.Message(), "attribute failed");
  }
}

// Boxed values: a method declared on the value type (its own ToString) sees the value, an
// inherited one (ValueType, Enum) the box.
TEST_F(ScriptDomainTest, BoxedValuesAreReadThroughTheirValue) {
  struct Case {
    const char* factory;
    const char* text;
  };
  for (const Case& c : {Case{"Int", "42"}, Case{"Bool", "True"}, Case{"Long", "1099511627776"},
                        Case{"Enum", "Green"}, Case{"OwnText", "(3|-4)"}, Case{"NoText", "Fixture.Plain"}}) {
    EXPECT_EQ(domain_->ToText(CallStatic("Fixture.Boxes", c.factory)), c.text) << c.factory;
  }
  // A method of the value type invoked on the box reads the value's own fields.
  ScriptObject point(CallStatic("Fixture.Boxes", "OwnText"));
  MonoObject* sum = domain_->Invoke(TypeOf(point.Get()).FindMethod("Sum", 0), point.Get(), nullptr);
  EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(sum)), -1);
}

TEST_F(ScriptDomainTest, ObjectsSurviveCollectionsThatMoveThem) {
  ScriptObject square = domain_->New("Fixture.Square");
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 20000; ++j) NewString("garbage to fill the nursery");
    ScriptRuntime::Require().CollectGarbage();
  }
  ASSERT_TRUE(square);
  EXPECT_EQ(domain_->ToText(square.Get()), "Square(4)");
}

TEST_F(ScriptDomainTest, ThunksCallAndReturn) {
  ScriptObject counter = domain_->New("Fixture.Counter");
  ScriptType type = domain_->FindType("Fixture.Counter");
  MethodThunk<void()> tick(domain_->Raw(), type.FindMethod("Tick", 0));
  MethodThunk<int32_t()> get(domain_->Raw(), type.FindMethod("Get", 0));
  for (int i = 0; i < 1000; ++i) tick(counter.Get());
  EXPECT_EQ(get(counter.Get()), 1000);
  MethodThunk<void(int32_t)> fail(domain_->Raw(), type.FindMethod("FailAt", 1));
  fail(counter.Get(), 5000);
  EXPECT_THROW(fail(counter.Get(), 1000), ScriptException);
  // Static methods have no thunk of this shape.
  EXPECT_THROW((MethodThunk<void()>(domain_->Raw(), domain_->FindType("Fixture.Calls").FindMethod("Version", 0))),
               ScriptError);
}

TEST_F(ScriptDomainTest, DelegatesNeedARegisteredKind) {
  MonoObject* sink = CallStatic("Fixture.Delegates", "NewSink");
  MonoObject* action = CallStatic("Fixture.Delegates", "StringAction", {sink});
  try {
    ScriptDelegate::FromManaged(domain_, action);
    ADD_FAILURE();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Kind(), ScriptErrorKind::kMissingMember);
    EXPECT_NE(std::string(e.what()).find("Action<System.String>"), std::string::npos) << e.what();
  }
  domain_->RegisterMethodDelegate<std::string>();
  domain_->RegisterFunctionDelegate<bool, std::string>();
  domain_->RegisterMethodDelegate<int64_t, int64_t>();

  auto add = ScriptDelegate::FromManaged(domain_, action).AsFunction<void(const std::string&)>();
  add("a");
  add("b");
  EXPECT_EQ(*static_cast<int32_t*>(mono_object_unbox(CallStatic("Fixture.Delegates", "Count", {sink}))), 2);

  auto starts = ScriptDelegate::FromManaged(domain_, CallStatic("Fixture.Delegates", "StartsWithA")).AsFunction<bool(std::string)>();
  EXPECT_TRUE(starts("abc"));
  EXPECT_FALSE(starts("xyz"));

  ScriptDelegate pair = ScriptDelegate::FromManaged(domain_, CallStatic("Fixture.Delegates", "Pair"));
  pair.Call<void, int64_t, int64_t>((1LL << 40) + 1, -7);
  EXPECT_EQ(GetFieldString(nullptr, "x"), std::nullopt);
  MonoClassField* last = mono_class_get_field_from_name(domain_->FindType("Fixture.Delegates").Raw(), "Last");
  auto read_last = [&] {
    MonoObject* v = mono_field_get_value_object(domain_->Raw(), last, nullptr);
    return ToUtf8(reinterpret_cast<MonoString*>(v));
  };
  EXPECT_EQ(read_last(), "1099511627777/-7");

  // The action without parameters needs no registration.
  ScriptDelegate::FromManaged(domain_, CallStatic("Fixture.Delegates", "Plain")).Call();
  EXPECT_EQ(read_last(), "plain");

  // A call with another shape is an invalid cast; so is a result of another type.
  EXPECT_THROW((pair.Call<void, int32_t>(1)), ScriptError);
  try {
    (void)ScriptDelegate::FromManaged(domain_, CallStatic("Fixture.Delegates", "StartsWithA")).Call<int32_t, std::string>("a");
    ADD_FAILURE();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.Kind(), ScriptErrorKind::kInvalidCast);
  }
  EXPECT_THROW(ScriptDelegate::FromManaged(domain_, CallStatic("Fixture.Delegates", "Unregistered")), ScriptError);
  EXPECT_THROW(ScriptDelegate::FromManaged(domain_, nullptr), ScriptError);
}

// Every shape of call that the shell makes goes through the delegate type's direct entry point:
// numbers of both register kinds mixed, two references, a boolean result, multicast, instance
// methods and closures, and delegates that moved during collections. The same delegate called
// with another shape is still refused.
TEST_F(ScriptDomainTest, DelegatesCallThroughTheirEntryPoints) {
  domain_->RegisterMethodDelegate<float, int32_t>();
  domain_->RegisterMethodDelegate<MonoObject*, MonoObject*>();
  domain_->RegisterFunctionDelegate<bool, MonoObject*>();
  domain_->RegisterMethodDelegate<int32_t>();
  MonoClassField* last = mono_class_get_field_from_name(domain_->FindType("Fixture.Delegates").Raw(), "Last");
  auto read_last = [&] {
    return ToUtf8(reinterpret_cast<MonoString*>(mono_field_get_value_object(domain_->Raw(), last, nullptr)));
  };
  ScriptObject counter = domain_->New("Fixture.Counter");
  MonoObject* some = counter.Get();
  struct Case {
    const char* factory;
    bool takes_counter;
    std::function<void(const ScriptDelegate&)> call;
    const char* expected;
  };
  const Case cases[] = {
      {"Scaled", false, [](const ScriptDelegate& d) { d.Call<void, float, int32_t>(1.25f, -3); }, "2.5/-3"},
      {"SamePair", false, [&](const ScriptDelegate& d) { d.Call<void, MonoObject*, MonoObject*>(some, some); }, "same"},
      // All references and no result: the prepared-argument call takes the entry point too.
      {"SamePair", false, [&](const ScriptDelegate& d) {
         void* args[2] = {some, nullptr};
         EXPECT_EQ(d.InvokeRaw(args), nullptr);
       }, "different"},
      {"Multicast", false, [](const ScriptDelegate& d) { d.Call<void, int32_t>(7); }, "first:7,second:7"},
      {"CounterTick", true, [](const ScriptDelegate& d) { d.Call(); d.Call(); }, "count:2"},
  };
  // Each case with the delegate held by its own pinned handle and by a slot of the domain's table.
  for (const std::shared_ptr<ScriptObjectTable>& table : {std::shared_ptr<ScriptObjectTable>(), domain_->ObjectTable()}) {
    for (const Case& c : cases) {
      std::vector<void*> args;
      if (c.takes_counter) args.push_back(domain_->New("Fixture.Counter").Get());
      ScriptDelegate d = ScriptDelegate::FromManaged(domain_, CallStatic("Fixture.Delegates", c.factory, args), table);
      // Garbage that makes the collector move what it can: the delegate must stay callable.
      for (int j = 0; j < 20000; ++j) NewString("garbage to fill the nursery");
      ScriptRuntime::Require().CollectGarbage();
      c.call(d);
      EXPECT_EQ(read_last(), c.expected) << c.factory << (table ? " in the table" : " pinned");
    }
  }
  EXPECT_EQ(domain_->ObjectTable()->Count(), 0u);  // each delegate gave its slot back

  ScriptDelegate is_null = ScriptDelegate::FromManaged(domain_, CallStatic("Fixture.Delegates", "IsNull"));
  EXPECT_TRUE((is_null.Call<bool, MonoObject*>(nullptr)));
  EXPECT_FALSE((is_null.Call<bool, MonoObject*>(some)));
  EXPECT_THROW((is_null.Call<void, MonoObject*>(some)), ScriptError);

  ScriptDelegate method = ScriptDelegate::FromManaged(domain_, CallStatic("Fixture.Delegates", "Method", {some}));
  auto tick = method.AsFunction<void()>();
  for (int i = 0; i < 3; ++i) tick();
  MonoClassField* count = mono_class_get_field_from_name(domain_->FindType("Fixture.Counter").Raw(), "count");
  int32_t ticks = 0;
  mono_field_get_value(counter.Get(), count, &ticks);
  EXPECT_EQ(ticks, 3);

  // A failure inside comes back with its text, and the delegate can be called again.
  ScriptDelegate throwing = ScriptDelegate::FromManaged(domain_, CallStatic("Fixture.Delegates", "Throwing"));
  for (int i = 0; i < 2; ++i) {
    try {
      throwing.Call();
      ADD_FAILURE();
    } catch (const ScriptException& e) {
      EXPECT_NE(std::string(e.what()).find("from the callback"), std::string::npos) << e.what();
    }
  }
}

// The allocation counter sees exactly what script code allocates, down to one empty object, and
// reading it allocates nothing.
TEST_F(ScriptDomainTest, AllocationCounterSeesEachManagedAllocation) {
  ScriptRuntime& runtime = ScriptRuntime::Require();
  ScriptType type = domain_->FindType("Fixture.Allocations");
  const struct {
    const char* method;
    int64_t bytes;
  } cases[] = {{"Nothing", 0}, {"OneObject", 16}, {"EmptyBytes", 32}};
  for (const auto& c : cases) {
    using Fn = void (*)(MonoException**);
    auto fn = reinterpret_cast<Fn>(mono_method_get_unmanaged_thunk(type.FindMethod(c.method, 0).Raw()));
    CallEntry<void>(domain_->Raw(), fn);  // compiled before it is measured
    int64_t before = runtime.AllocatedBytesForCurrentThread();
    CallEntry<void>(domain_->Raw(), fn);
    EXPECT_EQ(runtime.AllocatedBytesForCurrentThread() - before, c.bytes) << c.method;
  }
  int64_t first = runtime.AllocatedBytesForCurrentThread();
  EXPECT_EQ(runtime.AllocatedBytesForCurrentThread(), first);
}

// A callback of an older domain, called while a newer one is the thread's current domain (a
// module replaced while its download or timer callbacks are pending): the string and byte
// arguments are made in the callback's own domain, so they live exactly as long as the code that
// keeps them.
TEST_F(ScriptDomainTest, DelegateArgumentsBelongToTheDelegatesDomain) {
  domain_->RegisterMethodDelegate<std::string>();
  ScriptObject sink(CallStatic("Fixture.Delegates", "NewSink"));
  ScriptDelegate add = ScriptDelegate::FromManaged(domain_, CallStatic("Fixture.Delegates", "StringAction", {sink.Get()}));
  std::shared_ptr<ScriptDomain> newer = NewFixtureDomain(2);
  ASSERT_EQ(ScriptDomain::Current(), newer.get());

  add.Call<void, std::string>("made for the older domain");
  add.AsFunction<void(const std::string&)>()("and again");

  ScriptMethod get_item = TypeOf(sink.Get()).FindMethod("get_Item", 1);
  for (int32_t i : {0, 1}) {
    void* args[1] = {&i};
    MonoObject* received = domain_->Invoke(get_item, sink.Get(), args);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(mono_object_get_domain(received), domain_->Raw()) << i;
  }
  EXPECT_EQ(ScriptDomain::Current(), newer.get());
}

TEST_F(ScriptDomainTest, DelegateHandedToAnInternalCall) {
  domain_->RegisterMethodDelegate<std::string>();
  CallStatic("Fixture.Calls", "HandOver", {NewString("!")});
  MonoClassField* f = mono_class_get_field_from_name(domain_->FindType("Fixture.Calls").Raw(), "Received");
  EXPECT_EQ(ToUtf8(reinterpret_cast<MonoString*>(mono_field_get_value_object(domain_->Raw(), f, nullptr))),
            "from native:!");
}

TEST_F(ScriptDomainTest, StackTraceNamesScriptFramesInnermostFirst) {
  std::string stack = CallStaticText("Fixture.Calls", "StackThroughNative");
  size_t inner = stack.find("Fixture.Calls:Inner");
  size_t outer = stack.find("Fixture.Calls:StackThroughNative");
  ASSERT_NE(inner, std::string::npos) << stack;
  ASSERT_NE(outer, std::string::npos) << stack;
  EXPECT_LT(inner, outer);
  EXPECT_EQ(stack.find("(wrapper"), std::string::npos) << stack;
  EXPECT_EQ(ScriptDomain::CurrentStackTrace(), "");  // no script code on the stack
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The line of the fixture's source that holds text.
std::string FixtureLine(std::string_view text) {
  std::ifstream in(HOTSHELL_TEST_FIXTURE_SOURCE);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.find(text) != std::string::npos) return std::to_string(n);
  }
  return "?";
}

// A domain with the fixture of version 1 loaded with its symbols. The runtime reads them into a
// copy of its own: the caller's buffer is scribbled over and freed right after the load.
std::shared_ptr<ScriptDomain> FixtureWithSymbols() {
  testing::EnsureRuntime();
  const std::string dll = std::string(HOTSHELL_TEST_FIXTURE_DIR) + "/v1/RuntimeFixture.dll";
  const std::vector<uint8_t> image = ReadAll(dll);
  auto symbols = std::make_unique<std::vector<uint8_t>>(ReadAll(dll + ".mdb"));
  EXPECT_FALSE(symbols->empty());
  auto domain = ScriptDomain::Create("with symbols");
  domain->LoadAssembly(image, "RuntimeFixture.dll", AssemblyRole::kScript, *symbols);
  std::fill(symbols->begin(), symbols->end(), uint8_t{0xA5});
  return domain;
}

const std::string& InFixtureSource() {
  static const std::string in = std::string(" in ") + HOTSHELL_TEST_FIXTURE_SOURCE + ":";
  return in;
}

// Symbols given with the image put file:line on every script frame, also after the caller's
// copy of them is gone.
TEST(ScriptDomainSymbols, FramesShowFileAndLineOfSymbolsLoadedFromMemory) {
  auto domain = FixtureWithSymbols();

  ScriptMethod through = domain->FindType("Fixture.Calls").FindMethod("StackThroughNative", 0);
  const std::string stack = ToUtf8(reinterpret_cast<MonoString*>(domain->Invoke(through, nullptr, nullptr)));
  const std::string& in = InFixtureSource();
  EXPECT_NE(stack.find("  at Fixture.Calls:Inner ()" + in + FixtureLine("static string Inner()") +
                       "\n  at Fixture.Calls:StackThroughNative ()" + in + FixtureLine("StackThroughNative()")),
            std::string::npos)
      << stack;

  // Without symbols the same frames carry no place.
  auto plain = NewFixtureDomain();
  ScriptMethod bare = plain->FindType("Fixture.Calls").FindMethod("StackThroughNative", 0);
  const std::string bare_stack = ToUtf8(reinterpret_cast<MonoString*>(plain->Invoke(bare, nullptr, nullptr)));
  EXPECT_NE(bare_stack.find("  at Fixture.Calls:Inner ()\n"), std::string::npos) << bare_stack;
  EXPECT_EQ(bare_stack.find(" in "), std::string::npos) << bare_stack;
}

// Another thread reads the stack of the script call running on the main thread, and nothing
// when none runs. Under the interpreter the walk sees no interpreted frames: the text is empty or
// names the call.
TEST(MainThreadStackTest, AnotherThreadReadsTheRunningScriptCall) {
  auto domain = FixtureWithSymbols();
  EXPECT_EQ(MainThreadStack::Capture(std::chrono::milliseconds(100)), "");  // no script call runs

  testing::ArmRelease(std::chrono::seconds(20));
  std::string captured;
  std::thread watcher([&] {
    // Until the call spins (its loop has asked once), bounded in time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (testing::ReleasedCalls() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    captured = MainThreadStack::Capture(std::chrono::seconds(5));
    testing::Release();
  });
  ScriptMethod spin = domain->FindType("Fixture.Calls").FindMethod("SpinUntilReleased", 0);
  domain->Invoke(spin, nullptr, nullptr);
  watcher.join();

  EXPECT_EQ(captured.find("(wrapper"), std::string::npos) << captured;
  if (testing::TestRuntimeOptions().mode == ExecutionMode::kJit) {
    // The call's own frame, with its place, is the first script frame.
    const std::string own = "  at Fixture.Calls:SpinUntilReleased ()" + InFixtureSource() + FixtureLine("// spins");
    EXPECT_NE(captured.find(own), std::string::npos) << captured;
    EXPECT_EQ(captured.find(own), captured.find("  at Fixture.Calls:")) << captured;
  } else {
    EXPECT_TRUE(captured.empty() || captured.find("Fixture.Calls:SpinUntilReleased ()") != std::string::npos) << captured;
  }
  EXPECT_EQ(MainThreadStack::Capture(std::chrono::milliseconds(100)), "");  // the call has returned
}

struct ShapeSide : ShellSideObject {
  ScriptObject instance;
  std::shared_ptr<ScriptDomain> domain;
  MonoObject* Instance() const override { return instance.Get(); }
};
struct ComparerSide : ShellSideObject {
  ScriptObject instance;
  MonoObject* Instance() const override { return instance.Get(); }
};

template <class Side>
struct TestAdapter : ShellTypeAdapter {
  TestAdapter(std::string base, std::vector<std::string> interfaces) : base(std::move(base)), interfaces(std::move(interfaces)) {}
  std::string BaseTypeName() const override { return base; }
  std::vector<std::string> InterfaceNames() const override { return interfaces; }
  const std::type_info& AdaptorType() const override { return typeid(Side); }
  std::shared_ptr<ShellSideObject> CreateShellObject(std::shared_ptr<ScriptDomain> d, ScriptObject obj) override {
    auto side = std::make_shared<Side>();
    side->instance = std::move(obj);
    if constexpr (requires { side->domain; }) side->domain = std::move(d);
    return side;
  }
  std::string base;
  std::vector<std::string> interfaces;
};

TEST_F(ScriptDomainTest, AdaptersServeDerivedClassesAndInterfaces) {
  domain_->RegisterAdapter(std::make_shared<TestAdapter<ShapeSide>>("Fixture.Shape", std::vector<std::string>{}));
  domain_->RegisterAdapter(std::make_shared<TestAdapter<ComparerSide>>(
      "", std::vector<std::string>{"System.Collections.Generic.IComparer`1"}));

  std::shared_ptr<ShapeSide> square = domain_->Instantiate<ShapeSide>("Fixture.Square");
  ASSERT_TRUE(square);
  EXPECT_EQ(domain_->ToText(square->Instance()), "Square(4)");
  EXPECT_EQ(square->domain, domain_);
  EXPECT_TRUE(domain_->Instantiate<ComparerSide>("Fixture.BySides"));

  struct Case {
    const char* type;
    bool as_comparer;
  };
  for (const Case& c : {Case{"Fixture.Square", true}, Case{"Fixture.Counter", false}}) {
    try {
      if (c.as_comparer) {
        domain_->Instantiate<ComparerSide>(c.type);
      } else {
        domain_->Instantiate<ShapeSide>(c.type);
      }
      ADD_FAILURE() << c.type;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.Kind(), ScriptErrorKind::kInvalidCast) << e.what();
    }
  }
  EXPECT_EQ(domain_->Adapt<ShapeSide>(nullptr), nullptr);
}

TEST_F(ScriptDomainTest, ScriptMethodsAreToldFromShellAndCorlibOnes) {
  ScriptMethod object_to_string = domain_->ObjectType().FindMethod("ToString", 0);
  ScriptObject square = domain_->New("Fixture.Square");
  ScriptObject counter = domain_->New("Fixture.Counter");
  EXPECT_TRUE(domain_->IsScriptMethod(ScriptMethod(mono_object_get_virtual_method(square.Get(), object_to_string.Raw()))));
  EXPECT_FALSE(domain_->IsScriptMethod(ScriptMethod(mono_object_get_virtual_method(counter.Get(), object_to_string.Raw()))));
}

TEST(ScriptDomainLifetime, TwentyVersionsInARowStayBounded) {
  testing::EnsureRuntime();
  long rss_before = 0;
  int64_t heap_before = 0;
  for (int i = 0; i < 23; ++i) {
    if (i == 3) {  // after warm-up
      ScriptRuntime::Require().CollectGarbage();
      rss_before = testing::ResidentBytes();
      heap_before = mono_gc_get_used_size();
    }
    int version = 1 + i % 2;
    auto domain = NewFixtureDomain(version);
    ScriptMethod v = domain->FindType("Fixture.Calls").FindMethod("Version", 0);
    EXPECT_EQ(ToUtf8(reinterpret_cast<MonoString*>(domain->Invoke(v, nullptr, nullptr))), version == 1 ? "one" : "two");
    domain->Invoke(domain->FindType("Fixture.Ballast").FindMethod("Fill", 0), nullptr, nullptr);
    EXPECT_EQ(ScriptDomain::LiveCount(), 1);
  }
  EXPECT_EQ(ScriptDomain::LiveCount(), 0);
  ScriptRuntime::Require().CollectGarbage();
  // Twenty retained versions would keep 160 MiB of ballast alive in the managed heap.
  int64_t heap_growth = mono_gc_get_used_size() - heap_before;
  EXPECT_LT(heap_growth, 16 << 20) << "managed heap grew by " << heap_growth << " bytes";
#if !defined(__SANITIZE_ADDRESS__)
  // Under the address sanitizer freed memory sits in its quarantine, so only plain builds check
  // the process size.
  long rss_growth = testing::ResidentBytes() - rss_before;
  EXPECT_LT(rss_growth, 32L << 20) << "RSS grew by " << rss_growth << " bytes";
#else
  (void)rss_before;
#endif
}

// The table alone keeps its objects alive, through collections that move the others and through
// its own growth (past the first array), and reuses the slots given back.
TEST_F(ScriptDomainTest, ObjectTableKeepsItsObjectsThroughCollectionsAndGrowth) {
  ScriptObjectTable& table = *domain_->ObjectTable();
  constexpr uint32_t kCount = 3000;
  std::vector<uint32_t> slots;
  for (uint32_t i = 0; i < kCount; ++i) {
    slots.push_back(table.Add(reinterpret_cast<MonoObject*>(NewString("object " + std::to_string(i)))));
  }
  for (int round = 0; round < 2; ++round) {
    for (int j = 0; j < 20000; ++j) NewString("garbage to fill the nursery");
    ScriptRuntime::Require().CollectGarbage();
  }
  auto text = [&](uint32_t i) { return ToUtf8(reinterpret_cast<MonoString*>(table.Get(slots[i]))); };
  for (uint32_t i = 0; i < kCount; ++i) ASSERT_EQ(text(i), "object " + std::to_string(i));

  for (uint32_t i = 0; i < kCount; i += 2) table.Remove(slots[i]);
  EXPECT_EQ(table.Count(), kCount / 2);
  uint32_t reused = table.Add(reinterpret_cast<MonoObject*>(NewString("again")));
  EXPECT_EQ(reused % 2, 0u);
  EXPECT_LT(reused, kCount);
  ScriptRuntime::Require().CollectGarbage();
  EXPECT_EQ(ToUtf8(reinterpret_cast<MonoString*>(table.Get(reused))), "again");
  for (uint32_t i = 1; i < kCount; i += 2) ASSERT_EQ(text(i), "object " + std::to_string(i));
}

// A holder that outlives the domain finds its table empty, and using it does nothing.
TEST(ScriptDomainLifetime, ObjectTableOfAnUnloadedDomainGoesEmpty) {
  std::shared_ptr<ScriptObjectTable> table;
  uint32_t slot = 0;
  {
    auto domain = NewFixtureDomain();
    table = domain->ObjectTable();
    slot = table->Add(domain->New("Fixture.Counter").Get());
    ASSERT_NE(table->Get(slot), nullptr);
  }
  EXPECT_FALSE(table->Alive());
  EXPECT_EQ(table->Get(slot), nullptr);
  table->Remove(slot);
  table->Add(nullptr);
  auto next = NewFixtureDomain();
  EXPECT_NE(next->ObjectTable(), table);
}

TEST(ScriptDomainLifetime, HandlesOfAnUnloadedDomainGoEmpty) {
  ScriptObject kept;
  {
    auto domain = NewFixtureDomain();
    kept = domain->New("Fixture.Counter");
    ASSERT_TRUE(kept);
  }
  EXPECT_EQ(kept.Get(), nullptr);
}

// Unloading a domain whose code is on the stack would crash: the unload waits until the code
// has returned and the next domain is created.
TEST(ScriptDomainLifetime, DomainReleasedByItsOwnScriptCodeUnloadsLater) {
  testing::DroppableDomain() = NewFixtureDomain();
  ScriptDomain* raw = testing::DroppableDomain().get();
  std::weak_ptr<ScriptDomain> watch = testing::DroppableDomain();
  MonoObject* text = raw->Invoke(raw->FindType("Fixture.Calls").FindMethod("DropAndContinue", 0), nullptr, nullptr);
  EXPECT_EQ(ToUtf8(reinterpret_cast<MonoString*>(text)), "still running");
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(ScriptDomain::LiveCount(), 0);
  auto next = NewFixtureDomain();  // unloads the retired one first
  EXPECT_EQ(ScriptDomain::LiveCount(), 1);
  ScriptMethod v = next->FindType("Fixture.Calls").FindMethod("Version", 0);
  EXPECT_EQ(ToUtf8(reinterpret_cast<MonoString*>(next->Invoke(v, nullptr, nullptr))), "one");
}

TEST(ScriptDomainDebugger, OffByDefaultAndNothingListens) {
  auto domain = NewFixtureDomain();
  EXPECT_FALSE(domain->StartDebugService(56000));
  EXPECT_FALSE(domain->DebugServiceRunning());
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(56000);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_NE(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
}

}  // namespace
}  // namespace hotshell::runtime
