#include "ui/views/viewfailure.h"

#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/systemlog.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace qm {

namespace {

// The failures waiting for their box (main thread only).
struct FailureQueue
{
    struct Failure
    {
        QString text;
        const QObject *view;   // only compared, never used
    };
    std::vector<Failure> waiting;
    QList<const QObject *> order;   // the views named by the holds in place
    int holds = 0;
    bool showing = false;   // a box is open (its event loop may bring more failures)
};

FailureQueue &Queue()
{
    static FailureQueue queue;
    return queue;
}

void ShowWaiting()
{
    FailureQueue &queue = Queue();
    if (queue.showing)
        return;   // the open box's caller goes on with the queue when it is closed
    queue.showing = true;
    struct Closed
    {
        ~Closed() { Queue().showing = false; }
    } closed;
    while (queue.holds == 0 && !queue.waiting.empty()) {
        const FailureQueue::Failure next = queue.waiting.front();
        queue.waiting.erase(queue.waiting.begin());
        ShowErrorBox(next.text);
    }
}

} // namespace

void ShowAndLogError(const QString &text, const QObject *view)
{
    // In the log at once, whether its box comes now or waits for another one.
    WriteSystemLog(text, LogLevelError);
    Queue().waiting.push_back({text, view});
    ShowWaiting();
}

ViewFailureHold::ViewFailureHold(const QList<const QObject *> &order)
{
    FailureQueue &queue = Queue();
    ++queue.holds;
    for (const QObject *view : order) {
        if (!queue.order.contains(view))
            queue.order.append(view);
    }
}

ViewFailureHold::~ViewFailureHold()
{
    FailureQueue &queue = Queue();
    if (--queue.holds > 0)
        return;
    const auto rank = [&](const QObject *view) {
        const qsizetype position = view ? queue.order.indexOf(view) : -1;
        return position < 0 ? std::numeric_limits<qsizetype>::max() : position;
    };
    std::stable_sort(queue.waiting.begin(), queue.waiting.end(),
                     [&](const FailureQueue::Failure &a, const FailureQueue::Failure &b) { return rank(a.view) < rank(b.view); });
    queue.order.clear();
    ShowWaiting();
}

} // namespace qm
