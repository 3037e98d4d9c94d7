#include "hotfix/script_faults.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <list>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "logging/log_utils.h"
#include "platform/runtime/script_error.h"

namespace hotshell {
namespace {

struct Tracked {
  std::string key;       // where + "\n" + text
  std::string headline;  // "Exception in <where>: <first line of text>"
  double window_start = 0;
  int64_t repeats = 0;   // counted since the last record of this failure
};

struct State {
  std::mutex mutex;
  std::list<Tracked> order;  // oldest first
  std::unordered_map<std::string, std::list<Tracked>::iterator> by_key;
  std::function<double()> clock;
  std::atomic<int64_t> count{0};
};

State& S() {
  static auto* state = new State();  // lives for the process: reports come from any thread
  return *state;
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string RepeatLine(const Tracked& t, double now) {
  const double seconds = std::max(0.0, now - t.window_start);
  char span[32];
  std::snprintf(span, sizeof span, "%.0f", std::ceil(seconds));
  return t.headline + " (repeated " + std::to_string(t.repeats) + " times in the last " + span + " s)";
}

void Write(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    try {
      LogUtils::LogErrorRecord(line);
    } catch (...) {
    }
  }
}

}  // namespace

std::string ScriptFaults::FailureText(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
    return "System.Exception: unknown failure";
  } catch (const std::exception& e) {
    std::string text = runtime::ScriptFacingText(e);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
  } catch (...) {
    return "System.Exception: unknown failure";
  }
}

void ScriptFaults::Report(std::string_view where, std::exception_ptr error) {
  State& s = S();
  s.count.fetch_add(1, std::memory_order_relaxed);
  std::string text = FailureText(error);
  std::string head = "Exception in " + std::string(where) + ": ";
  std::string key = std::string(where) + "\n" + text;
  std::vector<std::string> lines;
  {
    std::lock_guard lock(s.mutex);
    const double now = s.clock ? s.clock() : SteadySeconds();
    if (auto it = s.by_key.find(key); it != s.by_key.end()) {
      Tracked& t = *it->second;
      ++t.repeats;
      if (now - t.window_start >= kRepeatWindowSeconds) {
        lines.push_back(RepeatLine(t, now));
        t.repeats = 0;
        t.window_start = now;
      }
    } else {
      if (s.order.size() >= kMaxTracked) {
        Tracked& oldest = s.order.front();
        if (oldest.repeats > 0) lines.push_back(RepeatLine(oldest, now));
        s.by_key.erase(oldest.key);
        s.order.pop_front();
      }
      std::string first_line = text.substr(0, text.find('\n'));
      s.order.push_back(Tracked{key, head + first_line, now, 0});
      s.by_key[key] = std::prev(s.order.end());
      lines.push_back(head + text);
    }
  }
  Write(lines);
}

void ScriptFaults::Flush() {
  State& s = S();
  std::vector<std::string> lines;
  {
    std::lock_guard lock(s.mutex);
    const double now = s.clock ? s.clock() : SteadySeconds();
    for (Tracked& t : s.order) {
      if (t.repeats == 0) continue;
      lines.push_back(RepeatLine(t, now));
      t.repeats = 0;
      t.window_start = now;
    }
  }
  Write(lines);
}

int64_t ScriptFaults::Count() { return S().count.load(std::memory_order_relaxed); }

void ScriptFaults::SetClockForTesting(std::function<double()> now) {
  std::lock_guard lock(S().mutex);
  S().clock = std::move(now);
}

void ScriptFaults::ResetForTesting() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.order.clear();
  s.by_key.clear();
  s.count.store(0);
}

}  // namespace hotshell
