#pragma once

// Work on several threads at once, for the benchmarks that drive many connections.

#include "core/db/dberror.h"

#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace qmbench {

// Runs work(k) for k = 0 .. threads-1, each on a thread of its own, all at once; returns the
// seconds until the last has ended. A DbError ends the work of its thread and is printed after
// `program`; `failed` tells whether any was.
template<typename Work>
double RunOnThreads(const char *program, int threads, const Work &work, bool &failed)
{
    std::atomic<bool> anyFailed = false;
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> running;
    for (int k = 0; k < threads; ++k) {
        running.emplace_back([&, k] {
            try {
                work(k);
            } catch (const qm::DbError &e) {
                std::fprintf(stderr, "%s: %s\n", program, qPrintable(e.message()));
                anyFailed = true;
            }
        });
    }
    for (std::thread &thread : running)
        thread.join();
    failed = anyFailed;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace qmbench
