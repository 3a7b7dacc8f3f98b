#pragma once

// Helpers of the dialog tests: stand-ins for the main window that record what the dialogs ask of
// it (its hooks, and the computer tree), a way to give a widget the input focus offscreen, and
// finding a dialog's widgets by object name.

#include "ui/dialogs/computertreehooks.h"
#include "ui/common/mainwindowhooks.h"
#include "ui/common/uitestsupport.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace qmtest {

class RecordingHooks : public qm::MainWindowHooks
{
public:
    RecordingHooks() { qm::SetMainWindowHooks(this); }
    ~RecordingHooks() override { qm::SetMainWindowHooks(nullptr); }

    void setMainMenuEnabled(bool enabled) override { menuEnabled = enabled; }
    void setSchedulingChecks(bool, bool) override {}
    void setToolButtonsEnabled(bool enabled) override { toolButtonsEnabled = enabled; }
    void setStatusText(const QString &text) override { statusTexts.append(text); }

    bool menuEnabled = false;
    bool toolButtonsEnabled = false;
    QStringList statusTexts;
};

// Moves the input focus into the widget as a user's click or tab would.
inline void EnterFocus(QWidget *widget)
{
    widget->window()->activateWindow();
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

class RecordingTree : public qm::ComputerTreeHooks
{
public:
    struct Call
    {
        QString kind;   // "add", "update", "build"
        int computerId = 0;
        QString oldAddress;
        QString address;
        QString groupName;
        int status = -1;
    };

    void AddComputerNode(int computerId, const QString &address, const QString &groupName, int status) override
    {
        calls.append({QStringLiteral("add"), computerId, QString(), address, groupName, status});
    }
    void UpdateComputerNode(int computerId, const QString &oldAddress, const QString &newAddress,
                            const QString &groupName, int status) override
    {
        calls.append({QStringLiteral("update"), computerId, oldAddress, newAddress, groupName, status});
    }
    void BuildComputerTree() override { calls.append({QStringLiteral("build"), 0, {}, {}, {}, -1}); }

    QList<Call> calls;
};

// The child of that object name and type; fails the test when there is none.
template<typename T>
T *Child(QWidget *parent, const char *objectName)
{
    T *child = parent->findChild<T *>(QString::fromLatin1(objectName));
    EXPECT_NE(child, nullptr) << objectName;
    return child;
}

} // namespace qmtest
