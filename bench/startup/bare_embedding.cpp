// The least embedding of the script runtime: start it, load one assembly, call one method, exit.
// The start-up figure that the player's cold start is compared with.
#include <cstdio>
#include <cstdlib>

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/object.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_embedding hello.exe\n");
    return 2;
  }
  setenv("MONO_THREADS_SUSPEND", "preemptive", 0);
  mono_config_parse(nullptr);
  MonoDomain* domain = mono_jit_init_version("bare", "v4.0.30319");
  MonoAssembly* assembly = mono_domain_assembly_open(domain, argv[1]);
  if (assembly == nullptr) return 1;
  MonoClass* hello = mono_class_from_name(mono_assembly_get_image(assembly), "", "Hello");
  MonoMethod* one = hello ? mono_class_get_method_from_name(hello, "One", 0) : nullptr;
  if (one == nullptr) return 1;
  MonoObject* exc = nullptr;
  MonoObject* result = mono_runtime_invoke(one, nullptr, nullptr, &exc);
  if (exc != nullptr || result == nullptr) return 1;
  std::printf("hello %d\n", *static_cast<int*>(mono_object_unbox(result)));
  return 0;
}
