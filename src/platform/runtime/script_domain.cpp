/*
 * Creates a script domain, loads assemblies into it, finds and calls what they contain, and
 * unloads it. LoadAssembly fills types_ through AddTypes; FindType reads it, and New and Invoke
 * build on the result with the domain made current for the call. The registration tables decide
 * which delegates, adapters and redirections the domain accepts. Two lists shared by all domains
 * steer the unload: the destructor leaves the live list and unloads at once, or, while script code
 * is on the stack, parks the runtime domain until ReleaseRetired runs with an empty stack.
 */
#include "platform/runtime/script_domain.h"

#include "platform/runtime/script_object_table.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/tokentype.h>

#include "platform/runtime/main_thread_stack.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/method_thunk.h"
#include "platform/runtime/script_runtime.h"
#include "platform/runtime/stack_text_internal.h"

namespace hotshell::runtime {
namespace {

// Live domains by runtime domain (main thread only), and domains whose unload waits for their
// code to leave the stack.
std::unordered_map<MonoDomain*, ScriptDomain*>& LiveDomains() {
  // Allocated once and never deleted, so a ScriptDomain destroyed during static destruction can
  // still use it.
  static auto* map = new std::unordered_map<MonoDomain*, ScriptDomain*>();
  return *map;
}
std::vector<MonoDomain*>& RetiredDomains() {
  static auto* list = new std::vector<MonoDomain*>();
  return *list;
}

// Call this only with no script code on the stack and after the domain has left LiveDomains;
// otherwise the last step could make the domain just unloaded current again.
void UnloadNow(MonoDomain* domain) {
  MonoDomain* root = ScriptRuntime::Require().RootDomain();
  // A thread must not stay in a domain that is being unloaded, so the root domain takes its place
  // first.
  if (CurrentDomain() == domain) SetCurrentDomain(root);
  // A watchdog that is naming the frames of a call into this domain finishes first.
  MainThreadStack::WaitForReaders();
  mono_domain_unload(domain);
  // Leave the thread in a live script domain when there is one, so that calls into it need no
  // switch.
  if (CurrentDomain() == root && !LiveDomains().empty()) SetCurrentDomain(LiveDomains().begin()->first);
}

bool NameMatches(const std::string& full, std::string_view pattern) {
  if (full == pattern) return true;
  // A generic definition ("X`1" or "X") matches every instantiation ("X<A>").
  if (pattern.find('<') != std::string_view::npos) return false;
  if (size_t tick = pattern.find('`'); tick != std::string_view::npos) pattern = pattern.substr(0, tick);
  // The character after the prefix must be '<'. Pattern "X`1" is cut to "X" and matches "X<A>" but
  // not "XY<A>". The arity is dropped with the tick, so "X<A,B>" matches too.
  return full.size() > pattern.size() && full.compare(0, pattern.size(), pattern) == 0 && full[pattern.size()] == '<';
}

// The runtime lists only the interfaces a class declares itself, so this climbs the parents and
// also recurses into each interface's own interfaces. If C derives from B, B implements IX and IX
// extends IY, then C is found for IY. The name of klass itself is not compared.
bool ImplementsInterface(MonoClass* klass, std::string_view pattern) {
  for (MonoClass* k = klass; k != nullptr; k = mono_class_get_parent(k)) {
    void* iter = nullptr;
    while (MonoClass* i = mono_class_get_interfaces(k, &iter)) {
      if (NameMatches(ScriptType(i).FullName(), pattern) || ImplementsInterface(i, pattern)) return true;
    }
  }
  return false;
}

// Unlike ImplementsInterface, this starts with klass itself, so a class counts as derived from its
// own name.
bool DerivesFrom(MonoClass* klass, std::string_view pattern) {
  for (MonoClass* k = klass; k != nullptr; k = mono_class_get_parent(k)) {
    if (NameMatches(ScriptType(k).FullName(), pattern)) return true;
  }
  return false;
}

// Shared by all domains, so the same file loaded into two of them still gets two names, such as
// "Game.dll#1" and "Game.dll#2".
std::atomic<int> g_image_counter{0};

// Why the runtime made no object of klass (its layout or a type it needs failed to load): the
// same creation through the framework raises the managed exception that names the cause.
std::string WhyNoInstance(MonoDomain* domain, MonoClass* klass) {
  MonoClass* activator = mono_class_from_name(mono_get_corlib(), "System", "Activator");
  MonoMethod* create = nullptr;
  void* iter = nullptr;
  while (activator != nullptr && create == nullptr) {
    MonoMethod* m = mono_class_get_methods(activator, &iter);
    if (m == nullptr) break;
    MonoMethodSignature* sig = mono_method_signature(m);
    void* params = nullptr;
    // CreateInstance is overloaded, so the name and the parameter count are not enough: the one
    // parameter must be a System.Type.
    if (std::string_view(mono_method_get_name(m)) == "CreateInstance" && mono_signature_get_param_count(sig) == 1) {
      char* name = mono_type_get_name(mono_signature_get_params(sig, &params));
      if (name != nullptr && std::string_view(name) == "System.Type") create = m;
      mono_free(name);
    }
  }
  if (create == nullptr) return "the runtime gives no reason";
  void* args[] = {mono_type_get_object(domain, mono_class_get_type(klass))};
  MonoObject* exc = nullptr;
  ScriptCallScope call;
  // The object this might return is ignored; only the exception matters. If the creation succeeds
  // here, there is no reason to report.
  mono_runtime_invoke(create, nullptr, args, &exc);
  if (exc == nullptr) return "the runtime gives no reason";
  std::string text;
  // This text goes into an error that is already being built, so when TextOf throws, the class
  // name of the exception has to do.
  try {
    text = TextOf(exc);
  } catch (...) {
    return TypeOf(exc).FullName();
  }
  // The exception's class and message (and inner ones), without the stack of the probe.
  if (size_t stack = text.find("\n  at "); stack != std::string::npos) text.resize(stack);
  return text;
}

}  // namespace

// what() returns the full text; the kind and the message are kept apart so that callers need not
// parse it.
ScriptException::ScriptException(std::string full_text, std::string kind, std::string message,
                                 std::shared_ptr<const ScriptObject> exception_object)
    : std::runtime_error(std::move(full_text)),
      kind_(std::move(kind)),
      message_(std::move(message)),
      object_(std::move(exception_object)) {}

// Collects everything about the exception before throwing. Reading the message and the text runs
// managed code that can fail itself; such a second failure is swallowed so that the first
// exception is the one reported.
void ThrowScriptException(MonoObject* exception) {
  auto held = std::make_shared<const ScriptObject>(exception);
  std::string kind = TypeOf(exception).FullName();
  std::string message;
  std::string text;
  MonoMethod* get_message = ScriptType(mono_object_get_class(exception)).FindMethod("get_Message", 0).Raw();
  if (get_message) {
    MonoObject* exc = nullptr;
    // Picks the override of the exception's own class, since a script exception may compute its
    // message.
    MonoMethod* m = mono_object_get_virtual_method(exception, get_message);
    auto* s = reinterpret_cast<MonoString*>(mono_runtime_invoke(m, exception, nullptr, &exc));
    // If the getter threw, s is not used and the message stays empty.
    if (!exc) message = ToUtf8(s);
  }
  try {
    text = TextOf(exception);
  } catch (...) {
    // Gives for example "System.Exception: boom" when the full text cannot be made.
    text = kind + ": " + message;
  }
  throw ScriptException(std::move(text), std::move(kind), std::move(message), std::move(held));
}

// The runtime's setting and the copy must change together: CallEntry asserts that they agree and
// decides from the copy whether to switch. A direct mono_domain_set elsewhere would break that.
void SetCurrentDomain(MonoDomain* domain) {
  mono_domain_set(domain, false);
  internal::g_current_domain = domain;
}

std::shared_ptr<ScriptDomain> ScriptDomain::Create(std::string_view friendly_name) {
  HOTSHELL_ASSERT_RUNTIME_THREAD();
  ScriptRuntime::Require();
  // Domains parked by earlier destructors are unloaded here if no script code is running, so
  // replacing modules again and again does not pile them up.
  ReleaseRetired();
  return std::shared_ptr<ScriptDomain>(new ScriptDomain(friendly_name));
}

ScriptDomain::ScriptDomain(std::string_view friendly_name) : name_(friendly_name) {
  std::string name(friendly_name);
  domain_ = mono_domain_create_appdomain(name.data(), nullptr);
  // Thrown before anything is registered. The destructor does not run for a constructor that
  // throws, so there must be nothing to undo at this point.
  if (domain_ == nullptr) throw ScriptError(ScriptErrorKind::kGeneric, "could not create script domain " + name);
  // The newest domain becomes the thread's current one and stays so: calls into it need no switch.
  SetCurrentDomain(domain_);
  LiveDomains()[domain_] = this;
}

ScriptDomain::~ScriptDomain() {
  // Leaves the live list first, so Current() cannot return an object in destruction and UnloadNow
  // cannot choose this domain as the one to stay in.
  LiveDomains().erase(domain_);
  // Drop everything that may hold script objects or code of this domain before it goes.
  adapters_.clear();
  convertors_.clear();
  delegate_types_.clear();
  redirections_.clear();
  types_.clear();
  // Its handle goes before the domain does; holders that outlive the domain see an empty table.
  if (object_table_) object_table_->Close();
  // The last reference may be dropped inside a callback that this domain's code is running.
  // Unloading then would pull the code from under the frames still to return, so only the raw
  // domain is kept for later.
  if (ScriptCallScope::Depth() > 0) {
    RetiredDomains().push_back(domain_);
    return;
  }
  UnloadNow(domain_);
}

const std::shared_ptr<ScriptObjectTable>& ScriptDomain::ObjectTable() {
  if (!object_table_) object_table_ = std::make_shared<ScriptObjectTable>(domain_);
  return object_table_;
}

// Gives null when the current domain is not a live script domain, for example the root domain.
ScriptDomain* ScriptDomain::Current() {
  auto it = LiveDomains().find(CurrentDomain());
  return it == LiveDomains().end() ? nullptr : it->second;
}

void ScriptDomain::ReleaseRetired() {
  if (ScriptCallScope::Depth() > 0) return;
  std::vector<MonoDomain*> retired;
  // The loop works on a private list: a domain retired during one of the unloads goes into the
  // emptied shared list and waits for the next call.
  retired.swap(RetiredDomains());
  for (MonoDomain* d : retired) UnloadNow(d);
}

// Domains parked for a later unload are not counted.
int ScriptDomain::LiveCount() { return static_cast<int>(LiveDomains().size()); }

MonoAssembly* ScriptDomain::LoadAssembly(std::span<const uint8_t> image, std::string_view name, AssemblyRole role,
                                         std::span<const uint8_t> symbols) {
  HOTSHELL_ASSERT_RUNTIME_THREAD();
  if (image.empty()) throw ScriptError(ScriptErrorKind::kBadImage, "empty assembly image: " + std::string(name));
  DomainScope scope(domain_);
  // The runtime caches images by name: a unique name per load makes new bytes count.
  std::string unique = std::string(name) + "#" + std::to_string(++g_image_counter);
  MonoImageOpenStatus status = MONO_IMAGE_OK;
  // need_copy makes the runtime take its own copy of the bytes. That is why the caller's span need
  // not outlive the call and why casting away const does no harm.
  MonoImage* img = mono_image_open_from_data_with_name(
      reinterpret_cast<char*>(const_cast<uint8_t*>(image.data())), static_cast<uint32_t>(image.size()),
      /*need_copy=*/1, &status, /*refonly=*/0, unique.c_str());
  if (img == nullptr || status != MONO_IMAGE_OK) {
    throw ScriptError(ScriptErrorKind::kBadImage,
                      "not a valid assembly image: " + std::string(name) + " (" + mono_image_strerror(status) + ")");
  }
  // Symbols count only between opening the image and loading the assembly (later they are
  // silently ignored). The runtime reads them into a copy of its own, which goes with the image
  // when the domain that loaded it unloads: the caller's bytes are free after this call.
  if (!symbols.empty()) {
    mono_debug_open_image_from_memory(img, symbols.data(), static_cast<int>(symbols.size()));
  }
  MonoAssembly* assembly = mono_assembly_load_from_full(img, unique.c_str(), &status, 0);
  // Gives back the reference from opening the image; a loaded assembly keeps its own. It comes
  // before the check so that the failure path releases it as well.
  mono_image_close(img);
  if (assembly == nullptr || status != MONO_IMAGE_OK) {
    throw ScriptError(ScriptErrorKind::kBadImage, "could not load assembly " + std::string(name));
  }
  MonoImage* loaded = mono_assembly_get_image(assembly);
  // Only images of the script role are listed, which is what IsScriptMethod tests. The types of
  // every loaded assembly are indexed, whatever its role.
  if (role == AssemblyRole::kScript) script_images_.push_back(loaded);
  AddTypes(loaded);
  return assembly;
}

MonoAssembly* ScriptDomain::LoadAssemblyFile(const std::string& path, AssemblyRole role) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError(ScriptErrorKind::kBadImage, "cannot read assembly file " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole path is the
  // name. "a/b/ShellApi.dll" gives "ShellApi.dll".
  std::string file = path.substr(path.find_last_of('/') + 1);
  return LoadAssembly(bytes, file, role);
}

void ScriptDomain::AddTypes(MonoImage* image) {
  int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
  for (int i = 2; i <= rows; ++i) {  // row 1 is the <Module> pseudo type
    MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | i);
    // A type the runtime cannot load is left out of the index. emplace keeps an existing entry, so
    // the first assembly to bring a name wins over later ones.
    if (klass != nullptr) types_.emplace(ScriptType(klass).FullName(), ScriptType(klass));
  }
}

