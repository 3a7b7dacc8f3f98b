#pragma once

// Reading one computer's software for the software view and the PC information window, from
// its latest scan: the operating system's properties (one record, decoded for showing) with
// its five header values, the installed products, the installed updates and packs, the
// running processes (each a list of records and the properties of one record) and the
// drivers. Each loader reads on its own: one that fails keeps what it had read and reports its
// failure's message, and the others still run.

#include "core/db/dbconnection.h"
#include "core/store/allgeneralstore.h"
#include "core/store/listrows.h"

#include <QString>
#include <array>
#include <span>
#include <vector>

namespace qm {

// The tabs' categories (positions in InventoryCategories).
inline constexpr int WindowOsCategory = 0;
inline constexpr int DriversCategory = 4;

// The three tabs that pair a list of records with the properties of one of them.
enum class SoftwareList { InstalledSoftware, InstalledPacks, RunningServices };
inline constexpr int SoftwareListCount = 3;

// One operating-system row: the property shown, the column (or alias) read for it.
struct SoftwareProperty
{
    const char *caption;
    const char *column;
};

// The 65 operating-system rows and the 45 process rows, in the order shown.
std::span<const SoftwareProperty> WindowOsProperties();
std::span<const SoftwareProperty> ProcessProperties();

// The statements; each ends with the computer's or the record's id as a decimal number.
QString WindowOsStatement(int computerId);
QString SoftwareListStatement(SoftwareList list, int computerId);
QString SoftwareDetailsStatement(SoftwareList list, qint64 recordId);
QString DriversStatement(int computerId);

// The codes a load reports under, each written "ERR90071-2" (the text shown is the code, " : "
// and the failure's message).
struct SoftwareCodes
{
    const char *sequence;   // the id lookup
    const char *windowOs;
    std::array<const char *, SoftwareListCount> list;
    std::array<const char *, SoftwareListCount> details;
    const char *drivers;
};
// The software view's codes and those of the PC information window's loaders.
extern const SoftwareCodes FrameSoftwareCodes;
extern const SoftwareCodes WindowSoftwareCodes;

// The header values of the operating-system tab, by value label, as stored.
inline constexpr std::array<const char *, 5> WindowOsHeaderLabels{
    "TntLabelSoftwareWindowOSCaption", "TntLabelSoftwareWindowOSVersion", "TntLabelSoftwareWindowOSCSDVersion",
    "TntLabelSoftwareWindowOSSerialNumber", "TntLabelSoftwareWindowOSRegisteredUser"};

struct WindowOsLoad
{
    bool loaded = false;   // false: the Show flag is clear, nothing was read
    ListRows rows;         // the 65 rows (fewer when the loader failed on the way)
    std::vector<std::pair<QString, QString>> labels;   // value label and its text; empty after a failure
    QString failure;
};

struct SoftwareListLoad
{
    bool loaded = false;   // false: the Show flag is clear, nothing was read
    ListRows items;        // caption the record's __id, one sub item its name
    ListRows details;      // the first item's properties
    QString listFailure;
    QString detailsFailure;
};

struct DriversLoad
{
    bool loaded = false;
    ListRows drivers;      // caption the driver's name
    QString failure;
};

struct SoftwareLoad
{
    int computerId = 0;
    QString failure;       // the id lookup failed: nothing else was read
    WindowOsLoad windowOs;
    std::array<SoftwareListLoad, SoftwareListCount> lists;
    DriversLoad drivers;
};

// The loaders; none throws. A clear Show flag reads nothing.
WindowOsLoad LoadWindowOsDetails(DbConnection &db, int computerId, bool show);
SoftwareListLoad LoadSoftwareList(DbConnection &db, SoftwareList list, int computerId, bool show);
DriversLoad LoadDriversList(DbConnection &db, int computerId, bool show);

// The properties of one record (the details loaders, which do not look at the Show flag): every
// row present, with empty values when no record has that id (an id that is no integer finds
// none). Throws DbError; the rows read before the failure stay in `rows`.
void LoadSoftwareDetails(DbConnection &db, SoftwareList list, const QString &recordId, ListRows &rows);

// Every loader for the computer with that address, in the view's order; the first record of
// each list has its properties read.
SoftwareLoad LoadComputerSoftware(DbConnection &db, const QString &address, const CategoryShowFlags &show);

// The category of a list tab.
Category SoftwareListCategory(SoftwareList list);

} // namespace qm
