#include "support/XServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {

std::string logText(int log)
{
    std::string text;
    char chunk[4096];
    off_t at = 0;
    while (true) {
        const ssize_t count = pread(log, chunk, sizeof(chunk), at);
        if (count <= 0)
            break;
        text.append(chunk, size_t(count));
        at += count;
    }
    return text;
}

// The display number Xvfb writes once it accepts clients, or "" if it ended or
// the time ran out first.
std::string readDisplayNumber(int ready, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string number;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return "";
        pollfd wait = {ready, POLLIN, 0};
        const int polled = poll(&wait, 1, int(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return "";
        char c;
        const ssize_t count = read(ready, &c, 1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return "";
        if (c == '\n')
            return number;
        number += c;
    }
}

// The wait status once the process ended, or -1 after the timeout.
int waitFor(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    do {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR))
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
}

}  // namespace

XServer::XServer(const std::vector<std::string>& extraArguments)
{
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("no pipe for Xvfb: ") + std::strerror(errno));
    log = memfd_create("Xvfb output", MFD_CLOEXEC);
    if (log < 0) {
        close(ready[0]);
        close(ready[1]);
        throw std::runtime_error(std::string("no file for Xvfb's output: ") + std::strerror(errno));
    }
    // Everything the child needs is made before fork: it may only exec.
    const int childReady = 3; // the first descriptor after standard error
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", std::to_string(childReady), "-nolisten", "tcp",
                                          "-noreset", "-screen", "0", "1024x768x24"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();

    pid = fork();
    if (pid < 0) {
        const int error = errno;
        close(ready[0]);
        close(ready[1]);
        throw std::runtime_error(std::string("Xvfb could not be started: ") + std::strerror(error));
    }
    if (pid == 0) {
        // A test that ends abruptly (a crash, a time-out's kill) takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(126);
        // Own process group: a signal to the test's group (a terminal's ^C
        // aside) does not reach the server before the test has stopped it.
        setpgid(0, 0);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        if (ready[1] == childReady)
            fcntl(childReady, F_SETFD, 0);
        else
            dup2(ready[1], childReady); // without close-on-exec
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(ready[1]);
    const std::string number = readDisplayNumber(ready[0], std::chrono::seconds(60));
    close(ready[0]);
    if (number.empty()) {
        stop();
        const std::string output = logText(log);
        close(log);
        log = -1;
        throw std::runtime_error("Xvfb did not come up within a minute" +
                                 (output.empty() ? std::string(" and said nothing") : ":\n" + output));
    }
    name = ":" + number;
}

XServer::~XServer()
{
    stop();
    if (log >= 0)
        close(log);
}

void XServer::stop()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (waitFor(pid, std::chrono::seconds(10)) == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

}  // namespace testing_support
