#pragma once

// Helpers of the main window's tests: a work queue that records the requests of the queue
// operations instead of running scans (the test delivers completions itself through
// TFormMenu::WorkItemDone), and readable texts in failure messages.

#include "collect/queue/workitemfactory.h"
#include "collect/queue/workitemqueue.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <ostream>
#include <stdexcept>

#include "support/qstringprint.h"

namespace qmtest {

// The child of `root` with that object name and type; throws (a test failure) when there is none.
template <typename T>
T *Find(const QObject &root, const char *objectName)
{
    T *found = root.findChild<T *>(QString::fromLatin1(objectName));
    if (!found)
        throw std::runtime_error(std::string("no child named ") + objectName);
    return found;
}

class RecordingQueue : public qm::WorkItemQueue
{
public:
    bool Supports(qm::WorkItemKind kind) const override
    {
        return supported.isEmpty() ? qm::WorkItemKindAvailable(kind) : supported.contains(int(kind));
    }

    void Queue(const qm::WorkItemRequest &request) override
    {
        if (refuse)
            throw std::runtime_error("The queue refused the item.");
        requests.append(request);
    }

    bool Shutdown(int) override
    {
        shutDown = true;
        return true;
    }

    // The requests of one kind, in queue order.
    QList<qm::WorkItemRequest> ofKind(qm::WorkItemKind kind) const
    {
        QList<qm::WorkItemRequest> found;
        for (const qm::WorkItemRequest &request : requests)
            if (request.kind == kind)
                found.append(request);
        return found;
    }

    QList<qm::WorkItemRequest> requests;
    QSet<int> supported;   // empty: the kinds the real queue builds
    bool refuse = false;
    bool shutDown = false;
};

// The outcome of a scan as its work item would leave it.
inline qm::WorkItemOutcome ScanOutcome(qm::WorkItemKind kind, int computerId, const QString &ip, bool success,
                                       const QString &errorText = QString(),
                                       qm::TGpTPStatus status = qm::TGpTPStatus::Done)
{
    qm::WorkItemOutcome outcome;
    outcome.kind = kind;
    outcome.computerId = computerId;
    outcome.ip = ip;
    outcome.success = success;
    outcome.errorText = errorText;
    outcome.poolStatus = status;
    return outcome;
}

} // namespace qmtest
