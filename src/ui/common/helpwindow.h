#pragma once

// The program's own help window: a plain HTML viewer over the pages of help/ (no browser is
// started, so it works on any desktop and as root). Links between the pages open in the window
// itself, with Back, Forward and Contents; a link to a web address goes to the desktop's
// browser. One window serves the whole program: it is created on first use and shown again.

#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolBar;
class QAction;

namespace qm {

class THelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);

    // Shows the page file (an absolute path); false, and the window unchanged, when it cannot
    // be read.
    bool showPage(const QString &path);
    // The page shown now (an absolute path), empty before the first page.
    QString currentPage() const;

private:
    void followLink(const QUrl &link);
    void updateTitle();

    QTextBrowser *m_browser = nullptr;
    QToolBar *m_tools = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    QAction *m_contents = nullptr;
    QString m_home;
};

// Shows the page in the program's help window, creating the window on first use (sized within
// the available screen) and bringing it to the front; false when the page cannot be read
// (nothing is shown then). The help window becomes a child window of the window of `asker`
// (the window whose help was asked for), so that it opens above it, also above a dialog that
// stays on top of the other windows; without an asker it is a window of its own.
bool ShowHelpWindow(const QString &page, QWidget *asker = nullptr);
// Opens the help at a topic ("howtofindandaddpc.htm" or "::/howtofindandaddpc.htm"): the
// topic's page, or the help without a topic when that page cannot be opened; nothing when there
// is no help at all. The help window opens above the window of `asker`.
void OpenHelp(const QString &topic = QString(), QWidget *asker = nullptr);
// The help window, when it exists.
THelpWindow *HelpWindow();

} // namespace qm
