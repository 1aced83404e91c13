#include "tests/support/HostProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/prctl.h>
#endif

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace quendal::test {

namespace {

constexpr uid_t kNobody = 65534;

// The superuser passes over the permissions of files by these two powers alone. Without them it is
// held to them as the owner of its files, and still reaches the build wherever that lies, as in a
// home folder that no other user may enter. Only where it cannot give them up does it become
// "nobody", who needs the build to be open to others.
void HoldToPermissions() {
#ifdef __linux__
  const bool dropped = prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
                       prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
#else
  const bool dropped = false;
#endif
  if (!dropped && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
    std::abort();
  }
}

}  // namespace

HostProcess::HostProcess(std::vector<std::string> arguments, Program program, User user,
                         Output output) {
  arguments.insert(arguments.begin(), program == Program::kHost ? QUENDAL_HOST : QUENDAL_SAMPLE);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string err = folder_ / "err";

  int ends[2];
  if (pipe(ends) != 0 || (pid_ = fork()) < 0) throw std::runtime_error("cannot start the host");
  if (pid_ == 0) {
    dup2(output == Output::kPipe ? ends[1] : open("/dev/full", O_WRONLY), STDOUT_FILENO);
    dup2(creat(err.c_str(), S_IRUSR | S_IWUSR), STDERR_FILENO);
    close(ends[0]);
    if (user == User::kOrdinary && geteuid() == 0) HoldToPermissions();
    execv(argv[0], argv.data());
    std::abort();
  }
  close(ends[1]);
  pipe_ = ends[0];
}

HostProcess::~HostProcess() {
  if (pid_ != 0) Finish();
}

bool HostProcess::ReadOutput() {
  char buffer[4096];
  const ssize_t size = read(pipe_, buffer, sizeof buffer);
  if (size > 0) out_.append(buffer, size);
  return size > 0;
}

void HostProcess::PressCtrlC() const { kill(pid_, SIGINT); }

bool HostProcess::Pause() const {
  kill(pid_, SIGSTOP);
  // Whether it stopped or ended, it stays to be waited for by Finish.
  siginfo_t state{};
  return waitid(P_PID, pid_, &state, WSTOPPED | WEXITED | WNOWAIT) == 0 &&
         state.si_code == CLD_STOPPED;
}

void HostProcess::Resume() const { kill(pid_, SIGCONT); }

std::string HostProcess::ErrorsSoFar() const { return ReadFile(folder_ / "err"); }

HostRun HostProcess::Finish() {
  while (ReadOutput()) continue;
  close(pipe_);
  int status = 0;
  waitpid(std::exchange(pid_, 0), &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out_, ReadFile(folder_ / "err")};
}

}  // namespace quendal::test
