// quillmark-viewshow: shows one of the all-computer views over a database (for instance one
// that quillmark-dbgen filled), to look at it with real amounts of data.
//   build/bench/quillmark-viewshow --port 31004 --view general|hardware|computer [--address A] [--sort N]

#include "core/categories.h"
#include "core/paths.h"
#include "core/messages.h"
#include "ui/views/frameallgeneral.h"
#include "ui/views/frameallhardware.h"
#include "ui/views/framegeneral.h"
#include "ui/common/viewloader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QStatusBar>

int main(int argc, char **argv)
{
    // The application has to exist before the parser, because process() reads the arguments from
    // it.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"),
                                  QStringLiteral("3306"));
    // Any value other than "computer" or "hardware" opens the general view.
    const QCommandLineOption view(QStringLiteral("view"), QStringLiteral("general or hardware."), QStringLiteral("view"),
                                  QStringLiteral("general"));
    // The default of -1 means no click; a non-numeric value gives toInt() 0, so "--sort x" clicks
    // column 0.
    const QCommandLineOption sort(QStringLiteral("sort"), QStringLiteral("Column position to click once loaded."),
                                  QStringLiteral("n"), QStringLiteral("-1"));
    // Read only when the view is "computer".
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("The computer of --view computer."),
                                     QStringLiteral("address"), QStringLiteral("127.100.0.1"));
    parser.addOptions({port, view, sort, address});
    parser.process(app);

    qm::AssignInventoryCategoryNames();
    // Each category takes the show flag of the spec at the same index, so the columns are those of
    // a default setup.
    for (int i = 0; i < qm::InventoryCategoryCount; ++i)
        qm::InventoryCategories[std::size_t(i)].Show = qm::CategorySpecs[std::size_t(i)].ShowDefault;
    qm::AlternateRowColor = qm::RowColor;
    // The lambda captures parser and port by reference; both live until main returns, so the views
    // can call it at any time during app.exec(). The database is always zelvar_db, whatever the
    // options.
    qm::SetViewDbSettingsSource([&] {
        qm::DbSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = parser.value(port);
        settings.user = QStringLiteral("root");
        settings.database = QStringLiteral("zelvar_db");
        return settings;
    });

    QMainWindow window;
    window.resize(1380, 860);
    // This view returns early, so the status bar message and the click after loading apply only to
    // the list views.
    if (parser.value(view) == QLatin1String("computer")) {
        auto *one = new qm::TFrameGeneralInformation(&window);
        one->LoadComputer(parser.value(address));
        window.setCentralWidget(one);
        window.show();
        return app.exec();
    }
    qm::AllComputerListFrame *frame = nullptr;
    if (parser.value(view) == QLatin1String("hardware")) {
        auto *hardware = new qm::TFrameAllHardwareInformation(&window);
        hardware->LoadAll();
        frame = hardware;
    } else {
        auto *general = new qm::TFrameAllGeneralInformation(&window);
        general->setTreeSource([&] {
            // Every computer in id order under "ALL PC", as a tree without groups shows them.
            qm::DbConnection db;
            // The connection uses the settings source set above, so it reaches the same server as
            // the frame.
            db.open(qm::ViewDbSettings());
            QStringList nodes{QStringLiteral("ALL PC")};
            qm::DbResult r = db.query(QStringLiteral("SELECT _ip FROM computer ORDER BY __id"));
            for (r.first(); !r.eof(); r.next())
                nodes << r.value(0) + QStringLiteral(" [Active]");
            return nodes;
        });
        general->LoadAllGeneral();
        frame = general;
    }
    window.setCentralWidget(frame);
    window.statusBar()->showMessage(QStringLiteral("Loading..."));
    // The click waits for loaded so that the rows it sorts are in the list; frame, window and
    // parser are captured by reference and stay alive while exec() runs.
    QObject::connect(frame, &qm::AllComputerListFrame::loaded, &window, [&] {
        window.statusBar()->showMessage(QStringLiteral("%1 rows").arg(frame->list()->rowCountShown()));
        if (parser.value(sort).toInt() >= 0)
            frame->list()->columnClicked(parser.value(sort).toInt());
    });
    window.show();
    return app.exec();
}
