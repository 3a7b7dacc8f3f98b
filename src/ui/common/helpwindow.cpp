#include "ui/common/helpwindow.h"

#include "core/entry.h"
#include "core/paths.h"
#include "ui/common/desktopseams.h"
#include "ui/common/windowframe.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace qm {

namespace {

QPointer<THelpWindow> g_helpWindow;

// The help window's client size when the screen holds it.
constexpr QSize kHelpWindowSize(820, 620);

// A window of its own, or, with an owner, a dialog window of the owner's, which the window
// manager keeps above it (with a maximise button, since it holds pages to read).
Qt::WindowFlags HelpWindowFlags(const QWidget *owner)
{
    return owner ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                       | Qt::WindowCloseButtonHint
                 : Qt::WindowFlags(Qt::Window);
}

bool IsReadablePage(const QString &path)
{
    const QFileInfo file(path);
    return file.isFile() && file.isReadable();
}

} // namespace

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, HelpWindowFlags(parent))
{
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(QStringLiteral("Quillmark Server Help"));
    resize(kHelpWindowSize);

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

bool ShowHelpWindow(const QString &page, QWidget *asker)
{
    if (!IsReadablePage(page))
        return false;
    QWidget *owner = asker ? asker->window() : nullptr;
    if (!g_helpWindow) {
        g_helpWindow = new THelpWindow(owner);
        AdoptByApplication(g_helpWindow);
        // The asking window's frame stands for the help window's until the window system has
        // framed it (the same window manager frames both).
        (new WindowFrameSizer(g_helpWindow))
            ->setFrameSize(FrameSizeForClient(kHelpWindowSize, WindowFrameMargins(owner)), true);
    } else if (g_helpWindow->parentWidget() != owner) {
        // Another window asks: the help window moves above it, where it is.
        const QPoint at = g_helpWindow->pos();
        g_helpWindow->setParent(owner, HelpWindowFlags(owner));
        g_helpWindow->move(at);
    }
    g_helpWindow->showPage(page);
    g_helpWindow->show();
    g_helpWindow->raise();
    g_helpWindow->activateWindow();
    return true;
}

void OpenHelp(const QString &topic, QWidget *asker)
{
    const QString page = HelpTopicPath(topic);
    if (page.isEmpty() || ShowHelpWindow(page, asker) || page == HelpFilePath)
        return;
    ShowHelpWindow(HelpFilePath, asker);
}

THelpWindow *HelpWindow()
{
    return g_helpWindow;
}

} // namespace qm
