// The real jaglens binary (and jaglens-measure beside it), started as a user
// starts them: from a copy of the working directory, DISPLAY as inherited
// (the test process's own X server), with standard output and error in files.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/GLTestContext.h"

namespace viewer_process {

// A fresh copy of the test's working directory (shaders/, textures/, font.ttf) for one run.
inline std::string stageViewerDirectory()
{
    namespace fs = std::filesystem;
    const fs::path directory = fs::current_path() / "viewer";
    fs::remove_all(directory);
    fs::create_directories(directory);
    for (const char* entry : {"shaders", "textures", "font.ttf"})
        fs::copy(entry, directory / entry, fs::copy_options::recursive);
    return directory.string();
}

// jaglens-measure is built beside the viewer, in the build tree's tools/.
inline std::string measureBinary()
{
    return (std::filesystem::path(JAGLENS_BINARY).parent_path() / "tools" / "jaglens-measure").string();
}

// Starts commandLine in directory with standard output and error going to
// stdout.txt and stderr.txt there. environment holds "NAME=value" to set and
// "-NAME" to unset.
inline pid_t startProgram(const std::string& directory, const std::vector<std::string>& commandLine,
                          const std::vector<std::string>& environment = {})
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        for (const std::string& variable : environment) {
            if (variable[0] == '-') {
                unsetenv(variable.c_str() + 1);
            } else {
                const size_t equals = variable.find('=');
                setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
            }
        }
        const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        std::vector<char*> arguments;
        for (const std::string& argument : commandLine)
            arguments.push_back(const_cast<char*>(argument.c_str()));
        arguments.push_back(nullptr);
        execvp(arguments[0], arguments.data());
        _exit(127);
    }
    return pid;
}

inline pid_t startViewer(const std::string& directory, const std::vector<std::string>& environment = {})
{
    return startProgram(directory, {JAGLENS_BINARY}, environment);
}

// The wait status, or -1 if the program is still running after the timeout (it is then killed).
inline int waitForExit(pid_t pid, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// How a run that was expected to end by itself ended.
struct Ending {
    int status = -1; // wait status, -1 when it had to be killed
    std::string standardOutput;
    std::string standardError;
    std::string errorLog;
    bool errorLogWritten = false;
};

inline Ending runToTheEnd(const std::string& directory, pid_t pid, std::chrono::seconds timeout)
{
    Ending ending;
    ending.status = waitForExit(pid, timeout);
    ending.standardOutput = testing_support::readWholeFile(directory + "/stdout.txt");
    ending.standardError = testing_support::readWholeFile(directory + "/stderr.txt");
    ending.errorLogWritten = std::filesystem::exists(directory + "/error.log");
    ending.errorLog = testing_support::readWholeFile(directory + "/error.log");
    return ending;
}

// The id of this viewer's window titled exactly "Jaglens", or "" once the viewer has ended or the
// timeout passed. Other tests' viewers may have windows on the same display.
inline std::string findViewerWindow(pid_t pid)
{
    const std::string search = "xdotool search --all --pid " + std::to_string(pid) + " --name '^Jaglens$' 2>/dev/null";
    for (int attempt = 0; attempt < 300; ++attempt) {
        const std::string found = testing_support::commandOutput(search);
        if (!found.empty())
            return found.substr(0, found.find('\n'));
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return "";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

}  // namespace viewer_process
