#include "platform/host/jni_host.h"

#include <dlfcn.h>
#include <jni.h>

#include <algorithm>
#include <mutex>

#include "build_config.h"
#include "platform/engine/ui/utf8.h"
#include "platform/host/host_bridge.h"

namespace hotshell::host {

namespace {

std::mutex g_vm_mutex;
JavaVM* g_vm = nullptr;

// The Java VM's library is opened when the first VM starts, so a run that uses no Java host
// never loads it (nor what it pulls in). Its two entry points, looked up by name.
struct JvmLibrary {
  using GetCreated = jint (*)(JavaVM**, jsize, jsize*);
  using Create = jint (*)(JavaVM**, void**, void*);
  GetCreated get_created = nullptr;
  Create create = nullptr;
};

// Called with g_vm_mutex held. Throws HostError when the library or an entry point is missing.
const JvmLibrary& Jvm() {
  static JvmLibrary jvm;
  if (jvm.create != nullptr) return jvm;
  void* lib = dlopen(HOTSHELL_JVM_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
  if (lib == nullptr) throw HostError(std::string("cannot load the Java VM library: ") + dlerror());
  auto get_created = reinterpret_cast<JvmLibrary::GetCreated>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
  auto create = reinterpret_cast<JvmLibrary::Create>(dlsym(lib, "JNI_CreateJavaVM"));
  if (get_created == nullptr || create == nullptr) throw HostError("the Java VM library lacks its JNI entry points");
  jvm.get_created = get_created;
  jvm.create = create;
  return jvm;
}

// ---- text: Java strings are UTF-16; the shell's text is UTF-8 ---------------------------------

// The UTF-8 side goes through the engine's codec (malformed bytes become U+FFFD, one per bad
// byte); only the surrogate pairs of UTF-16 are handled here.
std::u16string Utf8ToUtf16(const std::string& in) {
  std::u16string out;
  out.reserve(in.size());
  for (char32_t cp : engine::DecodeUtf8(in)) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(const jchar* in, jsize n) {
  std::u32string points;
  points.reserve(static_cast<size_t>(n));
  for (jsize i = 0; i < n; ++i) {
    char32_t cp = in[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // unpaired surrogate
    }
    points.push_back(cp);
  }
  return engine::EncodeUtf8(points);
}

std::string FromJava(JNIEnv* env, jstring s) {
  if (s == nullptr) return {};
  const jsize n = env->GetStringLength(s);
  const jchar* chars = env->GetStringChars(s, nullptr);
  if (chars == nullptr) return {};
  std::string out = Utf16ToUtf8(chars, n);
  env->ReleaseStringChars(s, chars);
  return out;
}

// ---- references and errors --------------------------------------------------------------------

// A JNI local reference released when the scope ends.
template <typename T>
class Local {
 public:
  Local(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
  ~Local() { if (ref_ != nullptr) env_->DeleteLocalRef(ref_); }
  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;
  T get() const { return ref_; }
  explicit operator bool() const { return ref_ != nullptr; }

 private:
  JNIEnv* env_;
  T ref_;
};

jstring ToJava(JNIEnv* env, const std::string& s);

// Throws HostError with the text of a pending Java exception (clearing it), if any.
void ThrowIfJavaFailed(JNIEnv* env, const std::string& what) {
  if (!env->ExceptionCheck()) return;
  jthrowable raw = env->ExceptionOccurred();
  env->ExceptionClear();
  Local<jthrowable> error(env, raw);
  std::string text = "unknown Java error";
  Local<jclass> cls(env, env->GetObjectClass(error.get()));
  jmethodID to_string = env->GetMethodID(cls.get(), "toString", "()Ljava/lang/String;");
  if (to_string != nullptr) {
    Local<jstring> s(env, static_cast<jstring>(env->CallObjectMethod(error.get(), to_string)));
    if (!env->ExceptionCheck()) text = FromJava(env, s.get());
  }
  env->ExceptionClear();
  throw HostError(what + ": " + text);
}

jstring ToJava(JNIEnv* env, const std::string& s) {
  std::u16string u = Utf8ToUtf16(s);
  jstring out = env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
  ThrowIfJavaFailed(env, "cannot make a Java string");
  return out;
}

// Detaches a thread that Env() attached when that thread ends (a thread must not exit attached).
struct ThreadAttachment {
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm != nullptr) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment t_attachment;

JNIEnv* Env() {
  JavaVM* vm;
  {
    std::lock_guard lock(g_vm_mutex);
    vm = g_vm;
  }
  if (vm == nullptr) throw HostError("the Java VM is not running");
  JNIEnv* env = nullptr;
  jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
  if (rc == JNI_EDETACHED) {
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
      throw HostError("cannot attach this thread to the Java VM");
    }
    t_attachment.vm = vm;
  } else if (rc != JNI_OK) {
    throw HostError("cannot reach the Java VM from this thread");
  }
  return env;
}

// The native side of HostActivity.sendMessageToShell. Nothing may escape into Java.
void JNICALL NativeSendMessageToShell(JNIEnv* env, jclass, jstring object, jstring method, jstring message) {
  try {
    HostBridge::DeliverToObject(FromJava(env, object), FromJava(env, method), FromJava(env, message));
  } catch (...) {
    // The message is dropped; the Java caller has no use for a C++ failure.
  }
}

// The native side of HostActivity.sendApplicationState (0 pause, 1 focus).
void JNICALL NativeSendApplicationState(JNIEnv*, jclass, jint state, jboolean on) {
  try {
    if (state == 0) {
      HostBridge::DeliverApplicationPause(on != JNI_FALSE);
    } else if (state == 1) {
      HostBridge::DeliverApplicationFocus(on != JNI_FALSE);
    }
  } catch (...) {
    // Dropped, as a message would be.
  }
}

// Finds the class and makes sure its native method is registered (once per class object load).
Local<jclass> FindActivityClass(JNIEnv* env, const std::string& name) {
  Local<jclass> cls(env, env->FindClass(name.c_str()));
  ThrowIfJavaFailed(env, "host activity class " + name + " not found");
  static std::mutex registered_mutex;
  static std::vector<std::string> registered;
  std::lock_guard lock(registered_mutex);
  if (std::find(registered.begin(), registered.end(), name) == registered.end()) {
    static JNINativeMethod methods[] = {
        {const_cast<char*>("sendMessageToShell"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&NativeSendMessageToShell)},
        {const_cast<char*>("sendApplicationState"), const_cast<char*>("(IZ)V"),
         reinterpret_cast<void*>(&NativeSendApplicationState)},
    };
    // One at a time: a host class without one of the native methods can still be called.
    for (JNINativeMethod& method : methods) {
      if (env->RegisterNatives(cls.get(), &method, 1) != JNI_OK) env->ExceptionClear();
    }
    registered.push_back(name);
  }
  return Local<jclass>(env, static_cast<jclass>(env->NewLocalRef(cls.get())));
}

jfieldID InstanceField(JNIEnv* env, jclass cls, const std::string& class_name) {
  // The field is typed as the activity class on Android; accept a plain Object too.
  const std::string own_type = "L" + class_name + ";";
  jfieldID field = env->GetStaticFieldID(cls, "m_instance", own_type.c_str());
  if (field == nullptr) {
    env->ExceptionClear();
    field = env->GetStaticFieldID(cls, "m_instance", "Ljava/lang/Object;");
  }
  ThrowIfJavaFailed(env, "host activity field m_instance not found in " + class_name);
  return field;
}

}  // namespace

std::string JniHost::DefaultClassPath() { return HOTSHELL_HOST_CLASSPATH; }

void JniHost::StartVm(const std::string& classPath) {
  std::lock_guard lock(g_vm_mutex);
  if (g_vm != nullptr) return;
  JavaVM* vm = nullptr;
  jsize count = 0;
  const JvmLibrary& jvm = Jvm();
  if (jvm.get_created(&vm, 1, &count) == JNI_OK && count > 0) {
    g_vm = vm;
    return;
  }
  std::string class_path_option = "-Djava.class.path=" + classPath;
  JavaVMOption options[2];
  options[0].optionString = class_path_option.data();
  // The shell keeps its own handling of interrupt and termination signals.
  options[1].optionString = const_cast<char*>("-Xrs");
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 2;
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  jint rc = jvm.create(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK) throw HostError("cannot start the Java VM (error " + std::to_string(rc) + ")");
  g_vm = vm;
}

bool JniHost::VmRunning() {
  std::lock_guard lock(g_vm_mutex);
  return g_vm != nullptr;
}

JniHost::JniHost(std::string activityClass) : activity_class_(std::move(activityClass)) {}
JniHost::JniHost() : JniHost(build::kHostActivityClass) {}

std::optional<std::string> JniHost::ReceiveFromU3d(const std::string& message) {
  JNIEnv* env = Env();
  Local<jclass> cls = FindActivityClass(env, activity_class_);
  jfieldID field = InstanceField(env, cls.get(), activity_class_);
  Local<jobject> instance(env, env->GetStaticObjectField(cls.get(), field));
  ThrowIfJavaFailed(env, "cannot read m_instance");
  if (!instance) return std::nullopt;
  Local<jclass> instance_class(env, env->GetObjectClass(instance.get()));
  jmethodID receive = env->GetMethodID(instance_class.get(), "receiveFromU3d", "(Ljava/lang/String;)Ljava/lang/String;");
  ThrowIfJavaFailed(env, "host activity method receiveFromU3d not found");
  Local<jstring> argument(env, ToJava(env, message));
  Local<jstring> answer(env, static_cast<jstring>(env->CallObjectMethod(instance.get(), receive, argument.get())));
  ThrowIfJavaFailed(env, "receiveFromU3d failed");
  return FromJava(env, answer.get());
}

namespace {

void CallStatic(JNIEnv* env, jclass cls, const char* name, const char* signature) {
  jmethodID m = env->GetStaticMethodID(cls, name, signature);
  ThrowIfJavaFailed(env, std::string("host activity method ") + name + " not found");
  Local<jobject> result(env, env->CallStaticObjectMethod(cls, m));
  ThrowIfJavaFailed(env, name);
}

Local<jobject> RunningInstance(JNIEnv* env, jclass cls, const std::string& class_name) {
  Local<jobject> instance(env, env->GetStaticObjectField(cls, InstanceField(env, cls, class_name)));
  ThrowIfJavaFailed(env, "cannot read m_instance");
  if (!instance) throw HostError("no running host activity");
  return Local<jobject>(env, env->NewLocalRef(instance.get()));
}

// Calls the running activity's instance method `name(String, String)`, which returns nothing.
void CallActivityWithTwoStrings(const std::string& activityClass, const char* name, const std::string& first,
                                const std::string& second) {
  JNIEnv* env = Env();
  Local<jclass> cls = FindActivityClass(env, activityClass);
  Local<jobject> instance = RunningInstance(env, cls.get(), activityClass);
  jmethodID m = env->GetMethodID(cls.get(), name, "(Ljava/lang/String;Ljava/lang/String;)V");
  ThrowIfJavaFailed(env, std::string("host activity method ") + name + " not found");
  Local<jstring> a(env, ToJava(env, first));
  Local<jstring> b(env, ToJava(env, second));
  env->CallVoidMethod(instance.get(), m, a.get(), b.get());
  ThrowIfJavaFailed(env, name);
}

}  // namespace

void JniHost::InstallActivity() {
  JNIEnv* env = Env();
  Local<jclass> cls = FindActivityClass(env, activity_class_);
  CallStatic(env, cls.get(), "install", ("()L" + activity_class_ + ";").c_str());
}

void JniHost::UninstallActivity() {
  JNIEnv* env = Env();
  Local<jclass> cls = FindActivityClass(env, activity_class_);
  jmethodID m = env->GetStaticMethodID(cls.get(), "uninstall", "()V");
  ThrowIfJavaFailed(env, "host activity method uninstall not found");
  env->CallStaticVoidMethod(cls.get(), m);
  ThrowIfJavaFailed(env, "uninstall");
}

void JniHost::SetActivityAnswer(const std::string& funName, const std::string& answer) {
  CallActivityWithTwoStrings(activity_class_, "setAnswer", funName, answer);
}

std::vector<std::string> JniHost::ActivityReceived() {
  JNIEnv* env = Env();
  Local<jclass> cls = FindActivityClass(env, activity_class_);
  Local<jobject> instance = RunningInstance(env, cls.get(), activity_class_);
  jmethodID m = env->GetMethodID(cls.get(), "received", "()[Ljava/lang/String;");
  ThrowIfJavaFailed(env, "host activity method received not found");
  Local<jobjectArray> array(env, static_cast<jobjectArray>(env->CallObjectMethod(instance.get(), m)));
  ThrowIfJavaFailed(env, "received");
  std::vector<std::string> out;
  const jsize n = array ? env->GetArrayLength(array.get()) : 0;
  for (jsize i = 0; i < n; ++i) {
    Local<jstring> s(env, static_cast<jstring>(env->GetObjectArrayElement(array.get(), i)));
    out.push_back(FromJava(env, s.get()));
  }
  return out;
}

void JniHost::ActivitySendToShell(const std::string& objectName, const std::string& message) {
  CallActivityWithTwoStrings(activity_class_, "sendToShell", objectName, message);
}

void JniHost::ActivityLifecycle(ActivityEvent event) {
  JNIEnv* env = Env();
  Local<jclass> cls = FindActivityClass(env, activity_class_);
  Local<jobject> instance = RunningInstance(env, cls.get(), activity_class_);
  const bool focus = event == ActivityEvent::kFocusGained || event == ActivityEvent::kFocusLost;
  const char* name = focus ? "onWindowFocusChanged" : event == ActivityEvent::kPause ? "onPause" : "onResume";
  jmethodID m = env->GetMethodID(cls.get(), name, focus ? "(Z)V" : "()V");
  ThrowIfJavaFailed(env, std::string("host activity method ") + name + " not found");
  if (focus) {
    env->CallVoidMethod(instance.get(), m, static_cast<jboolean>(event == ActivityEvent::kFocusGained));
  } else {
    env->CallVoidMethod(instance.get(), m);
  }
  ThrowIfJavaFailed(env, name);
}

}  // namespace hotshell::host
