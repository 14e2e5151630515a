/*
 * Keeps one process-wide stack of activity names, which scopes push and pop and a failure handler
 * reads and then cuts back.
 */
#include "app/Activity.h"

#include <cstdio>
#include <exception>

namespace {

const int maxDepth = 8;
const int maxLength = 96;
char activities[maxDepth][maxLength];
int depthNow = 0;

}  // namespace

ActivityScope::ActivityScope(const char* activity) : depth(depthNow), exceptionsInFlight(std::uncaught_exceptions())
{
    // Deeper than anything the program nests: the outer names say enough.
    if (depthNow < maxDepth)
        std::snprintf(activities[depthNow], maxLength, "%s", activity);
    // Counts past maxDepth too, so that deeper scopes still restore the right depth; whoever reads
    // the array must bound the index.
    ++depthNow;
}

ActivityScope::~ActivityScope()
{
    // An exception already in flight at construction is in both counts, so only a newer one keeps
    // the name.
    if (std::uncaught_exceptions() <= exceptionsInFlight)
        depthNow = depth;
}

std::string currentActivity()
{
    std::string joined;
    for (int i = 0; i < depthNow && i < maxDepth; ++i) {
        if (i > 0)
            joined += ", ";
        joined += activities[i];
    }
    return joined;
}

int activityDepth()
{
    return depthNow;
}

void forgetActivitiesBeyond(int depth)
{
    if (depth < depthNow)
        depthNow = depth;
}
