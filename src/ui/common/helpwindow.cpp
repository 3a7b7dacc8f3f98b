#include "ui/common/helpwindow.h"

#include "core/entry.h"
#include "core/paths.h"
#include "ui/common/desktopseams.h"
#include "ui/common/windowhelpers.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace qm {

namespace {

QPointer<THelpWindow> g_helpWindow;

bool IsReadablePage(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isReadable();
}

} // namespace

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(QStringLiteral("Quillmark Server Help"));
    resize(820, 620);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tools = new QToolBar(this);
    m_tools->setObjectName(QStringLiteral("ToolBarHelp"));
    m_tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(m_tools);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links are followed here: pages of the help in this window, web addresses elsewhere.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    layout->addWidget(m_browser, 1);

    m_back = m_tools->addAction(QStringLiteral("Back"), m_browser, &QTextBrowser::backward);
    m_back->setObjectName(QStringLiteral("HelpBack"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward = m_tools->addAction(QStringLiteral("Forward"), m_browser, &QTextBrowser::forward);
    m_forward->setObjectName(QStringLiteral("HelpForward"));
    m_forward->setShortcut(QKeySequence::Forward);
    m_contents = m_tools->addAction(QStringLiteral("Contents"), this, [this] {
        if (!HelpFilePath.isEmpty())
            showPage(HelpFilePath);
    });
    m_contents->setObjectName(QStringLiteral("HelpContents"));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &THelpWindow::followLink);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &THelpWindow::updateTitle);
}

bool THelpWindow::showPage(const QString &path)
{
    if (!IsReadablePage(path))
        return false;
    m_browser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), QTextDocument::HtmlResource);
    return true;
}

QString THelpWindow::currentPage() const
{
    return m_browser->source().toLocalFile();
}

void THelpWindow::followLink(const QUrl &link)
{
    const QUrl target = m_browser->source().resolved(link);
    if (target.isLocalFile()) {
        // Another place of the same page, or another page of the help.
        if (target.adjusted(QUrl::RemoveFragment) == m_browser->source().adjusted(QUrl::RemoveFragment)) {
            m_browser->scrollToAnchor(target.fragment());
            return;
        }
        if (IsReadablePage(target.toLocalFile()))
            m_browser->setSource(target, QTextDocument::HtmlResource);
        return;
    }
    // A web or mail address: the desktop's program for it (what it does is not looked at).
    OpenDesktopUrl(link);
}

void THelpWindow::updateTitle()
{
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Quillmark Server Help") : title);
}

bool ShowHelpWindow(const QString &page)
{
    if (!IsReadablePage(page))
        return false;
    if (!g_helpWindow) {
        g_helpWindow = new THelpWindow;
        AdoptByApplication(g_helpWindow);
        CentreOnScreen(g_helpWindow);
    }
    g_helpWindow->showPage(page);
    g_helpWindow->show();
    g_helpWindow->raise();
    g_helpWindow->activateWindow();
    return true;
}

void OpenHelp(const QString &topic)
{
    const QString page = HelpTopicPath(topic);
    if (page.isEmpty() || ShowHelpWindow(page) || page == HelpFilePath)
        return;
    ShowHelpWindow(HelpFilePath);
}

THelpWindow *HelpWindow()
{
    return g_helpWindow;
}

} // namespace qm
