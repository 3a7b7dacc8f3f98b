/*
 * Turns template text into report HTML. RenderReportTemplate pulls parts from a TemplateScanner
 * one at a time and does one of three things with each. It copies ordinary markup back out,
 * resolves "%key%" tags through ResolvePlaceholder, or, at a closing core.table tag, hands the
 * collected ip, name and fields to BuildReportTableHtml. That function writes the table head
 * itself, then fills the rows from one of the summary builders or by streaming category rows
 * through BuildDetailRowsHtml. Every write passes through a StoppableOutput that throws
 * RenderStopped once the pool's stop is requested, and any std::exception is caught once, at the
 * top of RenderReportTemplate, and turned into a RenderOutcome.
 */
#include "reports/reportrenderer.h"

#include "core/categories.h"
#include "core/db/dberror.h"
#include "core/messages.h"
#include "core/schema/schema.h"
#include "core/store/reportstore.h"
#include "platform/threadpool.h"
#include "reports/builtinreports.h"
#include "reports/reportnotices.h"
#include "reports/summarytables.h"
#include "reports/templatescanner.h"

#include <exception>

namespace qm {

namespace {

// A value written back between double quotes.
QString AttributeText(const QString &value)
{
    // Escaping the double quote keeps a decoded value from ending the attribute early: a value a"b
    // is written as a&quot;b.
    return value.toHtmlEscaped();
}

// The scanner keeps the attributes sorted ascending by name (case-sensitive), so walking them
// backwards writes them in descending order: attributes a="1" and b="2" give <t b="2" a="1">.
QString TagText(const TemplatePart &part, bool empty)
{
    QString text = QLatin1Char('<') + part.name;
    for (auto it = part.attributes.crbegin(); it != part.attributes.crend(); ++it)
        text += QLatin1Char(' ') + it->name + QStringLiteral("=\"") + AttributeText(it->value) + QLatin1Char('"');
    // A self-closing tag is written with a blank before the slash.
    return text + (empty ? QStringLiteral(" />") : QStringLiteral(">"));
}

// The attribute of that name (case-insensitive, the first in the list's order); empty if absent.
QString AttributeValue(const QList<TemplateAttribute> &attributes, const QString &name)
{
    // The list is sorted case-sensitively, so among names that differ only in case the one sorting
    // lower wins: "IP" (0x49) comes before "ip" (0x69).
    for (const TemplateAttribute &attribute : attributes) {
        if (attribute.name.compare(name, Qt::CaseInsensitive) == 0)
            return attribute.value;
    }
    return QString();
}

// Kept apart from AttributeValue because a present attribute may have an empty value: a fields tag
// uses it to tell name="" from no name attribute at all.
bool HasAttribute(const QList<TemplateAttribute> &attributes, const QString &name)
{
    for (const TemplateAttribute &attribute : attributes) {
        if (attribute.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsPlaceholder(const QString &name)
{
    // A one-character name "%" passes both tests as well, which is why the caller checks the size
    // before taking the inner part.
    return name.startsWith(QLatin1Char('%')) && name.endsWith(QLatin1Char('%'));
}

// The category whose run-time key equals the name, first match in category order; -1 if none.
int FindCategory(const ReportContext &context, const QString &key)
{
    // Without run-time keys in the context, the static keys of InventoryCategories are used. A
    // missing entry of categoryKeys reads as empty through QList::value and never matches.
    for (int i = 0; i < InventoryCategoryCount; ++i) {
        const QString own = context.categoryKeys.isEmpty() ? InventoryCategories[i].Key : context.categoryKeys.value(i);
        if (!own.isEmpty() && own.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

DbConnection &RequireConnection(const ReportContext &context)
{
    // Throwing here lets every table fail through the single catch in RenderReportTemplate. The
    // context's own connection failure text, when it has one, becomes the error's message.
    if (!context.connection)
        throw DbError(context.connectionFailure.isEmpty() ? QStringLiteral("The database connection is not open")
                                                          : context.connectionFailure);
    return *context.connection;
}

// Derived from std::exception so that the catch in RenderReportTemplate takes it. There
// PoolStopRequested is still true, so it ends as a stop rather than as a logged failure.
struct RenderStopped : std::exception
{
    const char *what() const noexcept override { return "The rendering was stopped"; }
};

// Passes the output on, and ends the rendering once the thread's stop is requested: the check
// comes with every row, so that a page of millions of rows stops at once.
class StoppableOutput final : public ReportOutput
{
public:
    explicit StoppableOutput(ReportOutput &output) : m_output(output) {}
    void write(const QString &text) override
    {
        // Checked before each write, the table head as much as every row.
        if (PoolStopRequested())
            throw RenderStopped();
        m_output.write(text);
    }

private:
    ReportOutput &m_output;
};

} // namespace

QString ResolvePlaceholder(const ReportContext &context, const QString &rawKey)
{
    // Keys are compared lowercased, so %Computer% and %COMPUTER% resolve alike. The lowered key
    // also goes on to GetDecodedPropertyValue.
    const QString key = rawKey.toLower();
    if (key == QLatin1String("computer"))
        return context.hostName.toHtmlEscaped();
    if (key == QLatin1String("ip"))
        return context.hostAddress.toHtmlEscaped();
    if (key == QLatin1String("currentusername"))
        return context.userName.toHtmlEscaped();
    // These keys take their text from the context's caption callback. Without a callback they
    // resolve to empty instead of falling through to the property lookup.
    static const std::pair<const char *, HardwareSummaryCaption> captions[] = {
        {"memory.noofram", HardwareSummaryCaption::MemoryNoOfRam},
        {"memory.totalsize", HardwareSummaryCaption::MemoryTotalSize},
        {"memory.memoryslots", HardwareSummaryCaption::MemorySlots},
        {"harddisk.noofharddisk", HardwareSummaryCaption::HarddiskNoOfHarddisk},
        {"harddisk.totalsize", HardwareSummaryCaption::HarddiskTotalSize},
        {"harddisk.usedspace", HardwareSummaryCaption::HarddiskUsedSpace},
        {"harddisk.freespace", HardwareSummaryCaption::HarddiskFreeSpace},
    };
    for (const auto &[name, caption] : captions) {
        if (key == QLatin1String(name))
            return context.captions ? context.captions(caption).toHtmlEscaped() : QString();
    }
    // Any other key is split at its first dot: "os.caption" is looked up as "os" and "caption",
    // and a key with no dot resolves to empty.
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    // Already HTML: the resolver escapes the stored values itself.
    return GetDecodedPropertyValue(key.left(dot), key.mid(dot + 1), context.resultStore);
}

bool BuildDetailRowsHtml(const ReportContext &context, const QString &categoryKey, const QStringList &fields,
                         std::optional<qint64> computerId, ReportOutput &output)
{
    const int category = FindCategory(context, categoryKey);
    if (category < 0)
        return false;
    // The same index picks the schema table, so the category list and schema::InventoryTables()
    // are read in one order.
    const schema::Table &table = *schema::InventoryTables().at(category);
    // Each field's column; a field without a column keeps an empty cell under its header.
    QStringList columns;
    QList<int> valueIndex;
    for (const QString &field : fields) {
        const QString column = ReportFieldColumn(table, field);
        // For fields A, B, C where B has no column, columns becomes [colA, colC] and valueIndex
        // becomes [0, -1, 1].
        valueIndex.append(column.isEmpty() ? -1 : int(columns.size()));
        if (!column.isEmpty())
            columns.append(column);
    }
    // Starting at 1 makes the first row row_odd.
    qint64 counter = 1;
    QString html;
    StreamDetailRows(RequireConnection(context), table, columns, computerId,
                     [&](const QString &ip, const QStringList &values) {
                         // One row built in place: the text keeps its room from row to row.
                         html.truncate(0);
                         html += ReportRowStart(counter++);
                         AppendReportCell(html, ip);
                         for (int index : valueIndex)
                             AppendReportCell(html, index < 0 ? QStringView() : QStringView(values.at(index)));
                         html += QLatin1String("</tr>");
                         // When called from RenderReportTemplate this is the StoppableOutput, so a
                         // stop is noticed between any two rows.
                         output.write(html);
                     });
    return true;
}

void BuildReportTableHtml(const ReportContext &context, const QString &ip, const QString &name,
                          const QStringList &fields, ReportOutput &output)
{
    // For an address that IsAllComputersAddress accepts, computerId stays empty and the detail
    // rows cover every computer. Otherwise the lookup runs first and can throw before any output.
    std::optional<qint64> computerId;
    if (!IsAllComputersAddress(ip))
        computerId = ReportComputerId(RequireConnection(context), ip);

    const bool summary = name.compare(QLatin1String(SummaryTableAllGeneral), Qt::CaseInsensitive) == 0
                         || name.compare(QLatin1String(SummaryTableAllHardware), Qt::CaseInsensitive) == 0
                         || name.compare(QLatin1String(SummaryTableAllSoftware), Qt::CaseInsensitive) == 0;
    QString head = QStringLiteral("<fieldset><legend>") + name.toHtmlEscaped() + QStringLiteral("</legend><table>");
    // Summary rows carry one cell per field only, whereas detail rows start with the address cell,
    // so only detail tables get the IP header.
    head += summary ? QStringLiteral("<tr class=\"fieldheader\">") : QStringLiteral("<tr class=\"fieldheader\"><td>IP</td>");
    for (const QString &field : fields)
        head += QStringLiteral("<td>") + field.toHtmlEscaped() + QStringLiteral("</td>");
    head += QStringLiteral("</tr>");
    output.write(head);

    // The summary builders catch their own statement failures and the table still closes. A
    // failure in BuildDetailRowsHtml propagates instead and leaves "</table></fieldset>"
    // unwritten.
    if (summary) {
        DbConnection &connection = RequireConnection(context);
        if (name.compare(QLatin1String(SummaryTableAllGeneral), Qt::CaseInsensitive) == 0)
            output.write(BuildAllGeneralHtml(connection, ip, name, fields));
        else if (name.compare(QLatin1String(SummaryTableAllHardware), Qt::CaseInsensitive) == 0)
            output.write(BuildAllHardwareHtml(connection, ip, name, fields));
        else
            output.write(BuildAllSoftwareHtml(connection, ip, name, fields));
    } else {
        // The result is not checked: a name that is no category writes the head and the closing
        // markup with no rows between.
        BuildDetailRowsHtml(context, name, fields, computerId, output);
    }
    output.write(QStringLiteral("</table></fieldset>"));
}

RenderOutcome RenderReportTemplate(const QString &templateText, const ReportContext &context, ReportOutput &target)
{
    StoppableOutput output(target);
    // The state of the current table; not cleared after a table has been rendered.
    QString tableIp, tableName;
    QStringList fields;
    try {
        TemplateScanner scanner(templateText);
        TemplatePart part;
        while (scanner.next(part)) {
            switch (part.kind) {
            case TemplatePartKind::StartTag:
                if (part.name == QLatin1String("core.table")) {
                    // A core.table without attributes is copied out as plain markup and keeps the
                    // previous table's state, so its end tag renders that table again.
                    if (part.attributes.isEmpty()) {
                        output.write(QStringLiteral("<core.table>"));
                    } else {
                        tableIp = AttributeValue(part.attributes, QStringLiteral("ip"));
                        tableName = AttributeValue(part.attributes, QStringLiteral("name"));
                        fields.clear();
                    }
                } else if (IsPlaceholder(part.name)) {
                    // "%" and "%%" both give an empty key; "%ip%" gives "ip".
                    output.write(ResolvePlaceholder(context, part.name.size() < 2 ? QString() : part.name.mid(1, part.name.size() - 2)));
                } else {
                    output.write(TagText(part, false));
                }
                break;
            case TemplatePartKind::EmptyTag:
                if (part.name == QLatin1String("fields")) {
                    // Without a name attribute the value of the attribute sorting first is used. A
                    // fields tag with no attributes adds nothing.
                    if (!part.attributes.isEmpty())
                        fields.append(HasAttribute(part.attributes, QStringLiteral("name"))
                                          ? AttributeValue(part.attributes, QStringLiteral("name"))
                                          : part.attributes.first().value);
                } else {
                    output.write(TagText(part, true));
                }
                break;
            case TemplatePartKind::EndTag:
                // An absent or empty ip attribute means "all".
                if (part.name == QLatin1String("core.table"))
                    BuildReportTableHtml(context, tableIp.isEmpty() ? QStringLiteral("all") : tableIp, tableName,
                                         fields, output);
                else
                    output.write(QStringLiteral("</") + part.name + QLatin1Char('>'));
                break;
            case TemplatePartKind::Text:
            case TemplatePartKind::CData:
                // Text and CDATA go out as the scanner decoded them, so a template's &lt;b&gt;
                // reaches the page as <b>.
                output.write(part.text);
                break;
            // These parts are dropped, but entities declared in a document type are already held
            // by the scanner and still expand in later text.
            case TemplatePartKind::XmlDeclaration:
            case TemplatePartKind::Comment:
            case TemplatePartKind::ProcessingInstruction:
            case TemplatePartKind::DocumentType:
                break;
            }
        }
    } catch (const std::exception &e) {
        // A stop also cuts the connection short: its failure is part of the stop.
        if (PoolStopRequested())
            return RenderOutcome{false, QString(), true};
        // The box text is left empty, so the failure is only logged and not shown.
        RenderOutcome outcome{false, FailureMessage(e)};
        NotifyReportFailure(QString(), QStringLiteral("ERR : ") + outcome.failure);
        return outcome;
    }
    // A default outcome is complete, with no failure.
    return RenderOutcome();
}

QString RenderReportTemplate(const QString &templateText)
{
    StringReportOutput output;
    // The outcome is dropped: a failure has already been logged, and the returned text is whatever
    // was written before it.
    RenderReportTemplate(templateText, ProgramReportContext(), output);
    return output.text();
}

} // namespace qm
