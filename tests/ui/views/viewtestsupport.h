#pragma once

// Helpers of the view tests: a main window stand-in that records the status texts, an export
// file chooser that answers with a prepared path and counts its calls, and readable texts in
// failure messages.

#include "ui/main/mainwindowhooks.h"
#include "ui/views/listexportcommand.h"

#include <QStringList>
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

} // namespace qmtest
