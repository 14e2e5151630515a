// The X servers the tests start for themselves: each on a display of its own,
// ready when started, and gone when stopped or when the process that started
// it is killed.
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include "support/GLTestContext.h"
#include "support/XServer.h"

using testing::HasSubstr;
using testing_support::XServer;

namespace {

// What xdpyinfo says of the display: its name line on success, its complaint otherwise.
std::string displayInformation(const std::string& display)
{
    return testing_support::commandOutput("DISPLAY=" + display + " timeout 20 xdpyinfo 2>&1 | head -n 1");
}

// Whether the process still runs (a zombie that nobody reaps has ended).
bool running(pid_t pid)
{
    const std::string stat = testing_support::readWholeFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t state = stat.rfind(')');
    return state != std::string::npos && state + 2 < stat.size() && stat[state + 2] != 'Z';
}

bool endsWithin(pid_t pid, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return !running(pid);
}

}  // namespace

TEST(XServer, serversOfOneProcessTakeDisplaysOfTheirOwnAcceptClientsAtOnceAndEndWhenStopped)
{
    std::vector<std::unique_ptr<XServer>> servers;
    for (int i = 0; i < 3; ++i)
        servers.push_back(std::make_unique<XServer>());
    for (size_t i = 0; i < servers.size(); ++i) {
        const std::string display = servers[i]->display();
        ASSERT_THAT(display, testing::MatchesRegex(":[0-9]+"));
        EXPECT_NE(display, std::getenv("DISPLAY")) << "the test process's own server";
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(display, servers[j]->display());
        EXPECT_THAT(displayInformation(display), HasSubstr("name of display:")) << display;
    }
    // A display freed here may be taken at once by another test's server: what
    // must be gone is this server's process.
    for (std::unique_ptr<XServer>& server : servers) {
        const pid_t process = server->process();
        server->stop();
        EXPECT_FALSE(running(process)) << server->display();
    }
}

TEST(XServer, endsWithTheProcessThatStartedItWhenThatIsKilled)
{
    int toParent[2];
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(toParent[0]);
        XServer server;
        const std::string line = server.display() + " " + std::to_string(server.process()) + "\n";
        if (write(toParent[1], line.data(), line.size()) != ssize_t(line.size()))
            _exit(1);
        pause(); // until killed, without stopping the server
        _exit(0);
    }
    close(toParent[1]);
    std::string line;
    char c;
    while (read(toParent[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(toParent[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_THAT(line, testing::MatchesRegex(":[0-9]+ [0-9]+")) << "the child's server did not start";
    const std::string display = line.substr(0, line.find(' '));
    const pid_t process = pid_t(std::stol(line.substr(line.find(' ') + 1)));
    EXPECT_TRUE(endsWithin(process, std::chrono::seconds(20))) << "Xvfb " << display << " outlived its test";
}
