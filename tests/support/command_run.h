// RunCommand: runs a shell command line and collects what it writes to stdout (append "2>&1" to
// collect stderr too) and its exit code (-1 when it did not exit normally). The command bounds
// its own run time (prefix it with "timeout N"). Thread: any.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace hotshell::testing {

struct CommandRun {
  int code = -1;
  std::string output;
};

inline CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.output.append(buf.data(), n);
  const int status = ::pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace hotshell::testing
