// A forked child running a function, with two one-byte channels so that parent and child can
// wait for each other ("table opened", "you may close now"). The child's exit status is 0 when
// the function returns true; a child that throws or returns false exits with 1.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

namespace testing_support {

class ChildProcess {
public:
    // The function gets the child's own end of the channels.
    explicit ChildProcess(const std::function<bool(ChildProcess&)>& body)
    {
        if (::pipe(up_) != 0 || ::pipe(down_) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ < 0) std::abort();
        if (pid_ == 0) {
            ::close(up_[0]);
            ::close(down_[1]);
            bool ok = false;
            try {
                ok = body(*this);
            } catch (...) {
                ok = false;
            }
            ::_exit(ok ? 0 : 1);
        }
        ::close(up_[1]);
        ::close(down_[0]);
    }
    ~ChildProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(up_[0]);
        ::close(down_[1]);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Child side.
    void notifyParent() { (void)!::write(up_[1], "x", 1); }
    void waitForParent()
    {
        char c;
        (void)!::read(down_[0], &c, 1);
    }
    // Parent side.
    bool waitForChild()
    {
        char c;
        return ::read(up_[0], &c, 1) == 1;
    }
    void tellChild() { (void)!::write(down_[1], "x", 1); }
    // Waits for the child to end; true when it ended with status 0.
    bool succeeded()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    void kill()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }

private:
    int up_[2] = {-1, -1};
    int down_[2] = {-1, -1};
    pid_t pid_ = -1;
};

}  // namespace testing_support
