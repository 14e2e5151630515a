// An Xvfb server of the process that starts it. Xvfb takes a free display
// number itself (-displayfd), so servers starting at the same moment never
// pick the same one, and says so only once it accepts clients. It does not
// reset when its last client leaves (-noreset): a client connecting at that
// instant would be refused. It ends with the object, or with its process
// when that ends first.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace testing_support {

class XServer {
public:
    // Starts Xvfb with a 1024 x 768 x 24 screen and the extra arguments
    // (e.g. {"-extension", "GLX"}); throws std::runtime_error with Xvfb's
    // own words when it does not come up within a minute.
    explicit XServer(const std::vector<std::string>& extraArguments = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N", for DISPLAY.
    const std::string& display() const { return name; }
    // Xvfb's process id; -1 once stopped.
    pid_t process() const { return pid; }
    // Ends the server and waits for it; a second call does nothing.
    void stop();

private:
    std::string name;
    pid_t pid = -1;
    int log = -1; // Xvfb's standard output and error
};

}  // namespace testing_support
