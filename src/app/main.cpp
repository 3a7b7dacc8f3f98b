#include "core/entry.h"
#include "ui/main/artwork.h"
#include "ui/main/formmenu.h"
#include "ui/main/splash.h"
#include "ui/main/widgetmessagebox.h"
#include "ui/reports/reportviewer.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The report window's page engine is set up before the application exists.
    qm::PrepareReportViewerEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(qm::ApplicationTitle));
    // The mark: the icon of every window and of the tray.
    QApplication::setWindowIcon(qm::ProductIcon());
    qm::InstallWidgetMessageBoxes();

    qm::EntryOptions options;
    options.createMainWindow = [] { return new qm::TFormMenu; };
    options.showSplash = [](int milliseconds, const std::function<bool()> &interrupt) {
        qm::TSplash98Form splash;
        splash.showFor(milliseconds, interrupt);
    };
    return qm::RunQuillmarkServer(options);
}
