// The player as a user meets it, under a real X server with a window manager
// (bench/window/measure.sh starts both and sets the variables below):
//   HARLO_BENCH_PLAYER     the harlo program
//   HARLO_BENCH_REFERENCE  reference_window, the bare Qt window of the reference
//   HARLO_BENCH_GAME       the game folder (the demo game, or the fixture game)
//
// Each benchmark runs the player and the reference the same way, so each figure
// reads as a ratio over the reference from the same run:
//   StartToFirstFrame  process start to the first frame handed to the X server
//                      (player:2 with SDL's silent driver named at once)
//   Waiting            CPU share and wake-ups a second while waiting for input
//                      (every thread's context switches; main thread apart)
//   Resident           resident memory once the first scene plays (music loaded)
//                      (Waiting and Resident, player:2: the sound on SDL's "disk"
//                      driver into /dev/null, which mixes and synthesizes in real
//                      time as a machine with a sound device does)
//   AlphaTransition    the player only, on HARLO_BENCH_FADE_GAME (the fixture
//                      game, whose Space fades alpha between scenes; the demo's
//                      title answers Space with its choices): CPU time of one
//                      alpha transition (Space sent with xdotool), against the
//                      same span spent waiting
//   QuitWhilePlaying   SIGTERM once the first scene plays (its music too): the
//                      time from the window's close to the end of the process,
//                      and from the signal to the end (player:2 on SDL's disk
//                      driver); the reference closes its window on SIGTERM too
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// A program started with its standard error on a pipe, stopped with SIGTERM.
class Session {
 public:
  // `extraEnvironment`: NAME=VALUE entries added to this program's environment.
  explicit Session(const std::vector<std::string>& command, const std::vector<std::string>& extraEnvironment = {}) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
    for (const std::string& entry : extraEnvironment) environment.push_back(const_cast<char*>(entry.c_str()));
    environment.push_back(nullptr);
    started_ = Clock::now();
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environment.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    errors_ = pipeEnds[0];
  }

  ~Session() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (errors_ >= 0) close(errors_);
  }

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Seconds from the start to the "first frame" line; negative on a timeout.
  // With `drain`, the rest of standard error is read on a thread of its own.
  double waitForFirstFrame(int timeoutMs = 10000, bool drain = true) {
    const double seconds = waitForLine("harlo: first frame", timeoutMs);
    if (seconds >= 0 && drain) drainErrorsLater();
    return seconds;
  }

  // Ends the program with SIGTERM (its standard error not drained): the
  // seconds from the signal to its "window closed" line and to its end, or
  // negative ones on a timeout.
  std::pair<double, double> quit() {
    const Clock::time_point signalled = Clock::now();
    kill(pid_, SIGTERM);
    const double closedAt = waitForLine("harlo: window closed", 10000);
    int status = 0;
    waitpid(pid_, &status, 0);
    const Clock::time_point ended = Clock::now();
    pid_ = -1;
    drainErrorsLater();
    const double signalToClose =
        closedAt < 0 ? -1 : closedAt - std::chrono::duration<double>(signalled - started_).count();
    return {signalToClose, std::chrono::duration<double>(ended - signalled).count()};
  }

 private:
  // Seconds from the start to a line of standard error holding `text`.
  double waitForLine(const char* text, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
      pollfd wait{errors_, POLLIN, 0};
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      if (poll(&wait, 1, left > 0 ? left : 0) <= 0) break;
      char bytes[512];
      const ssize_t got = read(errors_, bytes, sizeof bytes);
      if (got <= 0) break;
      seen_.append(bytes, static_cast<size_t>(got));
      const size_t at = seen_.find(text);
      if (at != std::string::npos) {
        seen_.erase(0, at + std::strlen(text));
        return std::chrono::duration<double>(Clock::now() - started_).count();
      }
    }
    return -1;
  }

  // The rest of standard error must not fill the pipe and block the program.
  void drainErrorsLater() {
    if (errors_ < 0) return;
    const int fd = errors_;
    errors_ = -1;
    std::thread([fd] {
      char bytes[512];
      while (read(fd, bytes, sizeof bytes) > 0) {
      }
      close(fd);
    }).detach();
  }

  pid_t pid_ = -1;
  int errors_ = -1;
  std::string seen_;  // standard error read and not yet matched
  Clock::time_point started_;
};

