// The least embedding of the script runtime: start it, load one assembly, call one method, exit.
// The start-up figure that the player's cold start is compared with.
// With --with-http-library it also loads the HTTP library (libcurl and its dependency tree, then
// its global init) on a thread of its own while the runtime starts, as the player does: the least
// start-up of any shell whose HTTP client is that library.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/object.h>

namespace {

bool LoadHttpLibrary() {
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  auto global_init = lib ? reinterpret_cast<int (*)(long)>(dlsym(lib, "curl_global_init")) : nullptr;
  return global_init != nullptr && global_init(3 /* CURL_GLOBAL_DEFAULT */) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool with_http = argc == 3 && std::strcmp(argv[1], "--with-http-library") == 0;
  if (argc != 2 && !with_http) {
    std::fprintf(stderr, "usage: bare_embedding [--with-http-library] hello.exe\n");
    return 2;
  }
  const char* hello_exe = argv[argc - 1];
  bool http_loaded = true;
  std::thread http;
  if (with_http) http = std::thread([&http_loaded] { http_loaded = LoadHttpLibrary(); });
  setenv("MONO_THREADS_SUSPEND", "preemptive", 0);
  mono_config_parse(nullptr);
  MonoDomain* domain = mono_jit_init_version("bare", "v4.0.30319");
  MonoAssembly* assembly = mono_domain_assembly_open(domain, hello_exe);
  if (assembly == nullptr) return 1;
  MonoClass* hello = mono_class_from_name(mono_assembly_get_image(assembly), "", "Hello");
  MonoMethod* one = hello ? mono_class_get_method_from_name(hello, "One", 0) : nullptr;
  if (one == nullptr) return 1;
  MonoObject* exc = nullptr;
  MonoObject* result = mono_runtime_invoke(one, nullptr, nullptr, &exc);
  if (exc != nullptr || result == nullptr) return 1;
  if (http.joinable()) http.join();
  if (!http_loaded) return 1;
  std::printf("hello %d\n", *static_cast<int*>(mono_object_unbox(result)));
  return 0;
}
