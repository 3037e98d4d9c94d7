#include "app/player_options.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/engine/input_script.h"

namespace hotshell::app {

namespace {

int64_t PositiveInteger(const std::string& text, const std::string& option) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value <= 0) {
    throw OptionError("--" + option + " needs a positive whole number, not \"" + text + "\"");
  }
  return value;
}

enum class Zero { kRefused, kAllowed };

double Seconds(const std::string& text, const std::string& option, Zero zero) {
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool inRange = zero == Zero::kAllowed ? value >= 0 : value > 0;
  if (ec != std::errc() || end != text.data() + text.size() || !inRange || !std::isfinite(value)) {
    throw OptionError("--" + option + " needs a " + (zero == Zero::kAllowed ? "non-negative" : "positive") +
                      " number of seconds, not \"" + text + "\"");
  }
  return value;
}

double PositiveNumber(const std::string& text, const std::string& option) {
  return Seconds(text, option, Zero::kRefused);
}

std::string NonEmpty(const std::string& text, const std::string& option) {
  if (text.empty()) throw OptionError("--" + option + " needs a value");
  return text;
}

// A host message is a JSON object with a string "funName".
std::string HostMessage(const std::string& text) {
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("funName") || !parsed["funName"].is_string()) {
    throw OptionError("--send needs a JSON object with a string \"funName\", not " + text);
  }
  return text;
}

}  // namespace

const std::vector<PlayerOptionRow>& PlayerOptionTable() {
  static const std::vector<PlayerOptionRow> table = {
      {"data", "DIR", "persistent data directory (temp/, archive/, HTTPCache/, log/)", false,
       [](PlayerOptions& o, const std::string& v) { o.dataDir = NonEmpty(v, "data"); }},
      {"assets", "DIR", "streaming-assets directory holding Config/game.xml", false,
       [](PlayerOptions& o, const std::string& v) { o.assetsDir = NonEmpty(v, "assets"); }},
      {"module", "NAME", "module the host starts: sends {\"funName\":\"ForceInit\",\"methodName\":NAME}", false,
       [](PlayerOptions& o, const std::string& v) { o.module = NonEmpty(v, "module"); }},
      {"host", "desktop|jni", "host activity: in-process stand-in (default) or the Java host through JNI", false,
       [](PlayerOptions& o, const std::string& v) {
         if (v == "desktop") {
           o.host = HostKind::Desktop;
         } else if (v == "jni") {
           o.host = HostKind::Jni;
         } else {
           throw OptionError("--host is desktop or jni, not \"" + v + "\"");
         }
       }},
      {"frames", "N", "stop after N frames", false,
       [](PlayerOptions& o, const std::string& v) { o.frames = PositiveInteger(v, "frames"); }},
      {"seconds", "S", "stop after S seconds of real time", false,
       [](PlayerOptions& o, const std::string& v) { o.seconds = PositiveNumber(v, "seconds"); }},
      {"transcript", "FILE", "write every host call, both directions, as one JSON object per line", false,
       [](PlayerOptions& o, const std::string& v) { o.transcript = NonEmpty(v, "transcript"); }},
      {"send", "JSON",
       "host message to deliver once the module has started, or its update has failed (repeatable, in order)", true,
       [](PlayerOptions& o, const std::string& v) { o.sends.push_back(HostMessage(v)); }},
      {"send-at-start", "", "deliver the --send messages right after start-up, before the module loads", false,
       [](PlayerOptions& o, const std::string&) { o.sendAtStart = true; }},
      {"interpreter", "", "run script code in the interpreter instead of the JIT", false,
       [](PlayerOptions& o, const std::string&) { o.interpreter = true; }},
      {"window", "", "open a window and draw the UI meshes and the immediate GUI every frame", false,
       [](PlayerOptions& o, const std::string&) { o.window = true; }},
      {"screenshot", "FILE", "write a PNG of frame N (the last one, with --frames N); opens a window", false,
       [](PlayerOptions& o, const std::string& v) {
         o.screenshot = NonEmpty(v, "screenshot");
         o.window = true;
       }},
      {"input", "EVENTS",
       "scripted pointer input, e.g. \"down 640,360 @30; up @100\": VERB [X,Y] [left|right|middle|#FINGER] @FRAME,\n"
       "                          verbs down move up wheel touch-down touch-move touch-up pause resume focus blur resize,\n"
       "                          canvas pixels from the bottom-left corner, frames from 1",
       false,
       [](PlayerOptions& o, const std::string& v) {
         try {
           engine::InputScript::ParseSteps(v);
         } catch (const std::invalid_argument& e) {
           throw OptionError(std::string("--input: ") + e.what());
         }
         o.input = v;
       }},
      {"content", "URL|DIR", "content server base URL, or a directory served on 127.0.0.1 by the embedded server", false,
       [](PlayerOptions& o, const std::string& v) { o.content = NonEmpty(v, "content"); }},
      {"game-server", "HOST:PORT|embedded", "game server the host names (\"GetGameServer\"); embedded starts the dev one",
       false,
       [](PlayerOptions& o, const std::string& v) {
         if (v != "embedded" && v.find(':') == std::string::npos) {
           throw OptionError("--game-server is HOST:PORT or embedded, not \"" + v + "\"");
         }
         o.gameServer = v;
       }},
      {"demo", "", "the sample module against the embedded servers and the built content tree, 15 seconds", false,
       [](PlayerOptions& o, const std::string&) { o.demo = true; }},
      {"watchdog", "S",
       "log a call into script code that has not returned after S seconds (default 5); "
       "SIGINT/SIGTERM end the player within 2 s even while script code spins",
       false, [](PlayerOptions& o, const std::string& v) { o.watchdogSeconds = PositiveNumber(v, "watchdog"); }},
      {"settle", "S",
       "a newly installed module version is good once it has run Start and then S seconds without a reported "
       "failure (default 10); a failure before that rolls it back to the last good version",
       false, [](PlayerOptions& o, const std::string& v) { o.settleSeconds = Seconds(v, "settle", Zero::kAllowed); }},
      {"debugger", "[PORT]",
       "start the script debugger service on 127.0.0.1:PORT (default 56000); only in builds with the debugger",
       false,
       [](PlayerOptions& o, const std::string& v) {
         if (v.empty()) {
           o.debuggerPort = kDefaultDebuggerPort;
           return;
         }
         const int64_t port = PositiveInteger(v, "debugger");
         if (port > 65535) throw OptionError("--debugger needs a port up to 65535, not \"" + v + "\"");
         o.debuggerPort = static_cast<uint16_t>(port);
       }},
      {"watch", "",
       "development builds: replace the running module in place when a new build of it is packed into --content DIR",
       false, [](PlayerOptions& o, const std::string&) { o.watch = true; }},
      {"help", "", "print this help", false, [](PlayerOptions& o, const std::string&) { o.help = true; }},
  };
  return table;
}

