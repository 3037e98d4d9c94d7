#include "platform/runtime/main_thread_stack.h"

#include <errno.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <mutex>
#include <string_view>
#include <thread>

#include <mono/metadata/loader.h>

#include "platform/runtime/method_thunk.h"
#include "platform/runtime/stack_text_internal.h"

namespace hotshell::runtime {
namespace {

// Deeper stacks are cut: the innermost frames are the ones that spin.
constexpr int kMaxFrames = 64;

struct Frame {
  MonoMethod* method;
  MonoDomain* domain;
  int native_offset;
};

// What a walk has to do, written only by the handler between kWalking and kDone.
enum State : int { kIdle, kRequested, kWalking, kDone };

std::atomic<int> g_state{kIdle};
Frame g_frames[kMaxFrames];
int g_frame_count = 0;
sem_t g_answered;
int g_signal = 0;  // 0: not installed
pthread_t g_main_thread;
std::atomic<int> g_readers{0};
std::mutex g_capture;

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free state");

mono_bool CollectFrame(MonoMethod* method, MonoDomain* domain, void*, int native_offset, void*) {
  if (g_frame_count >= kMaxFrames) return 1;  // stop walking
  g_frames[g_frame_count++] = Frame{method, domain, native_offset};
  return 0;
}

// On the main thread, inside whatever it was doing: only async-signal-safe work.
void OnStackSignal(int, siginfo_t*, void* context) {
  const int saved_errno = errno;
  int expected = kRequested;
  if (g_state.compare_exchange_strong(expected, kWalking)) {
    g_frame_count = 0;
    mono_stack_walk_async_safe(&CollectFrame, context, nullptr);
    g_state.store(kDone, std::memory_order_release);
    sem_post(&g_answered);
  }
  errno = saved_errno;
}

bool WaitAnswer(std::chrono::milliseconds wait) {
  timespec until{};
  clock_gettime(CLOCK_REALTIME, &until);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count() + until.tv_nsec;
  until.tv_sec += static_cast<time_t>(ns / 1'000'000'000);
  until.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  while (sem_timedwait(&g_answered, &until) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The frames as text; the domain they belong to is alive (see Capture).
std::string FramesText() {
  std::string out;
  for (int i = 0; i < g_frame_count; ++i) {
    const Frame& f = g_frames[i];
    if (f.method == nullptr) continue;  // code the walk could not name
    internal::AppendStackLine(out, f.method, f.native_offset, f.domain);
  }
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace

void MainThreadStack::Install() {
  if (g_signal != 0) return;
  // A real-time signal that is still at its default: the runtime has taken its own by now.
  for (int s = SIGRTMAX; s >= SIGRTMIN; --s) {
    struct sigaction current{};
    if (sigaction(s, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action{};
    action.sa_sigaction = &OnStackSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sem_init(&g_answered, 0, 0) != 0) return;
    if (sigaction(s, &action, nullptr) != 0) {
      sem_destroy(&g_answered);
      return;
    }
    g_main_thread = pthread_self();
    g_signal = s;
    return;
  }
}

std::string MainThreadStack::Capture(std::chrono::milliseconds wait) {
  if (g_signal == 0) return "";
  std::lock_guard lock(g_capture);
  if (!ScriptCallScope::InScriptCode()) return "";
  const uint64_t call = ScriptCallScope::OutermostCalls();
  // A walk that answered after an earlier Capture gave up is over now.
  int done = kDone;
  g_state.compare_exchange_strong(done, kIdle);
  int idle = kIdle;
  if (!g_state.compare_exchange_strong(idle, kRequested)) return "";  // an earlier walk still runs
  while (sem_trywait(&g_answered) == 0) {
  }
  if (pthread_kill(g_main_thread, g_signal) != 0) {
    g_state.store(kIdle);
    return "";
  }
  if (!WaitAnswer(wait)) {
    int requested = kRequested;
    if (g_state.compare_exchange_strong(requested, kIdle)) return "";  // the handler has not started
    if (!WaitAnswer(wait)) return "";  // still walking: it ends in kDone, which the next Capture clears
  }
  if (g_state.load(std::memory_order_acquire) != kDone) return "";
  std::string text;
  g_readers.fetch_add(1);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  // The frames belong to this call's domain, which stays loaded while the call runs and, once it
  // returned, until this read ends (WaitForReaders).
  if (ScriptCallScope::InScriptCode() && ScriptCallScope::OutermostCalls() == call) text = FramesText();
  g_readers.fetch_sub(1);
  g_state.store(kIdle);
  return text;
}

void MainThreadStack::WaitForReaders() {
  // Orders the main thread's end of its script call before the look at the readers.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  while (g_readers.load() != 0) std::this_thread::yield();
}

}  // namespace hotshell::runtime
