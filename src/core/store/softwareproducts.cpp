/*
 * Runs the statements behind the all-software view on a DbConnection. There are two reads, shaped
 * into ListRows by TrimmedRows, three writes, and a check of the product dialog's input that
 * touches no database. Texts go into statements through db.quote, and ids and counts through
 * QString::number or arg. DeleteSoftwareProduct is the only write that wraps its statements in a
 * transaction.
 */
#include "core/store/softwareproducts.h"

#include "core/db/dbtransaction.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/textutil.h"

namespace qm {

namespace {

// The rows of a result: the caption from one column, the trimmed sub items from the others.
ListRows TrimmedRows(DbResult result, const char *captionColumn, std::initializer_list<const char *> subColumns)
{
    ListRows rows;
    // rowCount is only a size hint. The call to first() makes the loop start at the first row
    // wherever the cursor stood.
    rows.reserve(std::size_t(result.rowCount()));
    for (result.first(); !result.eof(); result.next()) {
        ListRow row;
        // The caption is left as read; only the sub items pass through TrimBlanks, so a name of
        // "PC1  " is shown as "PC1".
        row.caption = result.value(QString::fromLatin1(captionColumn));
        for (const char *column : subColumns)
            row.subItems << TrimBlanks(result.value(QString::fromLatin1(column)));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

ListRows LoadSoftwareProductRows(DbConnection &db)
{
    // The order of this list fixes the subItems indexes: 0 name, 1 version, 2 publisher, 3
    // available, 4 used.
    return TrimmedRows(db.query(QStringLiteral("SELECT * FROM software_inventory")), "__id",
                       {"_DisplayName", "_DisplayVersion", "_Publisher", "_no_of_available_license",
                        "_no_of_used_license"});
}

QString ComputersOfProductStatement(const DbConnection &db, const QString &name, const QString &version)
{
    // DISTINCT applies to the whole selected row (address, id, name), so a computer listed with
    // several matching records appears once for each distinct address.
    return QStringLiteral("SELECT DISTINCT(_ip) AS _ip,computer.__id,computer._computer_name FROM computer, "
                          "ci_installedsoftwares WHERE computer.__id=ci_installedsoftwares._computer_id AND "
                          "ci_installedsoftwares._DisplayName=")
        + db.quote(name) + QStringLiteral(" AND ci_installedsoftwares._DisplayVersion=") + db.quote(version)
        + QStringLiteral(" AND ci_installedsoftwares._mostupdate=1");
}

ListRows LoadComputersOfProductRows(DbConnection &db, const QString &name, const QString &version)
{
    // The caption comes from the result column __id, which is computer.__id in this statement.
    return TrimmedRows(db.query(ComputersOfProductStatement(db, name, version)), "__id", {"_computer_name", "_ip"});
}

void InsertSoftwareProduct(DbConnection &db, const QString &name, const QString &version, const QString &publisher,
                           int available)
{
    // The used count is not in the column list, so the table supplies it.
    db.execute(QStringLiteral("INSERT INTO software_inventory (_DisplayName,_DisplayVersion,_Publisher,"
                              "_no_of_available_license) VALUES (")
               + db.quote(name) + QLatin1Char(',') + db.quote(version) + QLatin1Char(',') + db.quote(publisher)
               + QLatin1Char(',') + QString::number(available) + QLatin1Char(')'));
}

void UpdateAvailableLicenses(DbConnection &db, int productId, int available)
{
    // Chained arg() fills %1 first: available 5 and id 12 give "…=5 WHERE __id=12".
    db.execute(QStringLiteral("UPDATE software_inventory SET _no_of_available_license=%1 WHERE __id=%2")
                   .arg(available)
                   .arg(productId));
}

void DeleteSoftwareProduct(DbConnection &db, int productId)
{
    DbTransaction transaction(db);
    db.execute(QStringLiteral("DELETE FROM software_inventory WHERE __id=%1").arg(productId));
    // Removes the mappings of every _mostupdate value. Commit follows only when both deletes have
    // succeeded.
    db.execute(QStringLiteral("DELETE FROM computer_software_mapping WHERE _software_inventory_id=%1").arg(productId));
    transaction.commit();
}

ProductCheck CheckSoftwareProduct(const QString &name, const QString &available)
{
    // Only an empty name fails; a name of blanks passes. When both fields are wrong, only the name
    // is reported.
    if (name.isEmpty())
        return {ProductField::Name, FormatMessage(MsgFieldEmpty, QString::fromLatin1(SoftwareNameLabel))};
    if (!IsInteger(available))
        return {ProductField::Available,
                FormatMessage(MsgInvalidInteger, QString::fromLatin1(AvailableLicensesLabel))};
    // The default ProductCheck has field None and an empty message.
    return {};
}

} // namespace qm
