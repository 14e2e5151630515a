/*
 * Checks the timer against real sleeps: it starts on construction, restart moves its start, and
 * stop leaves the start alone. Lower bounds are exact because a sleep never ends early, while
 * upper bounds are loose for busy machines. The tick length is static, so a test that changes it
 * must put it back.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/Timer.h"

TEST(Timer, readsCloseToZeroRightAfterRestart)
{
    Timer timer;
    timer.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    timer.restart();
    const double elapsed = timer.elapsedMicroseconds();
    EXPECT_TRUE(timer.running);
    EXPECT_GE(elapsed, 0.0);
    // Far below the 100 ms before the restart, with room for a busy machine.
    EXPECT_LT(elapsed, 50000.0);
}

TEST(Timer, countsInMicroseconds)
{
    Timer timer;
    // 50 ms must read as at least 50000; a count in milliseconds would give about 50, one in
    // nanoseconds about 50 million.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double elapsed = timer.elapsedMicroseconds();
    EXPECT_GE(elapsed, 50000.0);
    EXPECT_LT(elapsed, 1000000.0);
}

TEST(Timer, keepsCountingFromTheOldStartAfterStop)
{
    Timer timer;
    const int64_t start = timer.startCount;
    timer.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(timer.running);
    EXPECT_EQ(timer.startCount, start);
    EXPECT_GE(timer.elapsedMicroseconds(), 20000.0);
}

TEST(Timer, measuresTheTickLengthOnceForTheProcess)
{
    Timer first;
    const double measured = Timer::microsecondsPerTick;
    EXPECT_GT(measured, 0.0);

    // A later timer that measured again would overwrite this marker value.
    Timer::microsecondsPerTick = 1234.5;
    Timer second;
    EXPECT_EQ(Timer::microsecondsPerTick, 1234.5);
    // Timers in later tests would otherwise convert their ticks with the marker.
    Timer::microsecondsPerTick = measured;
}