std::optional<PlayerOptions> ParsePlayerOptions(const std::vector<std::string>& args, std::string* error) {
  const auto& table = PlayerOptionTable();
  PlayerOptions options;
  std::set<std::string> seen;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& arg = args[i];
      if (arg.rfind("--", 0) != 0 || arg.size() == 2) throw OptionError("unexpected argument \"" + arg + "\"");
      std::string name = arg.substr(2);
      std::optional<std::string> value;
      if (size_t eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
      }
      auto row = std::find_if(table.begin(), table.end(), [&](const PlayerOptionRow& r) { return r.name == name; });
      if (row == table.end()) throw OptionError("unknown option --" + name);
      if (!row->repeatable && !seen.insert(name).second) throw OptionError("--" + name + " given twice");
      if (row->valueName.empty()) {
        if (value) throw OptionError("--" + name + " takes no value");
        row->apply(options, {});
        continue;
      }
      if (!value && row->valueName.front() == '[') {
        // An optional value: the next argument unless it is another option.
        if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) value = args[++i];
        row->apply(options, value.value_or(""));
        continue;
      }
      if (!value) {
        if (i + 1 >= args.size()) throw OptionError("--" + name + " needs a value (" + row->valueName + ")");
        value = args[++i];
      }
      row->apply(options, *value);
    }
  } catch (const OptionError& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  return options;
}

std::string PlayerUsage() {
  std::ostringstream out;
  out << "usage: hotshell-player [options]\n"
         "Runs the shell with a host stand-in until the frame or time limit, or until interrupted.\n\n";
  for (const auto& row : PlayerOptionTable()) {
    std::string left = "--" + row.name + (row.valueName.empty() ? "" : " " + row.valueName);
    out << "  " << left << std::string(left.size() < 24 ? 24 - left.size() : 1, ' ') << row.help << "\n";
  }
  out << "\nExit codes: 0 success, 1 the player failed, 2 bad options, 3 the update failed, 4 the module\n"
         "reported an error, 128+N ended by signal N (130 SIGINT, 143 SIGTERM).\n";
  return out.str();
}

}  // namespace hotshell::app
