/*
 * Builds the row HTML of the three summary tables. Each public builder reads its rows from the
 * store, and RowsHtml walks them, asking the table's cell function for each template field and
 * escaping the text through AppendReportCell. Guarded wraps each read-and-build; because the rows
 * are collected in one string that is returned only on success, a failure reports itself through
 * NotifyReportFailure and leaves the table with no rows. ReportRowStart and AppendReportCell are
 * shared with the renderer's detail rows.
 */
#include "reports/summarytables.h"

#include "core/db/dberror.h"
#include "platform/formatbytesize.h"
#include "platform/textutil.h"
#include "platform/threadpool.h"
#include "reports/reportnotices.h"

#include <exception>

namespace qm {

namespace {

// Compared without regard to case, so a field named "cpu" selects the CPU cell.
bool Is(const QString &field, const char *name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A stored size as a 64-bit integer; a text that is no integer counts 0.
qint64 SizeValue(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are ignored: " 1024 " counts 1024, while "1.5e3" or an empty text counts
    // 0.
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

QString SumText(const QStringList &sizes)
{
    qint64 total = 0;
    for (const QString &size : sizes)
        total += SizeValue(size);
    // For ["1024", "x", "2048"] the total is 3072 before formatting.
    return FormatByteSize(total);
}

// Runs a builder; a failure is shown and logged as "ERR : " + its message and gives no rows.
// A failure that comes of a requested stop (the connection cut short) passes on unreported.
template <typename Build>
QString Guarded(Build build)
{
    try {
        // Any rows built before an exception are discarded together with the lambda's string.
        return build();
    } catch (const std::exception &e) {
        // Rethrown so that RenderReportTemplate sees the exception and ends the rendering as
        // stopped.
        if (PoolStopRequested())
            throw;
        const QString text = QStringLiteral("ERR : ") + FailureMessage(e);
        // The box and the log get the same text.
        NotifyReportFailure(text, text);
        return QString();
    }
}

// firstRow picks the class of the first row: 1 gives row_odd and 0 gives row_even, and the classes
// alternate after that.
template <typename Row, typename Cell>
QString RowsHtml(const std::vector<Row> &rows, const QStringList &fields, qint64 firstRow, Cell cell)
{
    QString html;
    qint64 counter = firstRow;
    for (const Row &row : rows) {
        html += ReportRowStart(counter++);
        for (const QString &field : fields)
            AppendReportCell(html, cell(row, field));
        html += QStringLiteral("</tr>");
    }
    return html;
}

} // namespace

QString JoinRecordTexts(const QStringList &texts)
{
    QString joined;
    for (const QString &text : texts) {
        // Empty records that come first vanish, while later ones still leave a separator: ["",
        // "B"] gives "B", but ["A ", "", "B"] gives "A |  | B".
        const QString trimmed = TrimBlanks(text);
        if (joined.isEmpty())
            joined = trimmed;
        else
            joined += QStringLiteral(" | ") + trimmed;
    }
    return joined;
}

QString ReportRowStart(qint64 row)
{
    // Row 1 is row_odd, rows 0 and 2 are row_even; the class value is written without quotes.
    return row % 2 != 0 ? QStringLiteral("<tr class=row_odd>") : QStringLiteral("<tr class=row_even>");
}

QString ReportCell(const QString &text)
{
    QString html;
    AppendReportCell(html, text);
    return html;
}

void AppendReportCell(QString &html, QStringView text)
{
    // The escaping of QString::toHtmlEscaped, written straight into the row.
    html += QLatin1String("<td>");
    qsizetype start = 0;
    // Copies the runs between special characters in one piece each: "a<b" becomes
    // "<td>a&lt;b</td>". A single quote is left as it is.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char *entity = c == u'<'   ? "&lt;"
                             : c == u'>' ? "&gt;"
                             : c == u'&' ? "&amp;"
                             : c == u'"' ? "&quot;"
                                         : nullptr;
        if (!entity)
            continue;
        // The run since the previous special character.
        html += text.mid(start, i - start);
        html += QLatin1String(entity);
        start = i + 1;
    }
    // The rest after the last special character, or the whole text when there was none.
    html += text.mid(start);
    html += QLatin1String("</td>");
}

QString GeneralSummaryCell(const GeneralSummaryRow &row, const QString &field)
{
    if (Is(field, "Computer"))
        return row.computerName;
    if (Is(field, "IP"))
        return row.ip;
    if (Is(field, "OperationSystem"))
        return row.osCaption + QLatin1Char(' ') + row.osVersion;
    if (Is(field, "SerialNumber"))
        return row.osSerialNumber;
    if (Is(field, "RegisterUser"))
        return row.osRegisteredUser;
    if (Is(field, "BIOS"))
        return row.biosCaption + QLatin1Char(' ') + row.biosVersion;
    if (Is(field, "CPU"))
        return JoinRecordTexts(row.cpuNames);
    if (Is(field, "Memory"))
        return SumText(row.memoryCapacities);
    if (Is(field, "Harddisk"))
        return SumText(row.diskSizes);
    if (Is(field, "LogicalDisk")) {
        QStringList disks;
        for (const auto &[name, size] : row.logicalDisks)
            disks.append(name + FormatByteSize(SizeValue(size)));
        return JoinRecordTexts(disks);
    }
    if (Is(field, "DVDCD_Rom"))
        return JoinRecordTexts(row.cdroms);
    if (Is(field, "FloppyDrive"))
        return JoinRecordTexts(row.floppies);
    if (Is(field, "TapeDrive"))
        return JoinRecordTexts(row.tapes);
    if (Is(field, "Motherboard"))
        return TrimBlanks(row.boardManufacturer) + QLatin1Char(' ') + TrimBlanks(row.boardProduct);
    if (Is(field, "Monitor"))
        return JoinRecordTexts(row.monitors);
    if (Is(field, "DisplayCard"))
        return JoinRecordTexts(row.displayCards);
    if (Is(field, "SoundCard"))
        return JoinRecordTexts(row.soundCards);
    if (Is(field, "NetworkAdapter"))
        return JoinRecordTexts(row.networkAdapters);
    if (Is(field, "Modem"))
        return JoinRecordTexts(row.modems);
    return QString();
}

QString HardwareSummaryCell(const HardwareSummaryRow &row, const QString &field)
{
    if (Is(field, "Computer"))
        return TrimBlanks(row.computerName);
    if (Is(field, "IP"))
        return TrimBlanks(row.ip);
    if (Is(field, "CPU"))
        return TrimBlanks(row.cpuName);
    if (Is(field, "NoOfCPU"))
        return TrimBlanks(row.cpuNumber);
    if (Is(field, "OS"))
        return TrimBlanks(row.osCaption);
    if (Is(field, "BIOS"))
        return TrimBlanks(row.biosName);
    if (Is(field, "Memory"))
        return FormatByteSize(row.physicalTotalMemory);
    // Used and total slots as stored, without trimming, for example "2/4".
    if (Is(field, "MemorySlots"))
        return row.physicalUsedSlot + QLatin1Char('/') + row.physicalSlot;
    if (Is(field, "NoOfHarddisk"))
        return TrimBlanks(row.hdNumber);
    if (Is(field, "TotalHarddiskSpace"))
        return FormatByteSize(row.hdSpace);
    if (Is(field, "TotalHarddiskFreeSpace"))
        return FormatByteSize(row.hdFreeSpace);
    return QString();
}

QString SoftwareSummaryCell(const SoftwareSummaryRow &row, const QString &field)
{
    if (Is(field, "Software"))
        return TrimBlanks(row.name);
    if (Is(field, "Version"))
        return TrimBlanks(row.version);
    if (Is(field, "Publisher"))
        return TrimBlanks(row.publisher);
    if (Is(field, "NoOfAvailableLicenses"))
        return TrimBlanks(row.availableLicenses);
    if (Is(field, "NoOfUsedLicenses"))
        return TrimBlanks(row.usedLicenses);
    return QString();
}

QString BuildAllGeneralHtml(DbConnection &connection, const QString &ip, const QString &, const QStringList &fields)
{
    // General and hardware rows start at row 1; the software table starts at row 0, so its first
    // row is row_even.
    return Guarded([&] { return RowsHtml(ReadGeneralSummary(connection, ip), fields, 1, GeneralSummaryCell); });
}

QString BuildAllHardwareHtml(DbConnection &connection, const QString &ip, const QString &, const QStringList &fields)
{
    return Guarded([&] { return RowsHtml(ReadHardwareSummary(connection, ip), fields, 1, HardwareSummaryCell); });
}

QString BuildAllSoftwareHtml(DbConnection &connection, const QString &, const QString &, const QStringList &fields)
{
    return Guarded([&] { return RowsHtml(ReadSoftwareSummary(connection), fields, 0, SoftwareSummaryCell); });
}

} // namespace qm
