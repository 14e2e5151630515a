// What every benchmark starts from, as the tests do: a temporary working
// directory holding the staged run data (shaders/, textures/, font.ttf), the
// hidden 800 x 600 window with its current GL context, and a GLManager behind
// glManager. All of it ends with the session, the manager first.
#pragma once

#include "compare/GLManager.h"
#include "support/GLTestContext.h"

namespace bench {

// Staged before the manager is built, removed after it is gone.
struct StagedWindow {
    StagedWindow()
    {
        testing_support::stageWorkingDirectory();
        testing_support::openHiddenWindow();
    }
    ~StagedWindow() { testing_support::removeWorkingDirectory(); }
};

class BenchSession : private StagedWindow {
public:
    BenchSession() { glManager = &manager; }
    ~BenchSession() { glManager = nullptr; }
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    GLManager manager;
};

}  // namespace bench