struct Usage {
  double cpuSeconds = 0;  // user + system, every thread
  long switches = 0;      // context switches, every thread
  long mainSwitches = 0;  // context switches of the main thread
  double mainCpuSeconds = 0;
};

long switchesIn(const std::string& statusPath) {
  std::ifstream in(statusPath);
  std::string line;
  long total = 0;
  while (std::getline(in, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      total += std::atol(line.substr(line.find(':') + 1).c_str());
    }
  }
  return total;
}

// CPU time from each thread's schedstat (nanoseconds on the CPU): finer than the
// clock ticks of /proc/PID/stat, which a 120 ms fade would hardly move.
double cpuSecondsIn(const std::string& schedstatPath) {
  std::ifstream in(schedstatPath);
  unsigned long long nanoseconds = 0;
  in >> nanoseconds;
  return static_cast<double>(nanoseconds) / 1e9;
}

Usage usageOf(pid_t pid) {
  Usage usage;
  const std::string base = "/proc/" + std::to_string(pid);
  if (DIR* tasks = opendir((base + "/task").c_str())) {
    while (dirent* entry = readdir(tasks)) {
      if (entry->d_name[0] == '.') continue;
      const std::string task = base + "/task/" + entry->d_name;
      usage.cpuSeconds += cpuSecondsIn(task + "/schedstat");
      usage.switches += switchesIn(task + "/status");
    }
    closedir(tasks);
  }
  const std::string main = base + "/task/" + std::to_string(pid);
  usage.mainSwitches = switchesIn(main + "/status");
  usage.mainCpuSeconds = cpuSecondsIn(main + "/schedstat");
  return usage;
}

double residentMiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.substr(6).c_str()) / 1024.0;
  }
  return 0;
}

std::vector<std::string> commandOf(bool player, const char* game = "HARLO_BENCH_GAME") {
  if (player) return {variable("HARLO_BENCH_PLAYER"), variable(game)};
  return {variable("HARLO_BENCH_REFERENCE")};
}

bool configured(benchmark::State& state) {
  if (variable("DISPLAY").empty() || variable("HARLO_BENCH_PLAYER").empty() ||
      variable("HARLO_BENCH_REFERENCE").empty() || variable("HARLO_BENCH_GAME").empty() ||
      variable("HARLO_BENCH_FADE_GAME").empty()) {
    state.SkipWithError("run through bench/window/measure.sh");
    return false;
  }
  return true;
}

