// The least real-time loop: frames of no work paced to 60 per second with the same sleep the
// player uses between frames. Its CPU per frame is what an idle player frame is compared with.
// Usage: paced_loop FRAMES
#include <chrono>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  const long frames = argc > 1 ? std::atol(argv[1]) : 60;
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration<double>(1.0 / 60);
  for (long i = 0; i < frames; ++i) {
    const auto start = Clock::now();
    const auto wait = start + period - Clock::now();
    if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
  }
  return 0;
}
