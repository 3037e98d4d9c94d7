#include "platform/engine/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace hotshell::engine {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\n') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

bool Number(std::string_view s, float& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool Integer(std::string_view s, int64_t& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// "X,Y" -> true and the pair.
bool Pair(std::string_view s, Vector2& out) {
  const size_t comma = s.find(',');
  if (comma == std::string_view::npos) return false;
  return Number(s.substr(0, comma), out.x) && Number(s.substr(comma + 1), out.y);
}

struct Verb {
  std::string_view name;
  InputEvent::Kind kind;
  enum class Pos { None, Required, Optional } pos;
  bool button, finger;
};

constexpr Verb kVerbs[] = {
    {"down", InputEvent::Kind::MouseDown, Verb::Pos::Required, true, false},
    {"move", InputEvent::Kind::MouseMove, Verb::Pos::Required, false, false},
    {"up", InputEvent::Kind::MouseUp, Verb::Pos::Optional, true, false},
    {"wheel", InputEvent::Kind::Wheel, Verb::Pos::Required, false, false},
    {"touch-down", InputEvent::Kind::TouchDown, Verb::Pos::Required, false, true},
    {"touch-move", InputEvent::Kind::TouchMove, Verb::Pos::Required, false, true},
    {"touch-up", InputEvent::Kind::TouchUp, Verb::Pos::Optional, false, true},
    {"pause", InputEvent::Kind::Pause, Verb::Pos::None, false, false},
    {"resume", InputEvent::Kind::Resume, Verb::Pos::None, false, false},
    {"focus", InputEvent::Kind::FocusGained, Verb::Pos::None, false, false},
    {"blur", InputEvent::Kind::FocusLost, Verb::Pos::None, false, false},
    {"resize", InputEvent::Kind::Resize, Verb::Pos::Required, false, false},
};

InputScript::Step ParseStep(std::string_view text) {
  auto fail = [&](const std::string& why) {
    throw std::invalid_argument("input event \"" + std::string(text) + "\": " + why);
  };
  std::vector<std::string_view> words = Words(text);
  if (words.empty()) fail("empty");
  const Verb* verb = nullptr;
  for (const Verb& v : kVerbs) {
    if (v.name == words.front()) verb = &v;
  }
  if (!verb) fail("unknown verb (down, move, up, wheel, touch-down, touch-move, touch-up, pause, resume, focus, blur, resize)");
  if (words.size() < 2 || words.back().size() < 2 || words.back().front() != '@') fail("needs @FRAME at the end");
  InputScript::Step step;
  if (!Integer(words.back().substr(1), step.frame) || step.frame < 1) fail("the frame is a whole number from 1");
  step.event.kind = verb->kind;
  step.event.hasPosition = false;
  size_t i = 1;
  const size_t last = words.size() - 1;
  if (verb->pos != Verb::Pos::None && i < last && words[i].find(',') != std::string_view::npos) {
    Vector2 v;
    if (!Pair(words[i], v)) fail("bad position \"" + std::string(words[i]) + "\" (X,Y)");
    if (verb->kind == InputEvent::Kind::Resize &&
        !(v.x >= 1 && v.y >= 1 && v.x <= 16384 && v.y <= 16384 && v.x == static_cast<int>(v.x) && v.y == static_cast<int>(v.y))) {
      fail("bad size \"" + std::string(words[i]) + "\" (whole pixels, 1 to 16384)");
    }
    if (verb->kind == InputEvent::Kind::Wheel) {
      step.event.delta = v;
    } else {
      step.event.position = v;
      step.event.hasPosition = true;
    }
    ++i;
  } else if (verb->pos == Verb::Pos::Required) {
    fail("needs X,Y");
  }
  if (i < last && verb->button) {
    static constexpr std::string_view kButtons[] = {"left", "right", "middle"};
    auto it = std::find(std::begin(kButtons), std::end(kButtons), words[i]);
    if (it == std::end(kButtons)) fail("unknown button \"" + std::string(words[i]) + "\"");
    step.event.button = static_cast<int>(it - std::begin(kButtons));
    ++i;
  } else if (i < last && verb->finger) {
    int64_t finger = 0;
    if (words[i].size() < 2 || words[i].front() != '#' || !Integer(words[i].substr(1), finger) || finger < 0 ||
        finger > 1000) {
      fail("bad finger \"" + std::string(words[i]) + "\" (#N)");
    }
    step.event.finger = static_cast<int>(finger);
    ++i;
  }
  if (i != last) fail("unexpected \"" + std::string(words[i]) + "\"");
  return step;
}

}  // namespace

InputScript::InputScript(std::vector<Step> steps) {
  for (auto& s : steps) Schedule(s.frame, s.event);
}

InputScript::~InputScript() { Detach(); }

std::vector<InputScript::Step> InputScript::ParseSteps(std::string_view text) {
  std::vector<Step> steps;
  // A touch that lifts without a position lifts where its finger last was.
  std::map<int, Vector2> fingers;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = Trim(text.substr(start, end - start));
    if (!piece.empty()) steps.push_back(ParseStep(piece));
    start = end + 1;
  }
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
  for (Step& s : steps) {
    InputEvent& e = s.event;
    if (e.kind == InputEvent::Kind::TouchUp && !e.hasPosition) {
      auto it = fingers.find(e.finger);
      if (it == fingers.end()) {
        throw std::invalid_argument("input event touch-up #" + std::to_string(e.finger) + " @" +
                                    std::to_string(s.frame) + ": the finger never touched");
      }
      e.position = it->second;
      e.hasPosition = true;
    }
    if (e.kind == InputEvent::Kind::TouchDown || e.kind == InputEvent::Kind::TouchMove) fingers[e.finger] = e.position;
  }
  return steps;
}

InputScript InputScript::Parse(std::string_view text) { return InputScript(ParseSteps(text)); }

void InputScript::Schedule(int64_t frame, InputEvent event) {
  // Kept sorted by frame, after the events already scheduled for the same frame.
  auto at = std::upper_bound(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(), frame,
                             [](int64_t f, const Step& s) { return f < s.frame; });
  steps_.insert(at, Step{frame, event});
}

void InputScript::Attach(Engine& engine) {
  Detach();
  engine_ = &engine;
  hook_ = engine.AddFrameHook(FrameStage::EndOfFrame, [this] { DeliverUpTo(engine_->time().frameCount() + 1); });
  DeliverUpTo(engine.time().frameCount() + 1);
}

void InputScript::Detach() {
  if (engine_ && hook_) engine_->RemoveFrameHook(hook_);
  engine_ = nullptr;
  hook_ = 0;
}

void InputScript::DeliverUpTo(int64_t frame) {
  while (next_ < steps_.size() && steps_[next_].frame <= frame) {
    DeliverInputEvent(*engine_, steps_[next_].event);
    ++next_;
  }
}

}  // namespace hotshell::engine
