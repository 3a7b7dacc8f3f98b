#pragma once

// A help folder of a few small pages made the program's help while it lives, and what the
// program's help window shows.

#include "core/paths.h"
#include "support/testsupport.h"
#include "ui/common/helpwindow.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qmtest {

class TempHelpFolder
{
public:
    TempHelpFolder()
    {
        for (const char *page : {qm::HelpFileName, qm::HelpTopicFindAddPC, qm::HelpTopicUpdatePCInformation})
            WriteTextFile(path(QString::fromLatin1(page)),
                          QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1>"
                                         "<p><a href=\"%2\">contents</a></p></body></html>")
                              .arg(QString::fromLatin1(page), QString::fromLatin1(qm::HelpFileName)));
        qm::HelpFilePath = path(QString::fromLatin1(qm::HelpFileName));
    }
    ~TempHelpFolder()
    {
        qm::HelpFilePath.clear();
        delete qm::HelpWindow();
    }
    QString path(const QString &page) const { return m_dir.path() + QLatin1Char('/') + page; }
    void remove(const char *page) const { QFile::remove(path(QString::fromLatin1(page))); }

private:
    QTemporaryDir m_dir;
};

// The page the help window shows, or empty when no help window is shown.
inline QString ShownHelpPage()
{
    const qm::THelpWindow *window = qm::HelpWindow();
    return window && window->isVisible() ? window->currentPage() : QString();
}

// Clicks a dialog's Help button over a fresh help folder: it shows the topic's page, above the
// dialog, and the help without a topic once that page is gone.
inline void ExpectHelpButtonShowsTopic(QPushButton *button, const char *topic)
{
    TempHelpFolder help;
    button->click();
    EXPECT_EQ(ShownHelpPage(), help.path(QString::fromLatin1(topic)));
    // Above the dialog, which stays on top of the other windows.
    EXPECT_EQ(qm::HelpWindow()->parentWidget(), button->window());
    help.remove(topic);
    button->click();
    EXPECT_EQ(ShownHelpPage(), help.path(QString::fromLatin1(qm::HelpFileName)));
}

} // namespace qmtest
