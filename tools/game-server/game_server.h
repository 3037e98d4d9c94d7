// GameServer: the development game server — a small real TCP server on 127.0.0.1 that speaks the
// frame format of the game-server connection, for the demo and for tests.
//
// It answers AUTH and COMMAND frames with an SCCommonMessage, ignores heartbeats, sends an
// SCPushMessage every push interval, and can be told to misbehave (see Faults) so that the
// client's failure paths can be driven for real. Commands with a meaning of their own:
//   "echo"   data = the values of the params, joined with ","
//   "push"   a push {"push":N} goes out just before the answer (two frames in one write)
//   "big"    data = `size` param many 'x' characters
//   "close"  the server closes this connection instead of answering
//   "sink"   no answer (for one-way traffic)
//   "count"  data = the number of frames received on this connection so far, this one included
// Every other command is answered with code 200, msg "ok" and data = the command.
//
// Owner: the process's main (one server per process).
// Thread: Run blocks the calling thread; each connection has a thread of its own.
// Failures: socket failures end that connection; a failure to listen makes Listen return false.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>

namespace hotshell {

struct GameServerOptions {
  enum class Fault {
    kNone,
    kBadFlag,         // answers carry the flag in little-endian order
    kUnknownId,       // every answer is preceded by a frame of id 3 with a 5-byte body
    kNegativeLength,  // answers announce a body length of -1
    kHugeLength,      // answers announce a body length of 2147483647
    kBadBody,         // answer bodies do not decode
    kSplit,           // every frame is written one byte at a time
    kAcceptClose,     // every connection is closed as soon as it is accepted
    kGarbage,         // answers are bytes that are not a frame
    kMidFrame,        // the first half of the first answer is written, then the connection closes
    kSilent,          // connections are held open; nothing is read and nothing is written
    kOverBound,       // answers announce a body one byte longer than 16 MiB
    kBadUtf8,         // answer strings carry bytes that are not UTF-8 ("msg" of SCCommonMessage)
  };
  int port = 0;                // 0 picks a free port
  int pushIntervalMs = 0;      // 0: no timed pushes
  int closeAfterFrames = 0;    // close a connection after receiving this many frames; 0: never
  int acceptLimit = 0;         // stop accepting (close the listener) after this many; 0: never
  Fault fault = Fault::kNone;
  bool quiet = false;          // no "recv" line per frame
  int flood = 0;               // pushes written back to back after a connection's first frame
};

class GameServer {
 public:
  GameServer(GameServerOptions options, std::ostream& out);
  ~GameServer();

  // Binds 127.0.0.1:port and listens; prints "listening on 127.0.0.1:<port>". False on failure.
  bool Listen();
  // Accepts connections until the accept limit is reached or the listener fails.
  void Run();
  int port() const { return port_; }

  // Parses a fault name ("bad-flag", "unknown-id", "negative-length", "huge-length", "bad-body",
  // "split", "accept-close", "garbage", "mid-frame", "silent", "over-bound", "bad-utf8"); false
  // for an unknown name.
  static bool ParseFault(const std::string& name, GameServerOptions::Fault& out);

 private:
  void Serve(int fd, int connection);
  // Writes `count` pushes back to back; false when the connection fails.
  bool Flood(int fd, int count);
  void Print(const std::string& line);

  GameServerOptions options_;
  std::ostream& out_;
  std::mutex outLock_;
  int listenFd_ = -1;
  int port_ = 0;
};

}  // namespace hotshell
