#include "collect/inventory/inventorygenerations.h"

#include "core/db/dbquery.h"

namespace qm {

void RotateInventoryGenerations(int computerId, const QStringList &tables, DbQuery &query)
{
    const QString id = QString::number(computerId);
    const auto run = [&query](const QString &sql) {
        try {
            query.execSql(sql);
        } catch (const DbError &e) {
            // A refused statement is skipped and the next one runs; a lost connection ends the
            // turnover (and its caller's work) at once.
            if (e.isConnectionLoss())
                throw;
        }
    };
    for (const QString &table : tables)
        run(QLatin1String("delete from ") + table + QLatin1String(" where _computer_id=") + id
            + QLatin1String(" and _mostupdate=0"));
    for (const QString &table : tables)
        run(QLatin1String("update ") + table + QLatin1String(" set _mostupdate=0 where _computer_id=") + id
            + QLatin1String(" and _mostupdate=1"));
}

} // namespace qm
