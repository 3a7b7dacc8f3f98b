#pragma once

// The database reads of the report tables: the three summaries over all computers and the
// rows of one inventory table. Every function reads the latest scan only (_mostupdate 1),
// takes its text values through the connection's quoting and its table and column names
// only from the schema description, and throws DbError when a statement fails.
//
// The statements are set-based: a summary costs a fixed number of statements whatever the
// number of computers, and the rows of an inventory table are streamed, never held at once.

#include "core/db/dbconnection.h"
#include "core/schema/schema.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

// Whether an address text of a report table means every computer: empty, or "all" in any case.
bool IsAllComputersAddress(const QString &address);

// ---- General summary ------------------------------------------------------------------------

// One computer of the general summary: its identity and what its latest scan holds of each
// category, as stored (the caller formats). Lists keep the records' order (by __id).
struct GeneralSummaryRow
{
    qint64 id = 0;
    QString computerName;
    QString ip;
    // The first operating-system, BIOS and baseboard record; empty texts when there is none.
    QString osCaption, osVersion, osSerialNumber, osRegisteredUser;
    QString biosCaption, biosVersion;
    QString boardManufacturer, boardProduct;
    QStringList cpuNames;
    QStringList memoryCapacities;   // of the modules that are not of the types 10 to 14
    QStringList diskSizes;
    QList<QPair<QString, QString>> logicalDisks;   // name and size of the local disks (media type 12)
    QStringList cdroms, floppies, tapes, monitors, displayCards, soundCards;
    QStringList networkAdapters;   // descriptions of the adapters whose connection status is not 0
    QStringList modems;
};

// The statement of the computers: every computer (active or not), or those with that address.
QString GeneralSummaryComputerStatement(DbConnection &connection, const QString &address);
// The statements of the categories (15), each over every computer (or those with that address),
// ordered by computer and record.
QStringList GeneralSummaryCategoryStatements(DbConnection &connection, const QString &address);
// Every computer with its digest, in the order of their keys: 16 statements.
std::vector<GeneralSummaryRow> ReadGeneralSummary(DbConnection &connection, const QString &address);

// ---- Hardware summary -----------------------------------------------------------------------

// One row of the hardware summary: an active computer with one distinct combination of BIOS
// name, operating-system caption and processor name of its latest scan.
struct HardwareSummaryRow
{
    QString computerName, ip, cpuName, cpuNumber, osCaption, biosName;
    qint64 physicalTotalMemory = 0;
    QString physicalUsedSlot, physicalSlot, hdNumber;
    qint64 hdSpace = 0;
    qint64 hdFreeSpace = 0;
};

// The one statement of the hardware summary. The latest-scan conditions of the joined tables
// stand in their join conditions, so an active computer whose latest scan lacks a BIOS,
// operating-system or processor record is still listed (with empty names).
QString HardwareSummaryStatement(DbConnection &connection, const QString &address);
std::vector<HardwareSummaryRow> ReadHardwareSummary(DbConnection &connection, const QString &address);

// ---- Software summary -----------------------------------------------------------------------

struct SoftwareSummaryRow
{
    QString name, version, publisher, availableLicenses, usedLicenses;
};

QString SoftwareSummaryStatement();
std::vector<SoftwareSummaryRow> ReadSoftwareSummary(DbConnection &connection);

// ---- Addresses of the field picker -------------------------------------------------------------

// Every address of an active computer once, trimmed, in the order the server sorts the column.
QStringList ActiveComputerAddresses(DbConnection &connection);

// ---- Rows of one inventory table --------------------------------------------------------------

// The __id of the first computer with that address; 0 when there is none.
qint64 ReportComputerId(DbConnection &connection, const QString &address);

// The column of an inventory table that a report field names: "_" + field, else "_" + field +
// "_" (the serial port's Binary), compared without regard to case; empty when there is none.
QString ReportFieldColumn(const schema::Table &table, const QString &field);

// The statement of the rows of an inventory table: the owning computer's address, then the
// given columns (each from the table's own columns), of the latest scan, of one computer when
// computerId is given, in the order of the rows' keys.
QString DetailRowsStatement(const schema::Table &table, const QStringList &columns,
                            std::optional<qint64> computerId);
// Streams those rows: `visit` receives the address and the values of the columns.
void StreamDetailRows(DbConnection &connection, const schema::Table &table, const QStringList &columns,
                      std::optional<qint64> computerId,
                      const std::function<void(const QString &ip, const QStringList &values)> &visit);

} // namespace qm
