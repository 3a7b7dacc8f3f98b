/*
 * Tests that termination signals are caught and handed to the Qt event loop rather than acted on
 * inside the handler, that the earlier handlers return when the object is destroyed, and that only
 * one instance installs handlers at a time.
 */
#include "platform/signals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <csignal>

using qm::TerminationSignals;

namespace {

// Handles events until `done` holds; the deadline only keeps a broken build from hanging.
template <typename Done>
void ProcessEventsUntil(Done done)
{
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

sighandler_t CurrentHandler(int signalNumber)
{
    struct sigaction action{};
    // A null new action only reads the current disposition without changing it.
    sigaction(signalNumber, nullptr, &action);
    return action.sa_handler;
}

} // namespace

TEST(TerminationSignals, EachSignalArrivesOnTheEventLoop)
{
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        const sighandler_t before = CurrentHandler(signalNumber);
        {
            TerminationSignals handlers;
            ASSERT_TRUE(handlers.isInstalled());
            // received() starts false in each iteration even though the previous object saw a
            // signal.
            EXPECT_FALSE(TerminationSignals::received());
            QList<int> arrived;
            QObject::connect(&handlers, &TerminationSignals::terminationRequested,
                             [&arrived](int number) { arrived.append(number); });

            ASSERT_EQ(std::raise(signalNumber), 0);   // would end the test program without the handler
            EXPECT_TRUE(TerminationSignals::received());
            EXPECT_TRUE(arrived.isEmpty());            // delivered by the event loop, not inside the handler
            ProcessEventsUntil([&] { return !arrived.isEmpty(); });
            EXPECT_EQ(arrived, QList<int>{signalNumber});
        }
        EXPECT_EQ(CurrentHandler(signalNumber), before) << signalNumber;
    }
}

TEST(TerminationSignals, OneInstanceAtATime)
{
    TerminationSignals first;
    TerminationSignals second;
    EXPECT_TRUE(first.isInstalled());
    EXPECT_FALSE(second.isInstalled());
}
