#pragma once

// Helpers of the window tests: finding a window's parts by object name and listing the parts
// that have none, a work queue that records the requests of the queue operations instead of
// running scans (the test delivers completions itself through TFormMenu::WorkItemDone), and
// readable texts in failure messages.

#include "collect/queue/workitemfactory.h"
#include "collect/queue/workitemqueue.h"

#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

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

// A combo box's own pop-up parts are Qt's, not the window's.
inline bool IsInsideComboBox(const QWidget *widget)
{
    for (const QObject *up = widget->parent(); up; up = up->parent())
        if (up->inherits("QComboBox"))
            return true;
    return false;
}

// The widgets, actions and own timers of `root` that have no object name, each as its class
// and its parent's name; Qt's own inner parts are left out.
inline QStringList UnnamedParts(const QWidget &root)
{
    QStringList unnamed;
    auto check = [&unnamed](const QObject *object) {
        const QString name = object->objectName();
        if (name.isEmpty())
            unnamed.append(QString::fromLatin1(object->metaObject()->className()) + QLatin1String(" under ")
                           + (object->parent() ? object->parent()->objectName() : QStringLiteral("-")));
    };
    for (const QWidget *widget : root.findChildren<QWidget *>()) {
        // Qt's own inner parts (scroll bars, headers, handles, grips) are not the window's.
        if (widget->objectName().startsWith(QLatin1String("qt_")) || widget->inherits("QScrollBar")
            || IsInsideComboBox(widget)
            || widget->inherits("QHeaderView") || widget->inherits("QSplitterHandle") || widget->inherits("QSizeGrip")
            || widget->inherits("QToolBarExtension") || widget->inherits("QToolBarSeparator")
            || widget->inherits("QFocusFrame") || widget->parent()->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // A tool bar's button of a named action, and the menu bar's overflow menu.
        if (const auto *button = qobject_cast<const QToolButton *>(widget);
            button && button->defaultAction() && !button->defaultAction()->objectName().isEmpty())
            continue;
        if (qobject_cast<const QMenu *>(widget) && qobject_cast<const QMenuBar *>(widget->parent())
            && !static_cast<const QMenu *>(widget)->menuAction()->associatedObjects().contains(widget->parent()))
            continue;
        check(widget);
    }
    for (const QTimer *timer : root.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        check(timer);
    for (const QAction *action : root.findChildren<QAction *>()) {
        // A menu's own action is named by its menu; a tool bar makes its own actions for its
        // widgets and for showing itself.
        const auto *bar = qobject_cast<const QToolBar *>(action->parent());
        if (action->menu() || action->isSeparator() || action->inherits("QWidgetAction")
            || (bar && bar->toggleViewAction() == action))
            continue;
        check(action);
    }
    return unnamed;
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
