// The budget of the bytes that the WS-Management clients of all scans keep together, without
// a network: shares that grow, wait, give up and come back.

#include "platform/wmi/wsmanbudget.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

using namespace qm;

namespace {

constexpr int Minutes = 60 * 1000;

// Waits (without a time limit of its own: ctest ends a test that hangs) until `done` holds.
void WaitUntil(const std::function<bool()> &done)
{
    while (!done())
        QThread::msleep(5);
}

// A thread that asks a budget for more room for a share already holding `held`, and records
// how that ended.
struct Asker
{
    Asker(WsManMemoryBudget &budget, qint64 bytes, qint64 held, int waitMs)
        : thread(QThread::create([=, this, &budget] { outcome = budget.take(bytes, held, waitMs); }))
    {
        thread->start();
    }
    ~Asker() { thread->wait(); }
    bool ended() const { return thread->isFinished(); }

    std::atomic<WsManRoom> outcome{WsManRoom::Granted};
    std::unique_ptr<QThread> thread;
};

} // namespace

TEST(WsManMemoryBudget, ASharesGrowthIsRefusedAtOnceWhenEvenTheWholeBudgetCouldNotHoldIt)
{
    WsManMemoryBudget budget(1024 * 1024);
    WsManByteShare other(budget);
    ASSERT_EQ(other.ensure(100 * 1024, 10 * Minutes), WsManRoom::Granted);
    {
        WsManByteShare share(budget);
        ASSERT_EQ(share.ensure(700 * 1024, 10 * Minutes), WsManRoom::Granted);
        EXPECT_GE(share.held(), 700 * 1024);
        EXPECT_EQ(budget.taken(), other.held() + share.held());
        // No other share could ever free enough: no wait, and what the share held is given
        // back with the refusal.
        EXPECT_EQ(share.ensure(1024 * 1024 + 1, 10 * Minutes), WsManRoom::TooLarge);
        EXPECT_EQ(share.held(), 0);
        EXPECT_EQ(budget.taken(), other.held());
        // A share gives back what it holds beyond what it keeps, and everything when it goes.
        ASSERT_EQ(share.ensure(300 * 1024, 10 * Minutes), WsManRoom::Granted);
        share.trim(10);
        EXPECT_LT(share.held(), 300 * 1024);
        EXPECT_GE(share.held(), 10);
    }
    EXPECT_EQ(budget.taken(), other.held());
}

TEST(WsManMemoryBudget, SharesThatEachHoldPartAndAllWaitForMoreNeverBlockEachOther)
{
    // Three shares of 30 in a budget of 100 each ask for 30 more: the first whose time is up
    // gives its share up (a tie: the one that came first), the second then has its room, and
    // the third, for which nothing is freed, gives up when its own time is up.
    WsManMemoryBudget budget(100);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(budget.take(30, 0, 0), WsManRoom::Granted);
    Asker first(budget, 30, 30, 1000);
    WaitUntil([&] { return budget.waiting() == 1; });
    Asker second(budget, 30, 30, 1000);
    // (The second finds room at once when the first gave up before it came.)
    WaitUntil([&] { return budget.waiting() == 2 || second.ended(); });
    Asker third(budget, 30, 30, 1000);
    WaitUntil([&] { return first.ended() && second.ended() && third.ended(); });
    EXPECT_EQ(first.outcome.load(), WsManRoom::NoRoom);
    EXPECT_EQ(second.outcome.load(), WsManRoom::Granted);
    EXPECT_EQ(third.outcome.load(), WsManRoom::NoRoom);
    EXPECT_EQ(budget.taken(), 60);   // the second share's 30 and 30
    EXPECT_EQ(budget.waiting(), 0);
}

TEST(WsManMemoryBudget, WhenAWaitersTimeIsUpTheLargestWaiterGivesUpItsShare)
{
    // A share of 80 that keeps asking for more waits first, for a long time; a share of 10
    // then waits briefly. When the small one's time is up, the large one gives its share up
    // long before its own time, and the small one has its room.
    WsManMemoryBudget budget(100);
    ASSERT_EQ(budget.take(80, 0, 0), WsManRoom::Granted);
    ASSERT_EQ(budget.take(10, 0, 0), WsManRoom::Granted);
    Asker large(budget, 20, 80, 10 * Minutes);
    WaitUntil([&] { return budget.waiting() == 1; });
    Asker small(budget, 20, 10, 300);
    WaitUntil([&] { return large.ended() && small.ended(); });
    EXPECT_EQ(large.outcome.load(), WsManRoom::NoRoom);
    EXPECT_EQ(small.outcome.load(), WsManRoom::Granted);
    EXPECT_EQ(budget.taken(), 30);
}

TEST(WsManMemoryBudget, RoomFreedOrAddedGoesToTheWaitersInTurnAndAStopRequestEndsAWait)
{
    WsManMemoryBudget budget(100);
    ASSERT_EQ(budget.take(90, 0, 0), WsManRoom::Granted);
    Asker first(budget, 30, 0, 10 * Minutes);
    WaitUntil([&] { return budget.waiting() == 1; });
    // A later, smaller request that would fit does not pass the first.
    Asker second(budget, 5, 0, 10 * Minutes);
    WaitUntil([&] { return budget.waiting() == 2; });
    EXPECT_FALSE(budget.tryTake(5));
    budget.give(40);   // 50 taken: the first gets its 30, the second its 5
    WaitUntil([&] { return first.ended() && second.ended(); });
    EXPECT_EQ(first.outcome.load(), WsManRoom::Granted);
    EXPECT_EQ(second.outcome.load(), WsManRoom::Granted);
    EXPECT_EQ(budget.taken(), 85);

    Asker third(budget, 30, 0, 10 * Minutes);
    WaitUntil([&] { return budget.waiting() == 1; });
    budget.setLimit(120);
    WaitUntil([&] { return third.ended(); });
    EXPECT_EQ(third.outcome.load(), WsManRoom::Granted);
    EXPECT_EQ(budget.taken(), 115);

    // The pool's stop request: the waiting share gives back what it held.
    Asker stopped(budget, 30, 15, 10 * Minutes);
    WaitUntil([&] { return budget.waiting() == 1; });
    stopped.thread->requestInterruption();
    WaitUntil([&] { return stopped.ended(); });
    EXPECT_EQ(stopped.outcome.load(), WsManRoom::Stopped);
    EXPECT_EQ(budget.taken(), 100);
    EXPECT_EQ(budget.waiting(), 0);
}
