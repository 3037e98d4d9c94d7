// hotshell-pack refuses, with one line and a non-zero exit, what would otherwise fail only on the
// device at load: files that are no assembly, modules without a root class deriving from
// HotFixAbsClass, and modules built against an API that the given ShellApi.dll does not have.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/command_run.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using testing::CommandRun;
using testing::RunCommand;

struct PackRun {
  int code = -1;
  std::string err;
};

PackRun Pack(const fs::path& module, const fs::path& out) {
  const std::string command = std::string("timeout 60 ") + HOTSHELL_PACK_BINARY + " --module " + module.string() +
                              " --name m --client 1.0 --version 3 --out " + out.string() + " --api " +
                              HOTSHELL_SHELL_API_DLL + " 2>&1 >/dev/null";
  const CommandRun run = RunCommand(command);
  return {run.code, run.output};
}

TEST(PackCheckTest, RefusesWhatCannotRunAndPacksTheRest) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("pack_check_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "text.dll") << "not an assembly\n";
  std::ofstream(dir / "empty.dll");
  const fs::path fixtures = HOTSHELL_PACK_FIXTURES;
  struct Case {
    fs::path module;
    std::string refusal;  // "" when the module is packed
  } cases[] = {
      {fixtures / "good.dll", ""},
      {dir / "text.dll", "text.dll is not an ECMA-335 assembly"},
      {dir / "empty.dll", "empty.dll is empty"},
      {dir / "missing.dll", "cannot read"},
      {fixtures / "no_root.dll", "no_root.dll has no class m.ClientApp"},
      {fixtures / "not_derived.dll", "m.ClientApp does not derive from HotFixAbsClass"},
      {fixtures / "new_method.dll", "first missing member: LogUtils::LogFancy"},
      {fixtures / "new_type.dll", "first missing member: FutureApi"},
      {fixtures / "new_field.dll", "first missing member: Global::FUTURE_FIELD"},
      {fixtures / "new_nested.dll", "first missing member: Global"},
  };
  for (const Case& c : cases) {
    const fs::path out = dir / ("out_" + c.module.stem().string());
    const PackRun run = Pack(c.module, out);
    const bool packed = fs::exists(out / "m/1.0/method/Android/3/m.bytes");
    if (c.refusal.empty()) {
      EXPECT_EQ(run.code, 0) << c.module << ": " << run.err;
      EXPECT_TRUE(packed) << c.module;
      continue;
    }
    EXPECT_EQ(run.code, 1) << c.module << ": " << run.err;
    EXPECT_TRUE(run.err.starts_with("pack: refused: ")) << c.module << ": " << run.err;
    EXPECT_NE(run.err.find(c.refusal), std::string::npos) << c.module << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line: " << run.err;
    EXPECT_FALSE(packed) << c.module << " was packed";
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hotshell
