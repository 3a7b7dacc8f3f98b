#pragma once

// Reading one computer's hardware for the hardware view and the PC information window: for
// each category of hardwarecategories.h what its loaders show (the instance list, the
// property rows of one instance, the header and summary values) and, where a loader failed,
// the failure's message. What a loader had read before it failed is kept, as the view shows it.

#include "core/db/dbconnection.h"
#include "core/store/allgeneralstore.h"
#include "core/store/hardwarecategories.h"
#include "core/store/listrows.h"

#include <QString>
#include <optional>
#include <vector>

namespace qm {

// The __id of the computer with that address; 0 when there is none. A failing statement
// throws DbError. The address is quoted by the connection.
int HardwareComputerId(DbConnection &db, const QString &address);

// The property rows of a category from the current row of a result (every row present, with
// empty values when the result has no row), each value decoded as the pairing says. Rows
// read before a failure (a missing column) stay in `rows`; the failure is thrown.
void AppendPropertyRows(const HardwareCategory &category, const DbResult &result, ListRows &rows);

// The rows of one instance (the details loader); `rows` as above. An id that is no integer
// finds no row.
void LoadHardwareDetails(DbConnection &db, const HardwareCategory &category, const QString &rowId, ListRows &rows);

struct HardwareTabLoad
{
    bool loaded = false;           // false: the Show flag is clear, nothing was read
    ListRows instances;            // multi-instance tabs
    ListRows properties;           // the first instance's rows, or the single row's
    bool detailsRun = false;       // a details load ran (the list had an instance)
    std::vector<std::pair<HardwareLabelRef, QString>> labels;   // value label and its text
    QString listFailure;           // the list or single-instance loader's failure
    QString detailsFailure;        // the first instance's details loader's failure
};

struct HardwareLoad
{
    int computerId = 0;
    QString failure;               // the id lookup failed: nothing else was read
    std::vector<HardwareTabLoad> tabs;   // one per category, in tab order
};

// One category's loaders for one computer, as the view runs them when it loads the computer.
HardwareTabLoad LoadHardwareTab(DbConnection &db, const HardwareCategory &category, int computerId, bool show);

// Every category for the computer with that address. A category whose Show flag is clear is
// not read. A failure of one category's loader does not stop the others.
HardwareLoad LoadComputerHardware(DbConnection &db, const QString &address, const CategoryShowFlags &show);

} // namespace qm
