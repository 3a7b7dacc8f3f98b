// The counting gate of the work items' connections, without a server.

#include "collect/itemconnectiongate.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

using namespace qm;

namespace {

// Waits (without a time limit of its own: ctest ends a test that hangs) until `done` holds.
void WaitUntil(const std::function<bool()> &done)
{
    while (!done())
        QThread::msleep(5);
}

// A thread that takes a slot of the gate and records whether it got one.
struct Taker
{
    explicit Taker(ItemConnectionGate &gate)
        : thread(QThread::create([this, &gate] { got = gate.acquire() ? 1 : 0; }))
    {
        thread->start();
    }
    ~Taker() { thread->wait(); }

    std::atomic<int> got{-1};   // -1 while waiting
    std::unique_ptr<QThread> thread;
};

} // namespace

TEST(ItemConnectionGate, SlotsFromTheServerLimits)
{
    const struct
    {
        qint64 maxConnections, maxUserConnections;
        int reserve, expected;
    } cases[] = {
        {151, 0, 10, DefaultItemConnections},   // MariaDB's default
        {60, 0, 10, DefaultItemConnections},
        {40, 0, 10, DefaultItemConnections},
        {24, 0, 10, 14},
        {20, 0, 10, 10},
        {11, 0, 10, 1},
        {5, 0, 10, 1},
        {151, 22, 10, 12},   // a limit per user counts too
        {151, -1, 10, DefaultItemConnections},
        {100000, 0, 0, DefaultItemConnections},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ItemConnectionSlots(c.maxConnections, c.maxUserConnections, c.reserve), c.expected)
            << c.maxConnections << " " << c.maxUserConnections << " " << c.reserve;
}

TEST(ItemConnectionGate, ItemsWaitForASlotInTheOrderTheyCame)
{
    ItemConnectionGate gate(2);
    ASSERT_TRUE(gate.acquire());
    ASSERT_TRUE(gate.acquire());

    Taker first(gate);
    WaitUntil([&] { return gate.waiting() == 1; });
    Taker second(gate);
    WaitUntil([&] { return gate.waiting() == 2; });
    EXPECT_EQ(first.got, -1);
    EXPECT_EQ(gate.inUse(), 2);

    gate.release();
    WaitUntil([&] { return first.got != -1; });
    EXPECT_EQ(first.got, 1);
    EXPECT_EQ(second.got, -1);
    EXPECT_EQ(gate.inUse(), 2);

    // A larger figure lets the waiting item in at once.
    gate.setCapacity(3);
    WaitUntil([&] { return second.got != -1; });
    EXPECT_EQ(second.got, 1);
    EXPECT_EQ(gate.inUse(), 3);
    EXPECT_EQ(gate.waiting(), 0);
}

TEST(ItemConnectionGate, AStopRequestEndsTheWait)
{
    ItemConnectionGate gate(1);
    ASSERT_TRUE(gate.acquire());
    Taker stopped(gate);
    WaitUntil([&] { return gate.waiting() == 1; });
    Taker next(gate);
    WaitUntil([&] { return gate.waiting() == 2; });

    stopped.thread->requestInterruption();
    WaitUntil([&] { return stopped.got != -1; });
    EXPECT_EQ(stopped.got, 0);
    EXPECT_EQ(gate.waiting(), 1);
    EXPECT_EQ(gate.inUse(), 1);

    // The one behind it is first now.
    gate.release();
    WaitUntil([&] { return next.got != -1; });
    EXPECT_EQ(next.got, 1);
}
