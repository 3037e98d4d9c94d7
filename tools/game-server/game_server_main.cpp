// hotshell-game-server: the development game server on 127.0.0.1 (see game_server.h).
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "game_server.h"

namespace {

const char kUsage[] =
    "usage: hotshell-game-server [--port N] [options]\n"
    "  --port N               port on 127.0.0.1 (0, the default, picks a free one)\n"
    "  --push-interval-ms N   send a push every N ms on each connection (0: never)\n"
    "  --quiet                no \"recv\" line per frame\n"
    "commands (COMMAND cmd): echo, push, big (param size), close, sink (no answer), count\n"
    "faults:\n"
    "  --close-after N        close a connection after receiving N frames\n"
    "  --accept-limit N       stop accepting after N connections (later connects are refused)\n"
    "  --fault KIND           answers misbehave; KIND is one of\n"
    "       bad-flag          the flag is written little-endian\n"
    "       unknown-id        each answer follows a frame of id 3 with a 5-byte body\n"
    "       negative-length   the body length reads -1\n"
    "       huge-length       the body length reads 2147483647\n"
    "       bad-body          the body does not decode\n"
    "       split             every frame is written one byte at a time\n"
    "       accept-close      every connection is closed as soon as it is accepted\n"
    "       garbage           answers are bytes that are not a frame\n"
    "       mid-frame         half of the first answer is written, then the connection closes\n"
    "       silent            connections stay open; nothing is read or written\n"
    "       over-bound        the body length reads 16 MiB + 1\n"
    "       bad-utf8          answer strings carry bytes that are not UTF-8\n"
    "  --flood N              write N pushes back to back after a connection's first frame\n"
    "The first line printed is \"listening on 127.0.0.1:<port>\"; then one line per event:\n"
    "\"accepted <n>\", \"recv <id> <length>\", \"closed <n>\".\n";

bool ParseInt(const char* text, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > 65535 * 32768L) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  hotshell::GameServerOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = value != nullptr;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--quiet") {
      options.quiet = true;
      continue;
    } else if (arg == "--port") {
      ok = ok && ParseInt(value, options.port) && options.port <= 65535;
    } else if (arg == "--push-interval-ms") {
      ok = ok && ParseInt(value, options.pushIntervalMs);
    } else if (arg == "--close-after") {
      ok = ok && ParseInt(value, options.closeAfterFrames);
    } else if (arg == "--flood") {
      ok = ok && ParseInt(value, options.flood);
    } else if (arg == "--accept-limit") {
      ok = ok && ParseInt(value, options.acceptLimit);
    } else if (arg == "--fault") {
      ok = ok && hotshell::GameServer::ParseFault(value, options.fault);
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << "hotshell-game-server: bad argument " << arg << "\n" << kUsage;
      return 2;
    }
    ++i;
  }
  hotshell::GameServer server(options, std::cout);
  if (!server.Listen()) {
    std::cerr << "hotshell-game-server: cannot listen on 127.0.0.1:" << options.port << ": " << std::strerror(errno)
              << "\n";
    return 1;
  }
  server.Run();
  return 0;
}
