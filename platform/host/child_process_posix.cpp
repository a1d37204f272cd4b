// Child processes on a POSIX host: posix_spawn in a session of its own, waitpid, kill.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "platform/core/dos_error.h"
#include "platform/host/child_process.h"

// Runs children through posix_spawn and follows each one by its pid. ChildStart records the pid,
// ChildWait polls waitpid until the child is reaped and then sets the pid to 0, and ChildSignal
// and ChildKill do nothing once it is 0. The wait measures its limit with HostMonotonicMs, so
// setting the wall clock does not stretch or shorten it. The remaining functions are thin layers
// over host calls for time, sleep, folders and the program's own path.
int ChildStart(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env, HostFile output, ChildProcess* child) {
  std::vector<char*> argv, envp;
  // The arrays only point into the strings of `args` and `env`, which must stay unchanged until
  // posix_spawn returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (output == kNoHostFile) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, static_cast<int>(output), 1);
  }
  // File actions run in the order added, so descriptor 2 copies whatever descriptor 1 has just
  // become.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The child takes signals as a run started from a shell does: the server passes them on.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so these are put back to their default action
  // explicitly.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Without these flags the mask and default set stored above would have no effect.
  posix_spawnattr_setflags(&attr,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  int err = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns the error number itself, so errno is not consulted; `child` is untouched
  // on failure.
  if (err != 0) return DosErrorFromErrno(err, kDosAccessDenied);
  child->pid = pid;
  return kDosOk;
}

void ChildWait(ChildProcess* child, int milliseconds, bool* ended, int* exitCode) {
  *ended = false;
  if (child->pid == 0) return;
  const int64_t until = HostMonotonicMs() + milliseconds;
  for (;;) {
    int status = 0;
    // WNOHANG returns 0 while the child runs, so a wait of 0 milliseconds still checks once.
    pid_t got = waitpid(static_cast<pid_t>(child->pid), &status, WNOHANG);
    if (got == static_cast<pid_t>(child->pid)) {
      *ended = true;
      *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      child->pid = 0;
      return;
    }
    if (got < 0 && errno != EINTR) {  // not ours to wait for: gone
      *ended = true;
      *exitCode = 1;
      child->pid = 0;
      return;
    }
    int64_t left = until - HostMonotonicMs();
    if (left <= 0) return;
    // Sleeps at most 20 ms between checks: with 50 ms left the steps are about 20, 20 and 10.
    struct timespec step = {0, (left < 20 ? left : 20) * 1000000L};
    if (nanosleep(&step, nullptr) != 0 && errno == EINTR) return;
  }
}

void ChildSignal(const ChildProcess& child, int signal) {
  // The test matters: kill with pid 0 would signal the caller's own process group.
  if (child.pid != 0) kill(static_cast<pid_t>(child.pid), signal);
}

void ChildKill(const ChildProcess& child) {
  if (child.pid != 0) kill(static_cast<pid_t>(child.pid), SIGKILL);
}

std::string HostOwnProgram() {
  std::string path(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error, so a completely filled buffer counts as failure.
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return "";
  path.resize(static_cast<std::size_t>(n));
  return path;
}

int64_t HostMonotonicMs() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t HostNowNs() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void HostSleepMs(int milliseconds) {
  // tv_nsec must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
  struct timespec step = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  nanosleep(&step, nullptr);
}

int HostFileTime(const std::string& path, int64_t* nanoseconds) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return DosErrorFromErrno(errno, kDosAccessDenied);
  *nanoseconds = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return kDosOk;
}

int HostMakeFolders(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? kDosOk : kDosAccessDenied;
  std::string::size_type cut = path.find_last_of('/');
  // Parents come first: "/a/b" makes "/a" before itself, and a slash at position 0 ends the
  // recursion.
  if (cut != std::string::npos && cut > 0) {
    int err = HostMakeFolders(path.substr(0, cut));
    if (err != kDosOk) return err;
  }
  // EEXIST covers a folder that another process made after the stat above.
  if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return kDosOk;
  return DosErrorFromErrno(errno, kDosAccessDenied);
}
