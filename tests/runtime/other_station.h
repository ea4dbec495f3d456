// Another station: a child process working on the same folder, told by the
// test when to go on. The child never uses the parent's open files; it opens
// its own and ends with _exit.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

class OtherStation {
 public:
  // Runs `work` in a child process; its result is the child's exit code.
  explicit OtherStation(std::function<int(OtherStation&)> work) {
    if (pipe(toChild_) != 0 || pipe(toParent_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(toChild_[1]);
      close(toParent_[0]);
      _exit(work(*this));
    }
    close(toChild_[0]);
    close(toParent_[1]);
  }
  ~OtherStation() { finish(); }

  // In the child: says it is ready, then waits until the test lets it go on.
  void readyAndWait() {
    char c = 'r';
    if (write(toParent_[1], &c, 1) != 1) _exit(99);
    if (read(toChild_[0], &c, 1) != 1) _exit(98);
  }
  // In the test: waits for readyAndWait (false when the child ended first).
  bool awaitReady() {
    char c;
    return read(toParent_[0], &c, 1) == 1;
  }
  // Lets the child go on and waits for its end; its exit code.
  int finish() {
    if (pid_ <= 0) return exit_;
    char c = 'g';
    if (write(toChild_[1], &c, 1) < 0) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    close(toChild_[1]);
    close(toParent_[0]);
    pid_ = 0;
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exit_;
  }
  pid_t pid() const { return pid_; }

 private:
  int toChild_[2] = {-1, -1}, toParent_[2] = {-1, -1};
  pid_t pid_ = -1;
  int exit_ = -1;
};
