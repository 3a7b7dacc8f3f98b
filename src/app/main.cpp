#include "core/entry.h"
#include "ui/main/formmenu.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(qm::ApplicationTitle));

    qm::EntryOptions options;
    options.createMainWindow = [] { return new qm::TFormMenu; };
    return qm::RunQuillmarkServer(options);
}
