// What the program is doing, for the report of a failure nobody expected.
//
// An ActivityScope names a piece of work ("drawing a frame", "handling key
// Shift+S", "rebuilding the buffer set") while it runs; scopes nest. A scope
// left normally takes its name back off the list, one left by an exception
// keeps it, so that whoever catches the exception can still say what was
// being done when it was thrown. The names live in fixed storage: naming an
// activity never allocates and never throws.
#pragma once

#include <string>

class ActivityScope {
public:
    explicit ActivityScope(const char* activity);
    explicit ActivityScope(const std::string& activity) : ActivityScope(activity.c_str()) {}
    ~ActivityScope();
    ActivityScope(const ActivityScope&) = delete;
    ActivityScope& operator=(const ActivityScope&) = delete;

private:
    int depth;               // how many activities were named before this one
    int exceptionsInFlight;  // at construction: more at destruction means an exception left the scope
};

// The activities named now, outermost first, joined by ", " ("handling key
// S, rebuilding the buffer set"); empty when none is.
std::string currentActivity();
// How many activities are named now, and forgetting those beyond a depth
// (once a failure that kept them has been reported).
int activityDepth();
void forgetActivitiesBeyond(int depth);
