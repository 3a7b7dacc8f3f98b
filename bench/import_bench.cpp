// The XML import against a MariaDB server: `files` generated inventory files of `rows` records
// each (drivers, processes, installed software and updates, and every hardware section), each
// naming a new computer. Prints, in files per second:
//   - store: InventoryWriter alone on documents parsed beforehand, one connection, computers
//     that exist already (the store path every scan and import shares);
//   - import: the whole work item per file (clean, parse, look up, register, store), one
//     after the other as the administrator starts them;
// then the peak memory of importing one file of `big` MiB.
// Run: build/bench/import_bench <port> [files=200] [rows=1500] [big=100]
// The server at 127.0.0.1:<port> (user root, no password) must be one of its own: zelvar_db is
// dropped and created anew.

#include "collect/inventory/inventorywriter.h"
#include "collect/import/threadxmlloading.h"
#include "collect/inventory/inventorydocument.h"
#include "collect/inventory/inventoryrowstatement.h"
#include "collect/inventory/inventorysections.h"
#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"
#include "dbgen.h"

#include "collect/inventory/inventoryfixture.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

namespace {

long PeakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

qm::DbSettings Server(const QString &port, const QString &database = QString())
{
    return qm::DbSettings::Of(QStringLiteral("127.0.0.1"), port, database, QStringLiteral("root"), QString());
}

void CreateDatabase(const QString &port)
{
    qm::DbConnection server;
    server.open(Server(port));
    qmbench::CreateEmptyInventoryDatabase(server);
}

// The number of records of each section: the big lists of a Windows computer, then the rest
// spread over the hardware sections.
QList<std::pair<const qm::InventorySection *, int>> RecordCounts(int rows)
{
    const QList<qm::InventorySection> &sections = qm::InventorySections();
    const std::pair<const char *, double> big[] = {
        {"Drivers", 0.27}, {"Running_Services", 0.13}, {"Installed_Software", 0.2}, {"Installed_Packs", 0.2}};
    QList<std::pair<const qm::InventorySection *, int>> counts;
    int left = rows;
    for (const auto &[name, share] : big) {
        for (const qm::InventorySection &section : sections) {
            if (section.recordName == QLatin1String(name)) {
                counts.append({&section, int(rows * share)});
                left -= int(rows * share);
            }
        }
    }
    const int others = int(sections.size()) - int(counts.size());
    int index = 0;
    for (const qm::InventorySection &section : sections) {
        bool isBig = false;
        for (const auto &[name, share] : big)
            isBig = isBig || section.recordName == QLatin1String(name);
        if (!isBig)
            counts.append({&section, left / others + (index++ < left % others ? 1 : 0)});
    }
    return counts;
}

QByteArray Inventory(int computer, int rows)
{
    qm::InventoryDocument document;
    const qm::ComputerSummary summary =
        agenttest::FixtureSummary(QStringLiteral("PC%1").arg(computer, 4, 10, QLatin1Char('0')));
    document.addComputer(summary, QStringLiteral("127.%1.%2.%3").arg(100 + computer / 65536).arg(computer / 256 % 256).arg(computer % 256));
    for (const auto &[section, count] : RecordCounts(rows)) {
        const qm::InventoryRowStatement *statement = qm::InventoryRowStatement::ForTable(section->table);
        for (int n = 1; n <= count; ++n) {
            QDomElement record = document.addRecord(section->recordName, n);
            for (const qm::InventoryStatementColumn &column : statement->columns()) {
                QString value;
                switch (column.rule) {
                case qm::InventoryValueRule::Number:
                case qm::InventoryValueRule::Raw:
                    value = QString::number(n * 7 % 1000);
                    break;
                case qm::InventoryValueRule::FlagText:
                    value = (n % 2) ? QStringLiteral("True") : QStringLiteral("False");
                    break;
                default:
                    value = QStringLiteral("%1 %2 C:\\Windows\\System32\\item%3.dll").arg(column.property).arg(n).arg(computer);
                }
                document.addChild(record, column.property, value);
            }
        }
    }
    return document.toByteArray();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <port> [files] [rows] [big MiB]\n", argv[0]);
        return 2;
    }
    const QString port = QString::fromLocal8Bit(argv[1]);
    const int files = argc > 2 ? std::atoi(argv[2]) : 200;
    const int rows = argc > 3 ? std::atoi(argv[3]) : 1500;
    const int bigMiB = argc > 4 ? std::atoi(argv[4]) : 100;
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');