// Loaded assemblies take precedence, then the core library is tried with the name split at its
// last dot: "System.String" becomes "System" and "String". The result is an empty type when
// neither has it.
ScriptType ScriptDomain::FindType(std::string_view full_name) const {
  if (auto it = types_.find(full_name); it != types_.end()) return it->second;
  size_t dot = full_name.find_last_of('.');
  std::string ns = dot == std::string_view::npos ? "" : std::string(full_name.substr(0, dot));
  std::string name(dot == std::string_view::npos ? full_name : full_name.substr(dot + 1));
  return ScriptType(mono_class_from_name(mono_get_corlib(), ns.c_str(), name.c_str()));
}

ScriptType ScriptDomain::ObjectType() const { return ScriptType(mono_get_object_class()); }

bool ScriptDomain::IsScriptMethod(ScriptMethod method) const {
  if (!method) return false;
  // The class that declares the method counts, so a method that a script class merely inherits
  // from the API assembly is not a script method.
  MonoImage* image = mono_class_get_image(method.DeclaringClass());
  for (MonoImage* s : script_images_) {
    if (s == image) return true;
  }
  return false;
}

ScriptMethod ScriptDomain::FindScriptMethod(ScriptType type, std::string_view name, int param_count) {
  if (!type) return {};
  std::string key(name);
  key += '/';
  key += std::to_string(param_count);
  // The null put in here is also the remembered answer for a method that does not exist or is not
  // script code, so a repeated miss costs one lookup. The key for Update without parameters ends
  // in "Update/0".
  auto [it, inserted] = script_methods_.try_emplace({type.Raw(), std::move(key)}, nullptr);
  if (inserted) {
    ScriptMethod method = type.FindMethod(name, param_count);
    if (IsScriptMethod(method)) it->second = method.Raw();
  }
  return ScriptMethod(it->second);
}

