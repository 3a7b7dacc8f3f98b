#pragma once

// Helpers of the view tests: a main window stand-in that records the status texts, an export
// file chooser that answers with a prepared path and counts its calls, the wait for a view's
// load, and readable texts in failure messages.

#include "ui/common/mainwindowhooks.h"
#include "ui/views/listexportcommand.h"

#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

#include "support/qstringprint.h"

namespace qmtest {

class StatusRecorder : public qm::MainWindowHooks
{
public:
    StatusRecorder() { qm::SetMainWindowHooks(this); }
    ~StatusRecorder() override { qm::SetMainWindowHooks(nullptr); }
    void setMainMenuEnabled(bool) override {}
    void setSchedulingChecks(bool, bool) override {}
    void setToolButtonsEnabled(bool) override {}
    void setStatusText(const QString &text) override { texts.append(text); }

    QStringList texts;
};

// Answers the save dialog with `answer` (empty: cancelled) and records the titles, folders
// and filters it was asked with.
class ExportChooser
{
public:
    ExportChooser()
    {
        qm::SetExportFileChooser([this](QWidget *, const QString &title, const QString &folder, const QString &filter) {
            calls.append(title + QLatin1Char('|') + folder + QLatin1Char('|') + filter);
            return answer;
        });
    }
    ~ExportChooser() { qm::SetExportFileChooser({}); }

    QString answer;
    QStringList calls;
};

// Waits until a view (or window) that has started loading says it has loaded.
template <class Widget>
void WaitLoaded(Widget &widget)
{
    QSignalSpy spy(&widget, &Widget::loaded);
    ASSERT_TRUE(widget.isLoading());
    ASSERT_TRUE(spy.wait(30000));
    EXPECT_FALSE(widget.isLoading());
}

} // namespace qmtest
