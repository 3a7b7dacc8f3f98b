// quillmark-dbgen: fills zelvar_db on a MariaDB server with N generated computers (see dbgen.h).
//   build/bench/quillmark-dbgen --port 31004 --computers 10000

#include "dbgen.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills zelvar_db with generated computers and inventories."));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Server host."), QStringLiteral("host"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("port"),
                                  QStringLiteral("3306"));
    const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("User name."), QStringLiteral("user"),
                                  QStringLiteral("root"));
    // With no default, an unset --password gives an empty string, which becomes the connection's
    // password.
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Password."),
                                      QStringLiteral("password"));
    const QCommandLineOption computers(QStringLiteral("computers"), QStringLiteral("Number of computers."),
                                       QStringLiteral("n"), QStringLiteral("10000"));
    const QCommandLineOption generations(QStringLiteral("generations"),
                                         QStringLiteral("Inventory generations per computer (1 or 2)."),
                                         QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption programs(QStringLiteral("programs"), QStringLiteral("Installed programs per computer."),
                                      QStringLiteral("n"), QStringLiteral("100"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("n"),
                                  QStringLiteral("1"));
    // groups has no option, so options.groups keeps its DbGenOptions default of 10.
    parser.addOptions({host, port, user, password, computers, generations, programs, seed});
    parser.process(app);

    qm::DbSettings settings;
    settings.host = parser.value(host);
    settings.port = parser.value(port);
    settings.user = parser.value(user);
    settings.password = parser.value(password);
    qmbench::DbGenOptions options;
    // toInt and toUInt yield 0 on text that is not a number, so "--computers ten" passes 0
    // computers. The generations value is passed on as given, without limiting it to 1 or 2.
    options.computers = parser.value(computers).toInt();
    options.generations = parser.value(generations).toInt();
    options.programs = parser.value(programs).toInt();
    options.seed = parser.value(seed).toUInt();
    try {
        qm::DbConnection server;
        server.open(settings);
        // Each progress line from the generator goes to standard error, one line at a time, so
        // standard output carries nothing.
        qmbench::GenerateInventoryDatabase(server, options, [](const QString &line) {
            std::fprintf(stderr, "%s\n", qPrintable(line));
        });
    } catch (const qm::DbError &e) {
        // Either a failed open or a failed generation ends here with exit status 1. A run that
        // gets through both returns 0.
        std::fprintf(stderr, "quillmark-dbgen: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