ScriptObject ScriptDomain::New(std::string_view full_name) {
  HOTSHELL_ASSERT_RUNTIME_THREAD();
  ScriptType type = FindType(full_name);
  if (!type) throw ScriptError(ScriptErrorKind::kMissingMember, "no loaded class named " + std::string(full_name));
  if (type.IsAbstract() || type.IsInterface()) {
    throw ScriptError(ScriptErrorKind::kInvalidOperation,
                      "cannot create an instance of abstract class or interface " + std::string(full_name));
  }
  DomainScope scope(domain_);
  // This only allocates zeroed memory; no constructor has run yet.
  MonoObject* raw = mono_object_new(domain_, type.Raw());
  if (raw == nullptr) {
    throw ScriptError(ScriptErrorKind::kGeneric,
                      "could not create " + std::string(full_name) + ": " + WhyNoInstance(domain_, type.Raw()));
  }
  ScriptObject obj(raw);
  // A value type is complete as allocated, since all zeros is its default value.
  if (!type.IsValueType()) {
    MonoMethod* ctor = nullptr;
    void* iter = nullptr;
    // Only the class's own methods are listed, so a base class constructor is never taken by
    // mistake. The static constructor is named ".cctor" and does not match.
    while (MonoMethod* m = mono_class_get_methods(type.Raw(), &iter)) {
      if (std::string_view(mono_method_get_name(m)) == ".ctor" &&
          mono_signature_get_param_count(mono_method_signature(m)) == 0) {
        ctor = m;
        break;
      }
    }
    if (ctor == nullptr) {
      throw ScriptError(ScriptErrorKind::kMissingMember, std::string(full_name) + " has no parameterless constructor");
    }
    MonoObject* exc = nullptr;
    ScriptCallScope call;
    mono_runtime_invoke(ctor, raw, nullptr, &exc);
    if (exc) ThrowScriptException(exc);
  }
  return obj;
}

