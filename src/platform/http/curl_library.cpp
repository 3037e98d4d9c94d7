#include "platform/http/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace hotshell::http {
namespace {

// The library's run-time name (its soname), as the program loader would look it up.
constexpr char kCurlSoname[] = "libcurl.so.4";

struct Loaded {
  CurlLibrary functions{};
  std::string error;  // empty once loaded
};

template <typename Fn>
void Bind(void* lib, const char* name, Fn& out, std::string& error) {
  out = reinterpret_cast<Fn>(dlsym(lib, name));
  if (out == nullptr && error.empty()) error = std::string("libcurl has no ") + name;
}

void Load(Loaded& loaded) {
  // The handle stays open for the life of the process: transfers may run until exit.
  void* lib = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) {
    const char* why = dlerror();
    loaded.error = std::string("cannot load ") + kCurlSoname + ": " + (why ? why : "unknown error");
    return;
  }
  CurlLibrary& f = loaded.functions;
  std::string& e = loaded.error;
  Bind(lib, "curl_global_init", f.global_init, e);
  Bind(lib, "curl_easy_init", f.easy_init, e);
  Bind(lib, "curl_easy_cleanup", f.easy_cleanup, e);
  Bind(lib, "curl_easy_setopt", f.easy_setopt, e);
  Bind(lib, "curl_easy_getinfo", f.easy_getinfo, e);
  Bind(lib, "curl_easy_perform", f.easy_perform, e);
  Bind(lib, "curl_easy_pause", f.easy_pause, e);
  Bind(lib, "curl_easy_escape", f.easy_escape, e);
  Bind(lib, "curl_easy_strerror", f.easy_strerror, e);
  Bind(lib, "curl_free", f.free, e);
  Bind(lib, "curl_getdate", f.getdate, e);
  Bind(lib, "curl_slist_append", f.slist_append, e);
  Bind(lib, "curl_slist_free_all", f.slist_free_all, e);
  Bind(lib, "curl_multi_init", f.multi_init, e);
  Bind(lib, "curl_multi_cleanup", f.multi_cleanup, e);
  Bind(lib, "curl_multi_add_handle", f.multi_add_handle, e);
  Bind(lib, "curl_multi_remove_handle", f.multi_remove_handle, e);
  Bind(lib, "curl_multi_perform", f.multi_perform, e);
  Bind(lib, "curl_multi_poll", f.multi_poll, e);
  Bind(lib, "curl_multi_info_read", f.multi_info_read, e);
  if (e.empty() && f.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) e = "curl_global_init failed";
}

// Trivially destructible pieces only, so a preload thread still running at exit touches nothing
// that static destruction has ended.
std::once_flag g_once;
Loaded* g_loaded = nullptr;

const Loaded& LoadOnce() {
  std::call_once(g_once, [] {
    static Loaded* loaded = new Loaded();  // never freed: lives as long as the library
    Load(*loaded);
    g_loaded = loaded;
  });
  return *g_loaded;
}

}  // namespace

void PreloadCurl() {
  static std::once_flag started;
  std::call_once(started, [] { std::thread([] { LoadOnce(); }).detach(); });
}

const CurlLibrary& Curl() {
  const Loaded& loaded = LoadOnce();
  if (!loaded.error.empty()) throw std::runtime_error(loaded.error);
  return loaded.functions;
}

}  // namespace hotshell::http
