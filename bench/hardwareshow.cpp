// quillmark-hardwareshow: scans this machine into a database and shows its hardware view, or a
// PC information window, to look at both with real data.
//   build/bench/quillmark-hardwareshow --port 31011 [--scan] [--window] [--tab N]
// --scan creates an empty zelvar_db and stores a local scan of this machine as 127.0.0.1.

#include "collect/queue/workitemfactory.h"
#include "core/categories.h"
#include "dbgen.h"
#include "ui/views/formpcinformation.h"
#include "ui/views/framehardware.h"
#include "ui/common/viewloader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMainWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"),
                                  QStringLiteral("3306"));
    const QCommandLineOption scan(QStringLiteral("scan"), QStringLiteral("Scan this machine into a new database."));
    const QCommandLineOption window(QStringLiteral("window"), QStringLiteral("Open a PC information window."));
    const QCommandLineOption tab(QStringLiteral("tab"), QStringLiteral("Hardware tab to show."), QStringLiteral("n"),
                                 QStringLiteral("0"));
    const QCommandLineOption box(QStringLiteral("box"), QStringLiteral("Property row to double-click once loaded."),
                                 QStringLiteral("property"));
    parser.addOptions({port, scan, window, tab, box});
    parser.process(app);

    // Category names are assigned first, and every category is marked shown, before any view is
    // built, so both views list every inventory category.
    qm::AssignInventoryCategoryNames();
    for (qm::TInventoryCategory &category : qm::InventoryCategories)
        category.Show = true;
    qm::DbSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = parser.value(port);
    settings.user = QStringLiteral("root");
    // Views take their connection from this source: the same host, port and root user, with
    // zelvar_db as database. The `settings` object keeps no database, so the scan branch can drop
    // and recreate zelvar_db over it.
    qm::SetViewDbSettingsSource([settings] {
        qm::DbSettings database = settings;
        database.database = QStringLiteral("zelvar_db");
        return database;
    });
    const QString address = QStringLiteral("127.0.0.1");

    if (parser.isSet(scan)) {
        qm::DbConnection server;
        server.open(settings);
        qmbench::CreateEmptyInventoryDatabase(server);
        server.execute(QStringLiteral("INSERT INTO zelvar_db.computer (_ip,_computer_name,_method,_status) "
                                      "VALUES (\"127.0.0.1\",\"localhost\",\"local\",1)"));
        // The backup folder is a temporary directory that is removed at the end of this block, so
        // the scan's backup files do not outlast the run.
        QTemporaryDir backups;
        qm::WorkItemRequest request;
        request.kind = qm::WorkItemKind::LocalScan;
        request.computerId = int(server.lastInsertId());
        request.address = address;
        request.arguments = qm::WmiArguments{QStringLiteral("."), QStringLiteral("root\\CIMV2"), QString(), QString()};
        request.backupFolder = backups.path() + QLatin1Char('/');
        request.backupPrefix = QStringLiteral("QuillMk_");
        request.database = qm::ViewDbSettings();
        auto item = qm::BuildWorkItem(request);
        // Execute runs synchronously on the main thread before any view is created, so the views
        // below read the scan that was just stored.
        item->Execute();
        const qm::WorkItemOutcome outcome = item->Outcome();
        std::fprintf(stderr, "local scan: %s %s\n", outcome.success ? "stored" : "failed",
                     qPrintable(outcome.errorText));
    }

    QMainWindow main;
    // With --window, the PC information window is used and the QMainWindow is never shown. Once
    // the window has loaded, a --tab above 0 switches it to the hardware frame and that page.
    if (parser.isSet(window)) {
        qm::TFormPCInformation *information = qm::OpenPCInformationWindow(address);
        QObject::connect(information, &qm::TFormPCInformation::loaded, information, [&] {
            if (parser.value(tab).toInt() > 0) {
                information->ShowHardwareFrame();
                information->hardwareFrame()->pages()->setCurrentIndex(parser.value(tab).toInt());
            }
        });
        // Returning here keeps the hardware frame below from being built.
        return app.exec();
    }
    auto *frame = new qm::TFrameHardwareInformation(&main);
    main.setCentralWidget(frame);
    main.resize(1100, 760);
    frame->LoadComputer(address);
    // --tab sets both the starting page and the HardwareTabNameRows entry whose property list
    // --box searches, so it must be a valid index into that table.
    const int shown = parser.value(tab).toInt();
    frame->pages()->setCurrentIndex(shown);
    // With --box set, after loading, every shown row whose caption equals the --box text is
    // selected. PropertyListDblClick is then called whether or not a row matched. Capturing parser
    // by reference holds because main stays in app.exec() while the lambda can run.
    QObject::connect(frame, &qm::TFrameHardwareInformation::loaded, frame, [&, frame, shown] {
        if (!parser.isSet(box))
            return;
        auto *list = frame->findChild<qm::InventoryListView *>(
            QLatin1String(qm::HardwareTabNameRows()[std::size_t(shown)].propertyList));
        for (int row = 0; row < list->rowCountShown(); ++row)
            if (list->shownRow(row).caption == parser.value(box))
                list->selectionModel()->select(list->model()->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        frame->PropertyListDblClick(shown);
    });
    main.show();
    return app.exec();
}