std::shared_ptr<ShellSideObject> ScriptDomain::AdaptObject(ScriptObject obj) {
  // The type is read before obj is moved into the adapter.
  ScriptType type = TypeOf(obj.Get());
  ShellTypeAdapter* adapter = FindAdapter(type);
  if (adapter == nullptr) {
    throw ScriptError(ScriptErrorKind::kInvalidCast, "no shell adapter serves script class " + type.FullName());
  }
  return adapter->CreateShellObject(shared_from_this(), std::move(obj));
}

void ScriptDomain::RegisterAdapter(std::shared_ptr<ShellTypeAdapter> adapter) { adapters_.push_back(std::move(adapter)); }

// Adapters are tried in the order they were registered and the first match wins, so register a
// specific one before a general one. An earlier adapter that matches by interface beats a later
// one that matches by base class. An empty base name means that only the interfaces count.
ShellTypeAdapter* ScriptDomain::FindAdapter(ScriptType type) const {
  if (!type) return nullptr;
  for (const auto& a : adapters_) {
    std::string base = a->BaseTypeName();
    if (!base.empty() && DerivesFrom(type.Raw(), base)) return a.get();
    for (const std::string& i : a->InterfaceNames()) {
      if (ImplementsInterface(type.Raw(), i)) return a.get();
    }
  }
  return nullptr;
}

