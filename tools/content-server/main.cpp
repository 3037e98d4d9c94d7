// hotshell-content-server: serves a content tree on 127.0.0.1 until interrupted.
// Usage: hotshell-content-server DIR [PORT]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "content-server/content_server.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s DIR [PORT]\n", argv[0]);
    return 2;
  }
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);  // the server's threads inherit the mask
  try {
    hotshell::tools::ContentServer server(argv[1]);
    server.Start(argc == 3 ? std::atoi(argv[2]) : 0);
    std::printf("serving %s at %s\n", argv[1], server.BaseUrl().c_str());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&set, &sig);
    server.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "content-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
