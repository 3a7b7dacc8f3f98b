// The schedule's decision: start, stop or nothing, from the schedule's value for the hour and
// whether the passes run; the hour and weekday come from the injected clock.

#include "core/scheduler.h"

#include <gtest/gtest.h>

using namespace qm;

TEST(Scheduler, DecidesFromTheValueAndWhetherThePassesRun)
{
    struct Case
    {
        const char *value;
        bool running;
        ScheduleDecision expected;
    };
    const Case cases[] = {
        {"yes", false, ScheduleDecision::Start}, {"yes", true, ScheduleDecision::Nothing},
        {"no", true, ScheduleDecision::Stop},    {"no", false, ScheduleDecision::Nothing},
        {"YES", false, ScheduleDecision::Nothing}, {"", true, ScheduleDecision::Nothing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Scheduler::Decide(QString::fromLatin1(c.value), c.running), c.expected)
            << c.value << " running=" << c.running;
}
