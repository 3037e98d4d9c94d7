// hotshell-pack: lays out a content tree for one module, or makes a signing key.
//   hotshell-pack --module FILE --name NAME --client VER --version VER --out DIR
//                 [--platform Android] [--sign-key KEY.pem [--valid-days N] [--issued UNIX-SECONDS]]
//                 [--api ShellApi.dll] [--patches K]
//                 [--symbols FILE.mdb [--symbols-in-release]]
//   Also writes the compressed module and patches from the K (default 3) most recently packed
//   other versions in the tree, and lists them in the version file (--patches 0: none).
//   The module is checked first: it must be an assembly whose NAME.ClientApp derives from
//   HotFixAbsClass and whose references into ShellApi.dll (the build tree's unless --api says
//   otherwise) all resolve. A refused module is one line on stderr and exit code 1.
//   hotshell-pack --gen-key KEY.pem      (prints the public key as hex)
//   hotshell-pack --public-key KEY.pem   (prints the public key of an existing key as hex)
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#include "build_config.h"
#include "pack/content_pack.h"
#include "pack/module_refusal.h"

namespace {

int Usage(const char* self) {
  std::fprintf(stderr,
               "usage: %s --module FILE --name NAME --client VER --version VER --out DIR [--platform P] "
               "[--sign-key KEY.pem [--valid-days N] [--issued UNIX-SECONDS]] [--api ShellApi.dll] [--patches K]\n"
               "       [--symbols FILE.mdb [--symbols-in-release]]\n"
               "       %s --gen-key KEY.pem | --public-key KEY.pem\n",
               self, self);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Every option takes a value except the one flag.
  std::map<std::string, std::string> args;
  bool symbolsInRelease = false;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--symbols-in-release") {
      symbolsInRelease = true;
    } else if (i + 1 < argc) {
      args[name] = argv[++i];
    } else {
      return Usage(argv[0]);
    }
  }
  try {
    using namespace hotshell::tools;
    if (args.count("--gen-key")) {
      std::printf("%s\n", GenerateSigningKey(args["--gen-key"]).c_str());
      return 0;
    }
    if (args.count("--public-key")) {
      std::printf("%s\n", PublicKeyHex(args["--public-key"]).c_str());
      return 0;
    }
    for (const char* required : {"--module", "--name", "--client", "--version", "--out"}) {
      if (!args.count(required)) return Usage(argv[0]);
    }
    PackOptions o;
    o.module_file = args["--module"];
    o.name = args["--name"];
    o.client = args["--client"];
    o.version = args["--version"];
    o.out = args["--out"];
    if (args.count("--platform")) o.platform = args["--platform"];
    if (args.count("--sign-key")) o.signing_key = args["--sign-key"];
    if (args.count("--symbols")) o.symbols_file = args["--symbols"];
    if (symbolsInRelease && o.symbols_file.empty()) return Usage(argv[0]);
    o.symbols_in_release = symbolsInRelease;
    if (args.count("--valid-days")) o.valid_seconds = std::stoll(args["--valid-days"]) * 86400;
    if (args.count("--issued")) o.issued = std::stoll(args["--issued"]);
    if (args.count("--patches")) o.patches = std::stoi(args["--patches"]);
    const std::string api = args.count("--api") ? args["--api"] : std::string(hotshell::build::kBinaryDir) + "/managed/ShellApi.dll";
    if (auto refused = ModuleRefusal(o.module_file, o.name, api)) {
      std::fprintf(stderr, "pack: refused: %s\n", refused->c_str());
      return 1;
    }
    PackResult r = PackModule(o);
    std::printf("%s\n%s sha256=%s\n", r.version_file.c_str(), r.module_file.c_str(), r.sha256.c_str());
    for (const auto& form : r.forms) {
      std::printf("%s %s size=%lld\n", form.from.empty() ? "compressed" : ("patch from " + form.from).c_str(),
                  form.file.c_str(), static_cast<long long>(form.size));
    }
    for (const auto& from : r.skipped_patches) std::printf("patch from %s skipped: not smaller\n", from.c_str());
    if (!r.signature.empty()) {
      std::printf("signed: issued=%lld expires=%lld\n", static_cast<long long>(r.issued),
                  static_cast<long long>(r.expires));
    }
    if (!r.symbols_file.empty()) std::printf("%s sha256=%s\n", r.symbols_file.c_str(), r.symbols_sha256.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pack: %s\n", e.what());
    return 1;
  }
  return 0;
}
