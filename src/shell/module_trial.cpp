#include "shell/module_trial.h"

#include <algorithm>
#include <exception>

#include "logging/log_utils.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "shell/client_app.h"
#include "shell/game_prepare.h"
#include "shell/module_reload.h"
#include "shell/native_interface.h"
#include "shell/stored_versions.h"

namespace hotshell {
namespace {

double s_SettleSeconds = ModuleTrial::kDefaultSettleSeconds;
ModuleTrial* s_Current = nullptr;

// The first line of a failure's text: what the host's reason shows.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Marks `version`; a record that cannot be written is logged.
bool MarkLogged(const StoredVersions& versions, const std::string& version, StoredVersions::State state,
                const std::string& reason = "") {
  try {
    return versions.Mark(version, state, reason);
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    return false;
  }
}

}  // namespace

void ModuleTrial::SetSettleSeconds(double seconds) { s_SettleSeconds = std::max(0.0, seconds); }
double ModuleTrial::SettleSeconds() { return s_SettleSeconds; }
ModuleTrial* ModuleTrial::Current() { return s_Current; }

ModuleTrial::~ModuleTrial() { Finish(); }

void ModuleTrial::Awake() { gameObject()->SetSurvivesSceneLoad(); }

void ModuleTrial::Begin(std::string methodDir, std::string module, std::string version,
                        std::optional<std::string> rollbackTo, UpdateObserver* observer) {
  methodDir_ = std::move(methodDir);
  module_ = std::move(module);
  version_ = std::move(version);
  rollbackTo_ = std::move(rollbackTo);
  observer_ = observer;
  s_Current = this;
  NativeInterface::SetUnityErrorListener(
      [this](const std::string& methodName, const std::string& text) { OnUnityError(methodName, text); });
}

void ModuleTrial::OnUnityError(const std::string& methodName, const std::string& text) {
  if (finished_ || failure_ || methodName != module_) return;
  failure_ = "OnUnityError " + FirstLine(text);
  failedAt_ = std::chrono::steady_clock::now();
}

void ModuleTrial::Finish() {
  finished_ = true;
  if (s_Current == this) {
    s_Current = nullptr;
    NativeInterface::SetUnityErrorListener(nullptr);
  }
}

[[gnu::hot]] void ModuleTrial::Update() {
  if (finished_) return;
  if (failure_) {
    const StoredVersions versions(methodDir_);
    Finish();
    LogUtils::LogError("module " + module_ + " version " + version_ + " failed its trial: " + *failure_);
    if (!rollbackTo_ || !MarkLogged(versions, version_, StoredVersions::State::kBad, *failure_)) {
      // Nothing to go back to: the failure reports stand.
      MarkLogged(versions, version_, StoredVersions::State::kUntried);
      engine().Destroy(gameObject());
      return;
    }
    GamePrepare* prepare = PrepareModuleReload(engine(), observer_);
    prepare->StartInsteadOf(module_, version_, failedAt_);
    engine().Destroy(gameObject());
    return;
  }
  const ClientApp* app = ClientApp::Singleton();
  if (app == nullptr || !app->started()) return;
  // The frame's real time (read once when the frame began): no clock read per frame.
  const double now = engine().time().unscaledTime();
  if (!settleFrom_) settleFrom_ = now;
  if (now - *settleFrom_ < s_SettleSeconds) return;
  // Built only once the trial ends: a frame of the settle time allocates nothing.
  const StoredVersions versions(methodDir_);
  Finish();
  if (MarkLogged(versions, version_, StoredVersions::State::kGood)) {
    LogUtils::Log("module " + module_ + " version " + version_ + " passed its trial");
    versions.Prune(version_);
  }
  engine().Destroy(gameObject());
}

void ModuleTrial::OnDestroy() {
  if (finished_) return;
  Finish();
  // The run ends (or the module is replaced) before a verdict: the next run is a trial again.
  MarkLogged(StoredVersions(methodDir_), version_, StoredVersions::State::kUntried);
}

void ModuleTrial::Abandon() {
  OnDestroy();
  engine().Destroy(gameObject());
}

}  // namespace hotshell