void ScriptDomain::ThrowNotOfType(std::string_view name, const char* cxx_type) {
  throw ScriptError(ScriptErrorKind::kInvalidCast,
                    "shell-side object of " + std::string(name) + " is not of the requested shell type " + cxx_type);
}

MonoObject* ScriptDomain::Invoke(ScriptMethod method, MonoObject* self, void** args) {
  HOTSHELL_ASSERT_RUNTIME_THREAD();
  if (!method) throw ScriptError(ScriptErrorKind::kMissingMember, "invoke of a missing method");
  DomainScope scope(domain_);
  MonoMethod* m = method.Raw();
  // The override is found before the value type test, because that test must look at the method
  // that will really run. For Object.ToString on a boxed struct with its own ToString, m becomes
  // the struct's method and self is then unboxed. A null self, as for static methods, skips both
  // steps.
  if (self != nullptr && method.IsVirtual()) m = mono_object_get_virtual_method(self, m);
  // A method declared on a value type takes a pointer to the value, not the boxed object.
  void* target = self != nullptr && mono_class_is_valuetype(mono_method_get_class(m)) ? mono_object_unbox(self) : self;
  MonoObject* exc = nullptr;
  ScriptCallScope call;
  MonoObject* result = mono_runtime_invoke(m, target, args, &exc);
  if (exc) ThrowScriptException(exc);
  return result;
}