void sleepFor(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

void BM_StartToFirstFrame(benchmark::State& state) {
  if (!configured(state)) return;
  // 2: the player told to use SDL's silent driver at once, which shows what
  // looking for a sound device costs on a machine that has none.
  const std::vector<std::string> environment =
      state.range(0) == 2 ? std::vector<std::string>{"SDL_AUDIODRIVER=dummy"} : std::vector<std::string>{};
  for (auto _ : state) {
    Session session(commandOf(state.range(0) >= 1), environment);
    const double seconds = session.running() ? session.waitForFirstFrame() : -1;
    if (seconds < 0) {
      state.SkipWithError("no first frame");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_StartToFirstFrame)->ArgName("player")->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(10)->Unit(
    benchmark::kMillisecond);

// player:2 of Waiting and Resident: a device that really plays.
std::vector<std::string> soundDeviceEnvironment(const benchmark::State& state) {
  if (state.range(0) != 2) return {};
  return {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"};
}

void BM_Waiting(benchmark::State& state) {
  if (!configured(state)) return;
  constexpr double span = 10.0;
  for (auto _ : state) {
    Session session(commandOf(state.range(0) >= 1), soundDeviceEnvironment(state));
    if (!session.running() || session.waitForFirstFrame() < 0) {
      state.SkipWithError("no first frame");
      return;
    }
    sleepFor(3.0);  // the first scene and its fade are over
    const Usage before = usageOf(session.pid());
    sleepFor(span);
    const Usage after = usageOf(session.pid());
    state.counters["cpu_percent"] = 100.0 * (after.cpuSeconds - before.cpuSeconds) / span;
    state.counters["wakeups_per_s"] = static_cast<double>(after.switches - before.switches) / span;
    state.counters["main_thread_cpu_percent"] = 100.0 * (after.mainCpuSeconds - before.mainCpuSeconds) / span;
    state.counters["main_thread_wakeups_per_s"] = static_cast<double>(after.mainSwitches - before.mainSwitches) / span;
  }
}
BENCHMARK(BM_Waiting)->ArgName("player")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Resident(benchmark::State& state) {
  if (!configured(state)) return;
  for (auto _ : state) {
    Session session(commandOf(state.range(0) >= 1), soundDeviceEnvironment(state));
    if (!session.running() || session.waitForFirstFrame() < 0) {
      state.SkipWithError("no first frame");
      return;
    }
    sleepFor(3.0);
    state.counters["resident_MiB"] = residentMiB(session.pid());
  }
}
BENCHMARK(BM_Resident)->ArgName("player")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

// CPU time of the player over `span` seconds after `action`.
double cpuOver(pid_t pid, double span, const char* action) {
  const Usage before = usageOf(pid);
  if (action && std::system(action) != 0) return -1;
  sleepFor(span);
  return usageOf(pid).cpuSeconds - before.cpuSeconds;
}

void BM_AlphaTransition(benchmark::State& state) {
  if (!configured(state)) return;
  constexpr double span = 1.0;  // an alpha fade takes 5 steps of 20 ms, a tick of 1 ms ends it
  constexpr int transitions = 6;
  for (auto _ : state) {
    Session session(commandOf(true, "HARLO_BENCH_FADE_GAME"));
    if (!session.running() || session.waitForFirstFrame() < 0) {
      state.SkipWithError("no first frame");
      return;
    }
    sleepFor(3.0);
    if (std::system("xdotool search --onlyvisible --name 'Harlo ADV' windowactivate --sync >/dev/null 2>&1") != 0) {
      state.SkipWithError("xdotool cannot find the window");
      return;
    }
    double fading = 0, waiting = 0;
    for (int i = 0; i < transitions; ++i) {
      fading += cpuOver(session.pid(), span, "xdotool key --clearmodifiers space");
      waiting += cpuOver(session.pid(), span, nullptr);
    }
    state.counters["cpu_ms_per_transition_span"] = 1000.0 * fading / transitions;
    state.counters["cpu_ms_per_waiting_span"] = 1000.0 * waiting / transitions;
  }
}
BENCHMARK(BM_AlphaTransition)->Iterations(1)->Unit(benchmark::kSecond);

void BM_QuitWhilePlaying(benchmark::State& state) {
  if (!configured(state)) return;
  double closeToEnd = 0, signalToEnd = 0;
  int quits = 0;
  for (auto _ : state) {
    Session session(commandOf(state.range(0) >= 1), soundDeviceEnvironment(state));
    if (!session.running() || session.waitForFirstFrame(10000, false) < 0) {
      state.SkipWithError("no first frame");
      return;
    }
    sleepFor(2.0);  // the first scene, its fade and its music
    const auto [signalToClose, toEnd] = session.quit();
    if (signalToClose < 0) {
      state.SkipWithError("no \"window closed\" line");
      return;
    }
    closeToEnd += toEnd - signalToClose;
    signalToEnd += toEnd;
    ++quits;
    state.SetIterationTime(toEnd - signalToClose);
  }
  state.counters["close_to_end_ms"] = 1000.0 * closeToEnd / quits;
  state.counters["signal_to_end_ms"] = 1000.0 * signalToEnd / quits;
}
BENCHMARK(BM_QuitWhilePlaying)
    ->ArgName("player")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
