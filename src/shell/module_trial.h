// ModuleTrial: watches a newly installed module version through its trial, and rolls a failing
// one back to the last good version in the same run.
//
// GamePrepare adds it, on an object of its own that survives scene loads, when it starts a
// version whose record it has just marked "trial" (StoredVersions). From then on every
// "OnUnityError" for the module (NativeInterface's listener: failures in Instantiate, Awake,
// Start, every frame, callbacks) fails the trial. Once the module's ClientApp has forwarded Start,
// the trial settles after SettleSeconds() of real time (the engine clock's real time) without a
// failure: the version is marked good, the stored versions are pruned and the component removes
// itself.
// A failure, when GamePrepare found a good version to go back to (`rollbackTo`), marks the version
// bad; in the component's next Update the running module is replaced in place
// (PrepareModuleReload) by a new GamePrepare that starts the last good version
// (GamePrepare::StartInsteadOf) and tells the host once ("OnModuleRolledBack"). Without such a
// version the failure reports stand as they are and the version is left untried.
// Destroyed or abandoned before a verdict (the run ended cleanly, or the module is replaced): the
// version is left untried, so its next run is a trial again. A process that ends during the trial leaves the
// "trial" mark, which the next start finds (GamePrepare).
//
// Owned by the engine (its scene object). Thread: main thread. Failures: a record that cannot be
// written is logged; the trial then ends without a verdict. Never throws.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "shell/update_observer.h"

namespace hotshell {

class ModuleTrial : public engine::Component {
 public:
  static constexpr double kDefaultSettleSeconds = 10.0;
  // Process-wide: the player's --settle. Negative values count as 0.
  static void SetSettleSeconds(double seconds);
  static double SettleSeconds();
  // The trial under way; null when none.
  static ModuleTrial* Current();

  // `methodDir`: archive/<client>/<module>/method. `observer` (may be null) watches the update
  // that the rollback runs.
  void Begin(std::string methodDir, std::string module, std::string version, std::optional<std::string> rollbackTo,
             UpdateObserver* observer);
  const std::string& version() const { return version_; }
  // Ends the trial at once without a verdict (the version is left untried) and destroys the
  // component: the module is being replaced.
  void Abandon();

  // A component deleted without OnDestroy (its engine went away) leaves no listener behind.
  ~ModuleTrial() override;

  std::string TypeName() const override { return "ModuleTrial"; }
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnUnityError(const std::string& methodName, const std::string& text);
  void Finish();

  std::string methodDir_;
  std::string module_;
  std::string version_;
  std::optional<std::string> rollbackTo_;
  UpdateObserver* observer_ = nullptr;
  std::optional<double> settleFrom_;
  std::optional<std::string> failure_;
  std::chrono::steady_clock::time_point failedAt_;
  bool finished_ = false;
};

}  // namespace hotshell
