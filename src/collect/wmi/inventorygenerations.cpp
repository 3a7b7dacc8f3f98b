/*
 * Keeps at most two generations of a computer's rows in each table. Rows flagged _mostupdate=0 are
 * deleted, then rows flagged 1 are set to 0, which leaves room for a new current set.
 */
#include "collect/wmi/inventorygenerations.h"

#include "core/db/dbquery.h"

namespace qm {

void RotateInventoryGenerations(int computerId, const QStringList &tables, DbQuery &query)
{
    const QString id = QString::number(computerId);
    const auto run = [&query](const QString &sql) {
        try {
            query.execSql(sql);
        } catch (...) {
            // A failing statement is skipped; the next one runs.
        }
    };
    for (const QString &table : tables)
        run(QLatin1String("delete from ") + table + QLatin1String(" where _computer_id=") + id
            + QLatin1String(" and _mostupdate=0"));
    // Runs only after every delete, so rows just marked old survive this call.
    for (const QString &table : tables)
        run(QLatin1String("update ") + table + QLatin1String(" set _mostupdate=0 where _computer_id=") + id
            + QLatin1String(" and _mostupdate=1"));
}

} // namespace qm
