// The boundary module (tests/modules/boundary) in the real player: every family of bindings
// carries non-ASCII text, U+0000, a character outside the BMP and lone surrogates whole, under
// the JIT and the interpreter, and the module that names every listed member loads and runs.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace hotshell {
namespace {

namespace fs = std::filesystem;

// The table of the module, as the UTF-8 each text must arrive as (U+FFFD for a lone surrogate).
const std::vector<std::string> kExpected = {
    "plain",
    "h\xC3\xA9llo w\xC3\xB6rld \xE4\xB8\xAD\xE6\x96\x87",
    std::string("a\0b\0", 4),
    "smile \xF0\x9F\x98\x80 end",
    "x\xEF\xBF\xBDy",
    "x\xEF\xBF\xBDy",
    "end\xEF\xBF\xBD",
};
// The families the module runs each text through.
const char* const kFamilies[] = {"file bytes", "file text", "LinkText",    "StringSplit",
                                 "FormatString", "AddText", "button text", "message"};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "unity://method/F?methodName==m&&k==v&&..." as its function name and pairs.
struct HostCall {
  std::string fun;
  std::map<std::string, std::string> args;
};

HostCall Parse(const std::string& message) {
  HostCall call;
  const std::string prefix = "unity://method/";
  size_t q = message.find('?');
  call.fun = message.substr(prefix.size(), q - prefix.size());
  std::string rest = message.substr(q + 1);
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find("&&", start);
    std::string pair = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t eq = pair.find("==");
    if (eq != std::string::npos) call.args[pair.substr(0, eq)] = pair.substr(eq + 2);
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return call;
}

// Packs `module` as module `name` (client 1.0, version 1) into a fresh tree under root and runs
// the player on it; returns the player's exit code. The transcript is root/t.jsonl.
int PackAndPlay(const fs::path& root, const std::string& module, const std::string& name, const std::string& extra,
                const std::string& pack_extra = "") {
  fs::remove_all(root);
  fs::create_directories(root / "assets" / "Config");
  std::ofstream(root / "assets" / "Config" / "game.xml")
      << "<game><methods><method name=\"" << name << "\" version=\"1.0\"/></methods></game>";
  if (RunCommand(std::string(HOTSHELL_PACK_BINARY) + " --module " + module + " --name " + name +
                 " --client 1.0 --version 1 --out " + (root / "content").string() + " " + pack_extra +
                 " >/dev/null 2>&1") != 0) {
    return -1;
  }
  return RunCommand(std::string("timeout 120 ") + HOTSHELL_PLAYER_BINARY + " --content " + (root / "content").string() +
                    " --module " + name + " --assets " + (root / "assets").string() + " --data " +
                    (root / "data").string() + " --transcript " + (root / "t.jsonl").string() + " " + extra + " >" +
                    (root / "out.txt").string() + " 2>&1");
}

class ScriptBoundaryTest : public ::testing::TestWithParam<bool> {};

TEST_P(ScriptBoundaryTest, EveryFamilyCarriesTheTextWhole) {
  const bool interpreter = GetParam();
  const fs::path root = fs::path(::testing::TempDir()) /
                        ("script_boundary_" + std::to_string(::getpid()) + (interpreter ? "_interp" : "_jit"));
  const fs::path transcript = root / "t.jsonl";
  EXPECT_EQ(PackAndPlay(root, HOTSHELL_BOUNDARY_MODULE, "boundary", interpreter ? "--frames 600 --interpreter" : "--frames 600"),
            0)
      << ReadAll(root / "out.txt");

  std::map<std::string, int> passed;  // per family
  std::vector<std::string> failed;
  std::map<int, std::string> echoed;
  HostCall numbers, done;
  std::ifstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["to"] != "host") continue;
    HostCall call = Parse(j["message"].get<std::string>());
    if (call.fun == "BoundaryResult") {
      if (call.args["ok"] == "True") {
        ++passed[call.args["family"]];
      } else {
        failed.push_back(call.args["family"] + " case " + call.args["case"] + " got " + call.args["got"]);
      }
    } else if (call.fun == "BoundaryEcho") {
      echoed[std::stoi(call.args["case"])] = call.args["text"];
    } else if (call.fun == "BoundaryNumbers") {
      numbers = call;
    } else if (call.fun == "BoundaryDone") {
      done = call;
    }
  }
  EXPECT_TRUE(failed.empty()) << ::testing::PrintToString(failed);
  int total = 0;
  for (const auto& [family, n] : passed) total += n;
  EXPECT_EQ(std::to_string(total), done.args["results"]) << ReadAll(root / "out.txt");
  for (const char* family : kFamilies) EXPECT_EQ(passed[family], static_cast<int>(kExpected.size())) << family;
  EXPECT_EQ(passed["bad bytes"], 1);
  for (const char* api : {"api BaseBehaviour", "api RAssetMap", "api TimeLine", "api ClientCallBackAction", "api ByteBuffer",
                          "api registry"}) {
    EXPECT_EQ(passed[api], 1) << api;
  }

  // Host calls: each text reached the host's message whole.
  const std::string log = ReadAll(root / "data" / "log" / "Error.log");
  for (size_t i = 0; i < kExpected.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_EQ(echoed[static_cast<int>(i)], kExpected[i]);
    // Log lines: the error log holds the text as UTF-8.
    EXPECT_NE(log.find("boundary log " + std::to_string(i) + " <" + kExpected[i] + ">"), std::string::npos);
  }
  // Numbers go to the host in the runtime's own text form of each value.
  for (const char* key : {"f", "d", "e", "b", "l"}) {
    EXPECT_EQ(numbers.args[key], numbers.args[std::string(key) + "s"]) << key;
  }
  EXPECT_EQ(numbers.args["f"], "0.1");
  EXPECT_EQ(done.args["failures"], "0");
  EXPECT_EQ(done.args["missing"], "0") << "first listed member missing at run time: " << done.args["first"];
  fs::remove_all(root);
}

// A module built against a newer API is refused at load, and the host hears why.
TEST(ScriptApiVersion, ModuleBuiltAgainstANewerApiFailsAtLoad) {
  const fs::path root = fs::path(::testing::TempDir()) / ("script_api_newer_" + std::to_string(::getpid()));
  // The pack tool checks against the API given: the one the module was built for.
  ASSERT_GE(PackAndPlay(root, HOTSHELL_NEXT_API_MODULE, "api_user", "--frames 60",
                        std::string("--api ") + HOTSHELL_NEXT_API_DLL),
            0);
  std::string report;
  std::ifstream lines(root / "t.jsonl");
  for (std::string line; std::getline(lines, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["to"] != "host") continue;
    HostCall call = Parse(j["message"].get<std::string>());
    if (call.fun == "OnUnityInitFailed") report = call.args["reason"];
  }
  EXPECT_NE(report.find("exception_error module api_user was built against ShellApi API 1.99, this shell provides API "),
            std::string::npos)
      << report << "\n" << ReadAll(root / "out.txt");
  EXPECT_NE(report.find("; first missing member: Global::NextApiOnly"), std::string::npos) << report;
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Modes, ScriptBoundaryTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Interpreter" : "Jit"; });

}  // namespace
}  // namespace hotshell
