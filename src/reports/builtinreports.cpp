/*
 * Holds the five built-in report templates as static arrays of text lines and finds them by exact
 * caption. Each template opens with a title-bar table and then lists core.table elements, each
 * naming a table and the fields to show; BuiltInReportText joins a template's lines with CR LF.
 * Everything lives in static storage, so the spans and name pointers handed out stay valid for the
 * whole run.
 */
#include "reports/builtinreports.h"

namespace qm {

namespace {

// The title is spliced between adjacent string literals at compile time, so it must itself be a
// string literal; the macro is undefined again after the last template.
#define QM_TITLE_BAR(title)                                                                                  \
    "<table width=\"100%\" border=\"0\"  cellspacing=\"1\" cellpadding=\"5\"><tr class=\"tableheader\"><th " \
    "colspan=\"2\">" title "</th></tr></table>"

// These fields are those of the All General catalogue entry, all of them and in the same order.
const char *const AllGeneralLines[] = {
    QM_TITLE_BAR("All General Info"),
    "<core.table name=\"AllGeneral\" ip=\"all\">",
    "<fields name=\"Computer\" /><fields name=\"IP\" /><fields name=\"OperationSystem\" /><fields name=\"SerialNumber\" />",
    "<fields name=\"RegisterUser\" /><fields name=\"BIOS\" /><fields name=\"CPU\" /><fields name=\"Memory\" />",
    "<fields name=\"Harddisk\" /><fields name=\"LogicalDisk\" /><fields name=\"DVDCD_Rom\" /><fields name=\"FloppyDrive\" />",
    "<fields name=\"TapeDrive\" /><fields name=\"Motherboard\" /><fields name=\"Monitor\" /><fields name=\"DisplayCard\" />",
    "<fields name=\"SoundCard\" /><fields name=\"NetworkAdapter\" /><fields name=\"Modem\" />",
    "</core.table>",
};

// The same match holds here with the All Hardware catalogue entry.
const char *const AllHardwareLines[] = {
    QM_TITLE_BAR("All Hardware Info"),
    "<core.table name=\"AllHardware\" ip=\"all\">",
    "<fields name=\"Computer\" /><fields name=\"IP\" /><fields name=\"CPU\" /><fields name=\"NoOfCPU\" />",
    "<fields name=\"OS\" /><fields name=\"BIOS\" /><fields name=\"Memory\" /><fields name=\"MemorySlots\" />",
    "<fields name=\"NoOfHarddisk\" /><fields name=\"TotalHarddiskSpace\" /><fields name=\"TotalHarddiskFreeSpace\" />",
    "</core.table>",
};

// Unlike the other two summaries, this table has no ip attribute, matching the catalogue entry
// that offers no address choice.
const char *const AllSoftwareLines[] = {
    QM_TITLE_BAR("All Software Info"),
    "<core.table name=\"AllSoftware\">",
    "<fields name=\"Software\" /><fields name=\"Version\" /><fields name=\"Publisher\" />",
    "<fields name=\"NoOfAvailableLicenses\" /><fields name=\"NoOfUsedLicenses\" />",
    "</core.table>",
};

// The detail templates list several category tables, each with ip="all" and a few fields picked by
// hand.
const char *const DetailHardwareLines[] = {
    QM_TITLE_BAR("Hardware Info"),
    "<core.table name=\"CPU\" ip=\"all\"><fields name=\"Name\" /><fields name=\"L2CacheSize\" /></core.table>",
    "<core.table name=\"Motherboard\" ip=\"all\"><fields name=\"Manufacturer\" /><fields name=\"Product\" /></core.table>",
    "<core.table name=\"WindowOS\" ip=\"all\"><fields name=\"Caption\" /><fields name=\"Version\" /><fields "
    "name=\"SerialNumber\" /><fields name=\"RegisteredUser\" /></core.table>",
    "<core.table name=\"Memory\" ip=\"all\"><fields name=\"BankLabel\" /><fields name=\"Capacity\" /><fields "
    "name=\"MemoryType\" /></core.table>",
    "<core.table name=\"Harddisk\" ip=\"all\"><fields name=\"Name\" /><fields name=\"Caption\" /><fields "
    "name=\"Capabilities\" /><fields name=\"Size\" /></core.table>",
    "<core.table name=\"LogicalDisk\" ip=\"all\"><fields name=\"Name\" /><fields name=\"Size\" /></core.table>",
    "<core.table name=\"Monitor\" ip=\"all\"><fields name=\"Name\" /><fields name=\"PixelsPerXLogicalInch\" "
    "/><fields name=\"PixelsPerYLogicalInch\" /></core.table>",
    "<core.table name=\"DVDCD_Rom\" ip=\"all\"><fields name=\"Name\" /><fields name=\"Drive\" /></core.table>",
    "<core.table name=\"NetworkAdapter\" ip=\"all\"><fields name=\"Name\" /><fields name=\"Availability\" /></core.table>",
};

const char *const DetailSoftwareLines[] = {
    QM_TITLE_BAR("Software Info"),
    "<core.table name=\"WindowOS\" ip=\"all\"><fields name=\"Caption\" /><fields name=\"CSDVersion\" /><fields "
    "name=\"Version\" /><fields name=\"RegisteredUser\" /><fields name=\"SerialNumber\" /></core.table>",
    "<core.table name=\"InstalledSoftware\" ip=\"all\"><fields name=\"DisplayName\" /><fields "
    "name=\"DisplayVersion\" /></core.table>",
    "<core.table name=\"InstalledPacks\" ip=\"all\"><fields name=\"DisplayName\" /><fields "
    "name=\"DisplayVersion\" /></core.table>",
    "<core.table name=\"RunningServices\" ip=\"all\"><fields name=\"Name\" /></core.table>",
    "<core.table name=\"Drivers\" ip=\"all\"><fields name=\"Name\" /></core.table>",
};

#undef QM_TITLE_BAR

// This order is the list order of BuiltInReportTemplates and BuiltInReportNames; names must stay
// unique because FindBuiltIn returns the first match.
const BuiltInReportTemplate Templates[] = {
    {"All General", AllGeneralLines},
    {"All Hardware", AllHardwareLines},
    {"All Software", AllSoftwareLines},
    {"Detail Hardware Info", DetailHardwareLines},
    {"Detail Software Info", DetailSoftwareLines},
};

const BuiltInReportTemplate *FindBuiltIn(const QString &name)
{
    // The comparison is linear and case-sensitive: "all general" finds nothing.
    for (const BuiltInReportTemplate &entry : Templates) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace

std::span<const BuiltInReportTemplate> BuiltInReportTemplates()
{
    return Templates;
}

bool IsBuiltInReportName(const QString &name)
{
    return FindBuiltIn(name) != nullptr;
}

QString BuiltInReportText(const QString &name)
{
    QString text;
    if (const BuiltInReportTemplate *entry = FindBuiltIn(name)) {
        // Every line, the last one included, is followed by CR LF; two lines "a" and "b" give
        // "a\r\nb\r\n".
        for (const char *line : entry->lines)
            text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    }
    // An unknown name leaves the text empty rather than failing.
    return text;
}

QStringList BuiltInReportNames()
{
    QStringList names;
    // The names are built from the same array, so they line up one to one with
    // BuiltInReportTemplates.
    for (const BuiltInReportTemplate &entry : Templates)
        names.append(QString::fromUtf8(entry.name));
    return names;
}

} // namespace qm
