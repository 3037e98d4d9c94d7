#include "platform/engine/main_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace hotshell::engine {
namespace {
std::atomic<std::thread::id> g_main_thread{};
}  // namespace

void MainThread::Bind() { g_main_thread.store(std::this_thread::get_id(), std::memory_order_release); }
void MainThread::Unbind() { g_main_thread.store(std::thread::id{}, std::memory_order_release); }
bool MainThread::IsCurrent() {
  return g_main_thread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

bool MainThread::IsCurrentOrUnbound() {
  const std::thread::id bound = g_main_thread.load(std::memory_order_acquire);
  return bound == std::thread::id{} || bound == std::this_thread::get_id();
}

void MainThread::OffTheMainThread(const char* where) {
  std::fprintf(stderr, "%s called off the main thread\n", where);
  std::abort();
}

}  // namespace hotshell::engine
