#include "main_window/timed_wait.h"

#include <gtest/gtest.h>

#include "tests/unit/fake_desktop.h"

namespace {

class TimedWaitTest : public testing::Test {
protected:
    void SetUp() override { fake::Reset(); }
};

TEST_F(TimedWaitTest, SleepsOnceForAQuietWait) {
    const double start = fake::State().clock;

    timed_wait::Sub延迟一下(0.3);

    EXPECT_GT(fake::State().clock - start, 0.3);
    EXPECT_EQ(fake::State().waits, 1) << "a wait with no events does not spin";
}

TEST_F(TimedWaitTest, HandlesEventsAndWaitsOutTheRest) {
    // Each event wakes the wait 50 ms in; it goes back to sleep for the rest.
    int events = 0;
    auto& state = fake::State();
    const double start = state.clock;
    state.onEvents = [&] {
        ++events;
        if (events < 4) state.clock -= 0.25;  // woken early: only 0.05 s passed
    };

    timed_wait::Sub延迟一下(0.3);

    EXPECT_EQ(events, 4);
    EXPECT_GT(state.clock - start, 0.3);
    EXPECT_EQ(state.log[1], L"wait 0.25") << "sleeps only for the time left";
}

TEST_F(TimedWaitTest, ZeroReturnsAtOnce) {
    timed_wait::Sub延迟一下(0.0);
    EXPECT_EQ(fake::State().waits, 1);
}

}  // namespace
