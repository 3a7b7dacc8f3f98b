#include "collect/keyedlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace qm;

TEST(KeyedLock, SameKeyWaitsOtherKeysDoNot)
{
    KeyedLock locks;
    KeyedLock::Guard first = locks.lock(QStringLiteral("7"));
    EXPECT_TRUE(first.holds());

    std::atomic<bool> otherTaken{false};
    std::thread other([&] {
        KeyedLock::Guard guard = locks.lock(QStringLiteral("8"));
        otherTaken = true;
    });
    other.join();
    EXPECT_TRUE(otherTaken);

    std::atomic<bool> sameTaken{false};
    std::thread same([&] {
        KeyedLock::Guard guard = locks.lock(QStringLiteral("7"));
        sameTaken = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(sameTaken);

    // A moved guard still holds; releasing the new owner lets the waiter in.
    KeyedLock::Guard moved = std::move(first);
    EXPECT_FALSE(first.holds());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(sameTaken);
    moved.release();
    same.join();
    EXPECT_TRUE(sameTaken);

    // The key is free again once the waiter's guard has gone.
    KeyedLock::Guard again = locks.lock(QStringLiteral("7"));
    EXPECT_TRUE(again.holds());
}
