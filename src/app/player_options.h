// PlayerOptions: the command line of hotshell-player, and the table of options that reads it.
//
// Each option is one row of PlayerOptionTable(): its name, the name of its value (none for a
// flag), a help line, whether it may be repeated, and the function that stores the value,
// throwing OptionError for a bad one. To add an option, add a field here and a row to the table
// in player_options.cpp. Both "--name value" and "--name=value" are accepted.
// ParsePlayerOptions reports an unknown option, a missing or bad value, or a repeated
// non-repeatable option as an error text; the player prints it and exits with code 2.
// Thread: any (plain data).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hotshell::app {

enum class HostKind { Desktop, Jni };

inline constexpr uint16_t kDefaultDebuggerPort = 56000;

struct PlayerOptions {
  std::string dataDir;    // persistent data directory; "" keeps the default
  std::string assetsDir;  // streaming-assets directory (holds Config/game.xml); "" keeps the default
  std::string module;     // module the host asks the shell to start ("ForceInit"); "" sends none
  HostKind host = HostKind::Desktop;
  int64_t frames = 0;     // 0: no frame limit
  double seconds = 0;     // 0: no time limit
  std::string transcript;             // file for the host traffic; "" writes none
  std::vector<std::string> sends;     // host messages to deliver once the module has started, in order
  bool sendAtStart = false;           // deliver the sends right after start-up instead
  bool watch = false;  // development builds: reload the module in place when --content DIR gets a new build
  bool interpreter = false;  // script code runs in the interpreter (no generated code)
  bool window = false;       // open a window and draw the UI every frame (else headless)
  std::string screenshot;    // PNG of the last frame (--frames N); implies a window
  std::string input;         // scripted input events (engine/input_script.h syntax); "" none
  bool help = false;
  double watchdogSeconds = 5.0;         // --watchdog: bound of one call into script code
  double settleSeconds = 10.0;          // --settle: trial of a newly installed module version
  std::optional<uint16_t> debuggerPort;  // --debugger: script debugger service on 127.0.0.1
  // The main job (app/main_job.h): content source, game server, demo run.
  std::string content;     // base URL, or a directory served by the embedded content server
  std::string gameServer;  // "host:port" answered to "GetGameServer", or "embedded"
  bool demo = false;       // sample module, embedded servers, built content tree, 15 seconds
  // Answers of the host functions ("GetResourceUrl" -> content URL); options may fill it.
  std::map<std::string, std::string> hostAnswers;
};

class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PlayerOptionRow {
  std::string name;       // without the leading "--"
  std::string valueName;  // "" for a flag
  std::string help;
  bool repeatable = false;
  std::function<void(PlayerOptions&, const std::string& value)> apply;
};

const std::vector<PlayerOptionRow>& PlayerOptionTable();

// The options, or nullopt with `error` set.
std::optional<PlayerOptions> ParsePlayerOptions(const std::vector<std::string>& args, std::string* error);
// The --help text, generated from the table.
std::string PlayerUsage();

}  // namespace hotshell::app
