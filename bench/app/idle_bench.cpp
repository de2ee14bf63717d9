// How often the program wakes and how much CPU it uses while nobody works with
// it, against a bare Qt window. Runs the real program (TevH6st beside this
// benchmark) with settings of its own, leaves it alone for a settling time,
// then measures for the given number of seconds:
//
//   bare:       a bare Qt window (this program with --bare-window): the floor;
//   offline:    TevH6st with no port (offline work);
//   connected:  TevH6st whose saved port is tev_drivesim's pseudo-terminal
//               with one drive: the start-up opens the port and the scan finds
//               the drive, and the program is left with the port open.
//
// Wakes are the voluntary context switches of /proc/<pid>/task/<tid>/status
// (a thread that slept and was woken): of the main (UI) thread, and of all the
// process's threads; CPU is user and system time of the whole process, as a
// share of one core. Targets: offline no more wakes than the bare window;
// connected only what the link itself does while the port is open.
// Windows go to Qt's offscreen platform when no display is set.
//
//   tev_idle_bench [seconds, default 10] [--program PATH]
//
// --program runs another build of the program in place of the TevH6st beside
// the benchmark (to compare with an earlier build).

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kSettle = 4s;

struct Sample {
  long mainWakes = 0;
  long allWakes = 0;
  long cpuTicks = 0;  // user + system, whole process
  std::chrono::steady_clock::time_point at;
};

long statusField(const fs::path& status, const std::string& name) {
  std::ifstream in(status);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return 0;
}

std::optional<Sample> sample(pid_t pid) {
  Sample s;
  s.at = std::chrono::steady_clock::now();
  const fs::path proc = fs::path("/proc") / std::to_string(pid);
  std::error_code error;
  for (const auto& task : fs::directory_iterator(proc / "task", error)) {
    const long wakes = statusField(task.path() / "status", "voluntary_ctxt_switches");
    s.allWakes += wakes;
    if (task.path().filename() == std::to_string(pid)) s.mainWakes = wakes;
  }
  if (error) return std::nullopt;
  std::ifstream stat(proc / "stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 2));
  std::vector<std::string> f((std::istream_iterator<std::string>(fields)), std::istream_iterator<std::string>());
  if (f.size() < 13 || f[0] == "Z") return std::nullopt;  // ended
  s.cpuTicks = std::stol(f[11]) + std::stol(f[12]);  // utime, stime (fields 14 and 15)
  return s;
}

bool holdsFile(pid_t pid, const std::string& path) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "fd", error)) {
    if (fs::read_symlink(fd.path(), error) == path) return true;
  }
  return false;
}

// Starts `argv` with `env` added to this process's environment; its standard
// output goes to `out` (-1: /dev/null), its error output to /dev/null.
pid_t spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, int out = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  const int null = open("/dev/null", O_RDWR);
  dup2(out >= 0 ? out : null, 1);
  dup2(null, 2);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

void stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 40; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(50ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

struct Figures {
  double mainWakes = 0;  // per second
  double allWakes = 0;
  double cpu = 0;  // share of one core
  bool ran = false;
};

Figures measure(pid_t pid, std::chrono::seconds time) {
  std::this_thread::sleep_for(kSettle);
  const auto first = sample(pid);
  std::this_thread::sleep_for(time);
  const auto last = sample(pid);
  Figures f;
  if (!first || !last) return f;
  const double seconds = std::chrono::duration<double>(last->at - first->at).count();
  f.mainWakes = static_cast<double>(last->mainWakes - first->mainWakes) / seconds;
  f.allWakes = static_cast<double>(last->allWakes - first->allWakes) / seconds;
  f.cpu = static_cast<double>(last->cpuTicks - first->cpuTicks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
  f.ran = true;
  return f;
}

void print(const char* name, const Figures& f, const char* note = "") {
  if (!f.ran) {
    std::printf("%-10s did not run%s\n", name, note);
    return;
  }
  std::printf("%-10s main thread %7.1f wakes/s   all threads %7.1f wakes/s   CPU %6.2f %% of a core%s\n", name,
              f.mainWakes, f.allWakes, f.cpu * 100.0, note);
}

// The settings of a run: the port saved (0: none) and its device.
void writeSettings(const fs::path& config, int port, const std::string& device) {
  fs::create_directories(config / "TevH6");
  std::ofstream reg(config / "TevH6" / "user.reg");
  if (!device.empty()) reg << "[Ports]\n\"COM" << port << "\"=\"" << device << "\"\n";
  char value[16];
  std::snprintf(value, sizeof value, "%08x", port);
  reg << "[Software\\TevH6 Support Tool]\n\"Port\"=dword:" << value << "\n\"Connect\"=dword:00000001\n";
}

int bareWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(400, 300);
  window.show();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--bare-window") return bareWindow(argc, argv);
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  fs::path program = bin / "TevH6st";
  auto time = std::chrono::seconds(10);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--program" && i + 1 < argc) {
      program = argv[++i];
    } else {
      time = std::chrono::seconds(std::max(1, std::atoi(arg.c_str())));
    }
  }
  const fs::path simulator = bin / "tev_drivesim";

  char scratch[] = "/tmp/tev_idle_bench_XXXXXX";
  if (!mkdtemp(scratch)) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path root = scratch;
  const auto runEnv = [&](const std::string& name) {
    const fs::path runtime = root / name / "run";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    std::map<std::string, std::string> env{{"XDG_CONFIG_HOME", (root / name / "config").string()},
                                           {"XDG_RUNTIME_DIR", runtime.string()}};
    if (!std::getenv("DISPLAY")) env["QT_QPA_PLATFORM"] = "offscreen";
    return env;
  };

  std::printf("idle for %lld s after %lld s of settling\n", static_cast<long long>(time.count()),
              static_cast<long long>(std::chrono::seconds(kSettle).count()));

  {
    const pid_t pid = spawn({fs::read_symlink("/proc/self/exe").string(), "--bare-window"}, runEnv("bare"));
    print("bare", measure(pid, time));
    stop(pid);
  }
  {
    writeSettings(root / "offline" / "config", 0, "");
    const pid_t pid = spawn({program.string()}, runEnv("offline"));
    print("offline", measure(pid, time));
    stop(pid);
  }
  {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    const pid_t sim = spawn({simulator.string(), "--drives", "0"}, {}, pipeFds[1]);
    close(pipeFds[1]);
    std::string device;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') device += c;
    close(pipeFds[0]);
    if (device.empty()) {
      std::printf("connected  the simulator did not start (%s)\n", simulator.c_str());
    } else {
      writeSettings(root / "connected" / "config", 1, device);
      const pid_t pid = spawn({program.string()}, runEnv("connected"));
      const Figures f = measure(pid, time);
      print("connected", f, holdsFile(pid, device) ? "   (port open)" : "   (the port is NOT open)");
      stop(pid);
    }
    stop(sim);
  }
  fs::remove_all(root);
  return 0;
}
