#pragma once

// The five report templates that are part of the system: "All General", "All Hardware",
// "All Software", "Detail Hardware Info" and "Detail Software Info". They are no files: the
// report window lists them first, renders them like any template and writes their pages, but
// never writes, renames or deletes a template of theirs.

#include <QString>
#include <QStringList>
#include <span>

namespace qm {

// The table names of the three summary tables.
inline constexpr char SummaryTableAllGeneral[] = "AllGeneral";
inline constexpr char SummaryTableAllHardware[] = "AllHardware";
inline constexpr char SummaryTableAllSoftware[] = "AllSoftware";
// Their captions.
inline constexpr char SummaryCaptionAllGeneral[] = "All General";
inline constexpr char SummaryCaptionAllHardware[] = "All Hardware";
inline constexpr char SummaryCaptionAllSoftware[] = "All Software";

struct BuiltInReportTemplate
{
    const char *name;                   // the caption in the report list and the page's file name
    std::span<const char *const> lines;
};

// The five entries, in list order.
std::span<const BuiltInReportTemplate> BuiltInReportTemplates();

// Whether the name is one of the five (exact, case-sensitive).
bool IsBuiltInReportName(const QString &name);

// The template text of a built-in report: its lines, each followed by CR LF; empty for a name
// that is none of the five.
QString BuiltInReportText(const QString &name);

// The five names in list order.
QStringList BuiltInReportNames();

} // namespace qm
