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
#include <functional>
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
    QString hostName;
    QString hostAddress;
    QString userName;
    HardwareCaptionSource captions;
    std::vector<ResultTableRef> resultStore;
};

// The running program's context: the main connection, LocalHostName, LocalIPAddress,
// LocalUserName, the registered captions and the result tables of the categories.
ReportContext ProgramReportContext();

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