    try {
        CreateDatabase(port);
        if (bigMiB > 0) {
            // One big file, first, while the process is small: the records of one file written
            // again and again until the file reaches the size asked for.
            const QByteArray one = Inventory(900000, rows);
            const qsizetype bodyStart = one.indexOf("</Computer>") + int(qstrlen("</Computer>"));
            const qsizetype bodyEnd = one.lastIndexOf("</config>");
            const QByteArray body = one.mid(bodyStart, bodyEnd - bodyStart);
            const int copies = int(std::max<qint64>(1, qint64(bigMiB) * 1024 * 1024 / body.size()));
            {
                QFile file(folder + QStringLiteral("big.xml"));
                if (!file.open(QIODevice::WriteOnly))
                    throw std::runtime_error("cannot write the big file");
                file.write(one.left(bodyStart));
                for (int i = 0; i < copies; ++i)
                    file.write(body);
                file.write(one.mid(bodyEnd));
            }
            const qint64 size = QFile(folder + QStringLiteral("big.xml")).size();
            const long before = PeakRssMiB();
            QElapsedTimer timer;
            timer.start();
            qm::ThreadXMLLoading item(QStringLiteral("Product"), folder, QStringLiteral("big.xml"),
                                      QStringLiteral("127.0.0.1"), port, QStringLiteral("zelvar_db"),
                                      QStringLiteral("root"), QString(), QString(), 0);
            item.Execute();
            std::printf("big:    %.1f MiB, %d records, %s in %.1f s, peak memory %ld MiB (before: %ld MiB)\n",
                        double(size) / (1024 * 1024), rows * copies, item.FSuccess ? "stored" : "failed",
                        timer.elapsed() / 1000.0, PeakRssMiB(), before);
            QFile::remove(folder + QStringLiteral("big.xml"));
        }

        QList<QByteArray> documents;
        qint64 bytes = 0;
        for (int i = 0; i < files; ++i) {
            documents.append(Inventory(i + 1, rows));
            bytes += documents.last().size();
        }
        std::printf("%d files of %d records, %.1f MiB in all\n", files, rows, double(bytes) / (1024 * 1024));

        // The store alone, for computers registered beforehand.
        qm::DbConnection connection;
        connection.open(Server(port, QStringLiteral("zelvar_db")));
        for (int i = 1; i <= files; ++i)
            connection.execute(QStringLiteral("insert into computer (__id,_ip,_method,_status) values (%1,'s%1','tcp',1)").arg(100000 + i));
        qm::DbQuery query(&connection);
        QElapsedTimer timer;
        qint64 storeMs = 0;
        for (int i = 0; i < files; ++i) {
            QDomDocument parsed;
            parsed.setContent(documents[i]);
            timer.start();
            qm::InventoryWriter(parsed, 100001 + i, query);
            storeMs += timer.elapsed();
        }
        const double storeSeconds = storeMs / 1000.0;
        connection.close();
        std::printf("store:  %.1f files/s (%.0f rows/s)\n", files / storeSeconds, files * double(rows) / storeSeconds);

        // The whole import per file: each file names a new computer.
        for (int i = 0; i < files; ++i)
            WriteFile(folder + QStringLiteral("QuillMk_%1.xml").arg(i), documents[i]);
        documents.clear();
        int failed = 0;
        timer.restart();
        for (int i = 0; i < files; ++i) {
            qm::ThreadXMLLoading item(QStringLiteral("Product"), folder, QStringLiteral("QuillMk_%1.xml").arg(i),
                                      QStringLiteral("127.0.0.1"), port, QStringLiteral("zelvar_db"),
                                      QStringLiteral("root"), QString(), QString(), 0);
            item.Execute();
            failed += item.FSuccess ? 0 : 1;
        }
        const double importSeconds = timer.elapsed() / 1000.0;
        std::printf("import: %.1f files/s (%.0f rows/s), %d failed\n", files / importSeconds,
                    files * double(rows) / importSeconds, failed);

    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
