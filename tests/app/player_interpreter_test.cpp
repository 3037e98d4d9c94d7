// The interpreter is the path for platforms that forbid generated code, so every framework
// assembly a module may use must load there: a module using LINQ, collections, text and tasks
// runs under --interpreter and reports what it computed (read from the host transcript).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/command_run.h"
#include "player_process.h"

namespace hotshell {
namespace {

namespace fs = std::filesystem;
using testing::CommandRun;
using testing::RunCommand;

TEST(PlayerInterpreterTest, LinqModuleRunsWithoutGeneratedCode) {
  if (!fs::exists(HOTSHELL_INTERP_LIB)) GTEST_SKIP() << "the interpreter corlib is not built";
  const fs::path root = fs::path(::testing::TempDir()) / ("player_interp_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const CommandRun pack = testing::PackFixture(root, HOTSHELL_PACK_BINARY, HOTSHELL_LINQ_DLL, "linq", "");
  ASSERT_EQ(pack.code, 0) << pack.output;
  const fs::path transcript = root / "transcript.jsonl";
  const CommandRun run = RunCommand("timeout 120 " + std::string(HOTSHELL_PLAYER_BINARY) + " --interpreter --content " +
                                    (root / "content").string() + " --module linq --assets " +
                                    (root / "assets").string() + " --data " + (root / "data").string() +
                                    " --transcript " + transcript.string() + " --seconds 60 2>&1");
  EXPECT_EQ(run.code, 0) << run.output;
  std::ifstream in(transcript);
  std::stringstream lines;
  lines << in.rdbuf();
  EXPECT_NE(lines.str().find("OnLinqResult?methodName==linq&&result==bo=9,cy=5,ada=3;18;18"), std::string::npos)
      << lines.str() << "\n" << run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
  fs::remove_all(root);
}

}  // namespace
}  // namespace hotshell
