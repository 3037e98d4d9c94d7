// Game-server connection benchmarks. Run: build/release/bench/net/net_bench
//   BM_FrameEncodeDecode   encode + frame + decode of a CSCommandMessage with two params
//   BM_ClientOneWay        messages per second from SendMessage to the dev game server
//   BM_ClientIdleToWire    SendMessage on an idle client until the peer's socket reports the frame
//                          readable (read_p50_us: until the peer has read it whole)
//   BM_ClientRoundTrip     SendMessage until the answer is queued for Update (polled, as the frame
//                          loop polls; the wait for the next frame is not counted)
//   BM_PlainPingPong       the same frame bytes written and the answer read on a plain socket
//   BM_PushesIntoNative    a stream of pushes from the dev game server into a C++ dispatcher
//                          callback, frame by frame as the game loop runs (the client's own rate)
//   BM_PushesIntoScript    the same stream into a script module's dispatcher callback; counts the
//                          managed bytes allocated per message beyond the two message objects
//   BM_FrameDuringReconnect the longest frame while the client reconnects to a dead server
//                          (0: the port refuses; 1: connects get no answer)
// Side by side, five runs each: net_bench --benchmark_repetitions=5 --benchmark_format=json |
//   python3 bench/summarize.py --anchor BM_PlainPingPong
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <filesystem>

#include <mono/metadata/class.h>

#include "support/game_server_process.h"
#include "hotfix/bindings/call_bindings.h"
#include "net/frame_format.h"
#include "net/frame_reader.h"
#include "net/protobuf_serilizer.h"
#include "net/socket_client.h"
#include "platform/engine/app_paths.h"
#include "platform/engine/engine.h"
#include "platform/runtime/marshal.h"
#include "platform/runtime/script_runtime.h"
#include "platform/tween/tween.h"
#include "shell/game_config.h"
#include "shell/method_manager.h"
#include "shell/single_manager.h"
#include "timers/timer_manager.h"

