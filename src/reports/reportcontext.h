#pragma once

// What a rendering reads besides its template: the database connection, this machine's host
// name, address and user, the captions of the hardware summary that the main window's
// hardware frame shows, and the result store of the decoded-value placeholders. The program's
// own context is taken from the main data module and the start-up globals; tests build theirs.
//
// ReportOutput receives the page text as it is produced, so that a large page goes to its file
// piece by piece instead of being held whole.

#include "core/db/dbconnection.h"
#include "inventory/propertypairing.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

// The seven captions of the hardware frame's memory and hard-disk summary.
enum class HardwareSummaryCaption {
    MemoryNoOfRam,
    MemoryTotalSize,
    MemorySlots,
    HarddiskNoOfHarddisk,
    HarddiskTotalSize,
    HarddiskUsedSpace,
    HarddiskFreeSpace,
};
using HardwareCaptionSource = std::function<QString(HardwareSummaryCaption)>;

// The main window registers its hardware frame's captions here; until then they are empty.
void SetHardwareCaptionSource(HardwareCaptionSource source);

struct ReportContext
{
    DbConnection *connection = nullptr;
    // Why there is no connection (its failure to open), for the failure of the tables' reads.
    QString connectionFailure;
    QString hostName;
    QString hostAddress;
    QString userName;
    HardwareCaptionSource captions;
    std::vector<ResultTableRef> resultStore;
    // The categories' keys in category order, which table names are matched against; empty:
    // those of the category records as they stand (InventoryCategories).
    QStringList categoryKeys;
    // Whatever the values above point into, when the context holds copies of its own.
    std::shared_ptr<const void> ownedValues;
};

// The running program's context: the main connection, LocalHostName, LocalIPAddress,
// LocalUserName, the registered captions and the result tables of the categories.
ReportContext ProgramReportContext();
// The same values taken now, for a rendering on another thread, which sets the connection of
// its own: the captions as the hardware view shows them at this moment, the categories' keys
// and copies of the result tables, so that the rendering reads nothing that this thread may
// change meanwhile (the options dialog writes the category records).
ReportContext ProgramReportContextSnapshot();

class ReportOutput
{
public:
    virtual ~ReportOutput() = default;
    virtual void write(const QString &text) = 0;
};

// Collects the output in memory.
class StringReportOutput : public ReportOutput
{
public:
    void write(const QString &text) override { m_text += text; }
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace qm