std::string ScriptDomain::ToText(MonoObject* obj) {
  DomainScope scope(domain_);
  return TextOf(obj);
}

// An empty result marks an action, the same form MakeDelegateType gives a void delegate.
void ScriptDomain::RegisterMethodDelegate(std::vector<std::string> params) {
  RegisterKind(DelegateKind{std::move(params), ""});
}

void ScriptDomain::RegisterFunctionDelegate(std::vector<std::string> params, std::string result) {
  RegisterKind(DelegateKind{std::move(params), std::move(result)});
}

void ScriptDomain::RegisterKind(DelegateKind kind) {
  // Registering a kind twice keeps one entry, as HasDelegateKind searches the list from the start.
  if (!HasDelegateKind(kind)) kinds_.push_back(std::move(kind));
}

bool ScriptDomain::HasDelegateKind(const DelegateKind& kind) const {
  for (const DelegateKind& k : kinds_) {
    // Names are compared as exact strings and in order, so they must be spelled as the runtime
    // spells full type names.
    if (k == kind) return true;
  }
  return false;
}

void ScriptDomain::RegisterDelegateConvertor(std::string target_type, DelegateConvertor convertor) {
  // A second registration for the same type replaces the first, unlike adapters, where the earlier
  // one wins.
  convertors_[std::move(target_type)] = std::move(convertor);
}

const DelegateConvertor* ScriptDomain::FindConvertor(std::string_view target_type) const {
  auto it = convertors_.find(target_type);
  // The pointer leads into the domain's own table, so do not keep it beyond the domain.
  return it == convertors_.end() ? nullptr : &it->second;
}

std::shared_ptr<const DelegateType> ScriptDomain::FindDelegateType(MonoClass* klass) const {
  auto it = delegate_types_.find(klass);
  return it == delegate_types_.end() ? nullptr : it->second;
}

void ScriptDomain::KeepDelegateType(MonoClass* klass, std::shared_ptr<const DelegateType> type) {
  // The entry holds method pointers and an entry point of this domain, so the destructor clears
  // the table before the unload.
  delegate_types_[klass] = std::move(type);
}

std::any ScriptDomain::RunConvertor(const ScriptDelegate& d) {
  const DelegateConvertor* c = FindConvertor(d.TypeName());
  // A delegate can be accepted for its kind alone, so having a ScriptDelegate does not mean that a
  // convertor exists.
  if (c == nullptr) throw ScriptError(ScriptErrorKind::kMissingMember, "no delegate convertor registered for " + d.TypeName());
  return (*c)(d);
}

void ScriptDomain::RegisterRedirection(std::string method_key, CallRedirection redirection) {
  redirections_[std::move(method_key)] = std::move(redirection);
}

const CallRedirection* ScriptDomain::FindRedirection(std::string_view method_key) const {
  auto it = redirections_.find(method_key);
  return it == redirections_.end() ? nullptr : &it->second;
}

bool ScriptDomain::StartDebugService(uint16_t port) {
  ScriptRuntime* rt = ScriptRuntime::Get();
  // Opens no port: the debugger belongs to the runtime, and this only records whether it already
  // uses the given port. Without a runtime the answer is false.
  debug_service_running_ = rt != nullptr && rt->DebuggerPort() == port;
  return debug_service_running_;
}

// Clears this domain's flag only; the runtime's debugger is not touched.
void ScriptDomain::StopDebugService() { debug_service_running_ = false; }

namespace {
mono_bool CollectFrame(MonoMethod* method, int32_t native_offset, int32_t, mono_bool managed, void* data) {
  // Native frames and frames without a method are passed over; returning 0 goes on to the next
  // frame.
  if (!managed || method == nullptr) return 0;
  internal::AppendStackLine(*static_cast<std::string*>(data), method, native_offset, mono_domain_get());
  return 0;  // keep walking
}
}  // namespace

std::string ScriptDomain::CurrentStackTrace() {
  std::string out;
  mono_stack_walk(&CollectFrame, &out);
  // Drops the last character of the collected lines. The test is needed because the text is empty
  // when no managed frame is on the stack, and pop_back on an empty string is undefined.
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace hotshell::runtime