namespace hotshell {
namespace {

using Clock = std::chrono::steady_clock;
using Id = TcpMessage::MessageId;

TcpMessage Command(const std::string& cmd) {
  auto body = std::make_shared<CSCommandMessage>();
  body->set_cmd(cmd);
  for (const char* key : {"role", "zone"}) {
    Param* p = body->add_param();
    p->set_key(key);
    p->set_val("12345");
  }
  return TcpMessage(Id::COMMAND, body);
}

void BM_FrameEncodeDecode(benchmark::State& state) {
  TcpMessage message = Command("move");
  CSCommandMessage decoded;
  for (auto _ : state) {
    std::vector<uint8_t> frame = BuildFrame(message);
    int32_t length = ReadBigEndianInt(frame.data() + 8);
    bool ok = decoded.ParseFromArray(frame.data() + FrameReader::kHeaderLength, length);
    benchmark::DoNotOptimize(ok);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["frame_bytes"] = static_cast<double>(BuildFrame(message).size());
}
BENCHMARK(BM_FrameEncodeDecode);

void BM_FrameEncodeDecodeFresh(benchmark::State& state) {
  // As the socket client does it: a new decoded object per message.
  TcpMessage message = Command("move");
  for (auto _ : state) {
    std::vector<uint8_t> frame = BuildFrame(message);
    auto decoded = ProtobufSerilizer::DeSerialize<CSCommandMessage>(
        std::span<const uint8_t>(frame.data() + FrameReader::kHeaderLength, frame.size() - FrameReader::kHeaderLength));
    benchmark::DoNotOptimize(decoded);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameEncodeDecodeFresh);

// An engine, a timer manager and a connected client.
struct ClientRig {
  // Connects to `port` unless it is 0.
  explicit ClientRig(int port) {
    engine::Tween::Init(256);  // as the player sets the tween layer up
    engine.Tick();
    if (port != 0) connected = client.Connect("127.0.0.1", port, nullptr, nullptr, nullptr);
    engine.Tick();
  }
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine{clock};
  TimerManager timers;
  SocketClient client{&timers};
  bool connected = false;
};

// Reads one whole frame from `fd`; false on failure.
bool ReadFrame(int fd, std::vector<uint8_t>& buf) {
  auto readAll = [fd](uint8_t* p, size_t n) {
    while (n > 0) {
      ssize_t got = ::recv(fd, p, n, 0);
      if (got <= 0) return false;
      p += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  };
  buf.resize(12);
  if (!readAll(buf.data(), 12)) return false;
  int32_t length = ReadBigEndianInt(buf.data() + 8);
  buf.resize(12 + static_cast<size_t>(length));
  return readAll(buf.data() + 12, static_cast<size_t>(length));
}

void BM_ClientOneWay(benchmark::State& state) {
  testing::GameServerProcess server({"--quiet"});
  ClientRig rig(server.port());
  if (!rig.connected) return state.SkipWithError("connect failed");
  TcpMessage sink = Command("sink");
  TcpMessage count = Command("count");
  const int batch = static_cast<int>(state.range(0));
  int64_t sent = 0;
  size_t answers = 0;
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) rig.client.SendMessage(sink);
    rig.client.SendMessage(count);  // answered after all the frames before it were received
    sent += batch + 1;
    if (!rig.client.WaitForPending(++answers, std::chrono::seconds(30))) return state.SkipWithError("no answer");
  }
  state.SetItemsProcessed(sent);
}
BENCHMARK(BM_ClientOneWay)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Median and 99th percentile of samples, in microseconds, as counters.
void ReportPercentiles(benchmark::State& state, std::vector<double>& samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["p50_us"] = samples[samples.size() / 2];
  state.counters["p99_us"] = samples[samples.size() * 99 / 100];
}

void BM_ClientIdleToWire(benchmark::State& state) {
  // The peer is a plain listener of this benchmark, so the moment the frame arrives is seen
  // directly; the client's send thread is idle (waiting) before every send.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  ::listen(listener, 1);
  socklen_t len = sizeof(addr);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  ClientRig rig(ntohs(addr.sin_port));
  int peer = ::accept(listener, nullptr, nullptr);
  if (!rig.connected || peer < 0) return state.SkipWithError("connect failed");
  std::vector<uint8_t> frame;
  ReadFrame(peer, frame);  // the heartbeat
  TcpMessage message = Command("move");
  std::vector<double> samples, withRead;
  for (auto _ : state) {
    // Let the send thread go idle (past its short look for a next frame) before each send; only
    // the send itself is timed. This thread spins meanwhile instead of sleeping, so that its own
    // wake-up (as in the ping-pong, which never sleeps) is not part of the figure.
    for (auto until = Clock::now() + std::chrono::milliseconds(1); Clock::now() < until;) {
    }
    // Timed until the frame is on the wire: the peer's socket reports it readable. The peer then
    // reads it whole (the figure with that read is reported beside, as read_p50_us).
    auto start = Clock::now();
    rig.client.SendMessage(message);
    pollfd readable{peer, POLLIN, 0};
    if (::poll(&readable, 1, 5000) != 1) return state.SkipWithError("nothing arrived");
    auto arrived = Clock::now();
    if (!ReadFrame(peer, frame)) return state.SkipWithError("read failed");
    withRead.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    double seconds = std::chrono::duration<double>(arrived - start).count();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
  }
  ReportPercentiles(state, samples);
  std::sort(withRead.begin(), withRead.end());
  state.counters["read_p50_us"] = withRead[withRead.size() / 2];
  rig.client.Close();
  ::close(peer);
  ::close(listener);
}
BENCHMARK(BM_ClientIdleToWire)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ClientRoundTrip(benchmark::State& state) {
  testing::GameServerProcess server({"--quiet"});
  ClientRig rig(server.port());
  if (!rig.connected) return state.SkipWithError("connect failed");
  TcpMessage echo = Command("echo");
  std::vector<double> samples;
  for (auto _ : state) {
    auto start = Clock::now();
    rig.client.SendMessage(echo);
    // Polled, as the frame loop's Update polls; bounded in time.
    auto deadline = start + std::chrono::seconds(5);
    while (rig.client.PendingCount() == 0) {
      if (Clock::now() > deadline) return state.SkipWithError("no answer");
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    rig.client.Update();  // take the answer (no dispatcher callback: logged and dropped)
  }
  ReportPercentiles(state, samples);
}
BENCHMARK(BM_ClientRoundTrip)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PlainPingPong(benchmark::State& state) {
  testing::GameServerProcess server({"--quiet"});
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(server.port()));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) return state.SkipWithError("connect failed");
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  std::vector<uint8_t> request = BuildFrame(Command("echo"));
  std::vector<uint8_t> answer;
  std::vector<double> samples;
  for (auto _ : state) {
    auto start = Clock::now();
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()) ||
        !ReadFrame(fd, answer)) {
      return state.SkipWithError("ping-pong failed");
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  ReportPercentiles(state, samples);
  ::close(fd);
}
BENCHMARK(BM_PlainPingPong)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

constexpr int kFlood = 200000;

// Runs `frame` until `done` holds or 30 s pass; false on the time bound.
template <typename Frame, typename Done>
bool FramesUntil(Frame frame, Done done) {
  auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    frame();
  }
  return true;
}

void BM_PushesIntoNative(benchmark::State& state) {
  testing::GameServerProcess server({"--flood", std::to_string(kFlood), "--quiet"});
  ClientRig rig(0);
  int pushes = 0;
  auto frame = [&] {
    rig.engine.Tick();
    rig.timers.Update();
    rig.client.Update();
  };
  for (auto _ : state) {
    pushes = 0;
    auto start = Clock::now();
    if (!rig.client.Connect("127.0.0.1", server.port(), nullptr, nullptr, [&](const std::shared_ptr<TcpMessage>& m) {
          if (dynamic_cast<const SCPushMessage*>(m->message.get()) != nullptr) ++pushes;
        })) {
      return state.SkipWithError("connect failed");
    }
    if (!FramesUntil(frame, [&] { return pushes == kFlood; })) return state.SkipWithError("pushes missing");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    rig.client.Close();
  }
  state.SetItemsProcessed(state.iterations() * kFlood);
}
BENCHMARK(BM_PushesIntoNative)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The shell as the player sets it up, with the benchmark module stored; the module is loaded into
// each benchmark's own engine.
struct ScriptShell {
  static void Once() {
    static bool done = [] {
      namespace fs = std::filesystem;
      fs::path root = fs::temp_directory_path() / ("net_bench_" + std::to_string(::getpid()));
      // The data directory goes when the program ends.
      static struct RemoveAtExit {
        fs::path path;
        ~RemoveAtExit() {
          std::error_code ignored;
          fs::remove_all(path, ignored);
        }
      } removeAtExit{root};
      engine::AppPaths::SetPersistentDataPath(root.string());
      SingleManager::SetCallBindings(&RegisterGeneratedCallBindings);
      SingleManager::Singleton()->Init();
      GameConfig::Singleton()->SetMethodVersion("9.9");
      fs::path target = MethodManager::ModulePath("net_bench_mod", "1");
      fs::create_directories(target.parent_path());
      fs::copy_file(HOTSHELL_NET_BENCH_MODULE, target, fs::copy_options::overwrite_existing);
      return true;
    }();
    (void)done;
  }
};

void BM_PushesIntoScript(benchmark::State& state) {
  ScriptShell::Once();
  testing::GameServerProcess server({"--flood", std::to_string(kFlood), "--quiet"});
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine{clock};
  engine.Tick();
  MethodManager::Singleton()->Init("net_bench_mod", "1");
  runtime::ScriptDomain& domain = *MethodManager::Singleton()->AppDomain();
  runtime::ScriptType probe = domain.FindType("net_bench_mod.Probe");
  auto call = [&](const char* method, void* arg = nullptr) {
    void* args[1] = {arg};
    return domain.Invoke(probe.FindMethod(method, arg ? 1 : 0), nullptr, arg ? args : nullptr);
  };
  auto pushes = [&] { return runtime::Marshal<int32_t>::FromObject(call("Pushes")); };
  auto frame = [&] {
    engine.Tick();
    TimerManager::Singleton()->Update();
    SocketClient::Singleton()->Update();
  };
  // The two objects each message is: a TcpMessage and its SCPushMessage body.
  const auto objects = static_cast<double>(mono_class_instance_size(domain.FindType("TcpMessage").Raw()) +
                                           mono_class_instance_size(domain.FindType("SCPushMessage").Raw()));
  // What the benchmark's own look at the count allocates (its boxed result), taken off per frame.
  auto allocatedNow = [] { return runtime::ScriptRuntime::Require().AllocatedBytesForCurrentThread(); };
  pushes();
  constexpr int kProbes = 1000;
  const int64_t probeStart = allocatedNow();
  for (int i = 0; i < kProbes; ++i) pushes();
  const double probeBytes = static_cast<double>(allocatedNow() - probeStart) / kProbes;
  int64_t allocated = 0;
  for (auto _ : state) {
    int32_t port = server.port();
    auto start = Clock::now();
    if (!runtime::Marshal<bool>::FromObject(call("Connect", &port))) return state.SkipWithError("connect failed");
    int64_t before = allocatedNow();
    int64_t frames = 0;
    if (!FramesUntil([&] { frame(); ++frames; }, [&] { return pushes() == kFlood; })) return state.SkipWithError("pushes missing");
    allocated += allocatedNow() - before - static_cast<int64_t>(probeBytes * static_cast<double>(frames + 1));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    call("Close");
  }
  state.SetItemsProcessed(state.iterations() * kFlood);
  const double perMessage = static_cast<double>(allocated) / static_cast<double>(state.iterations() * kFlood);
  state.counters["managed_B_per_msg"] = perMessage;
  state.counters["beyond_objects_B_per_msg"] = perMessage - objects;
  SocketClient::Singleton()->Destroy();
}
BENCHMARK(BM_PushesIntoScript)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FrameDuringReconnect(benchmark::State& state) {
  const bool blackHole = state.range(0) == 1;
  double longest = 0;
  for (auto _ : state) {
    int reports = 0;
    // A listener that takes the first connection and is then gone (the port refuses) or full
    // (connects get no answer).
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    ::listen(listener, 0);
    socklen_t len = sizeof(addr);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    ClientRig rig(ntohs(addr.sin_port));
    rig.client.SetNetErrorReport([&](const std::string&) { ++reports; });
    int peer = ::accept(listener, nullptr, nullptr);
    int occupant = -1;
    if (blackHole) {
      occupant = ::socket(AF_INET, SOCK_STREAM, 0);
      ::connect(occupant, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    } else {
      ::close(listener);
      listener = -1;
    }
    ::close(peer);
    // Frames of 1/60 s of game time: the loss, three attempts and the report (refusing port), or
    // the loss, an attempt that waits for an answer and 300 frames beside it (no answer).
    int after = 0;
    auto frame = [&] {
      auto start = Clock::now();
      rig.clock->Advance(1.0 / 60);
      rig.engine.Tick();
      rig.timers.Update();
      rig.client.Update();
      longest = std::max(longest, std::chrono::duration<double, std::micro>(Clock::now() - start).count());
      if (rig.client.reconnectAttemptRunning()) ++after;
    };
    bool done = blackHole ? FramesUntil(frame, [&] { return after >= 300; })
                          : FramesUntil(frame, [&] { return reports == 1; });
    if (!done) return state.SkipWithError("the reconnect did not go as expected");
    rig.client.Close();
    if (occupant >= 0) ::close(occupant);
    if (listener >= 0) ::close(listener);
  }
  state.counters["longest_frame_us"] = longest;
}
BENCHMARK(BM_FrameDuringReconnect)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hotshell

BENCHMARK_MAIN();
