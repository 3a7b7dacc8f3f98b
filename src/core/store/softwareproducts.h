#pragma once

// The software products of the all-software view: the product list (table software_inventory
// in the order the server returns it), the computers whose latest scan lists a product, and
// the three writes an administrator makes by hand (a new product, the licences owned, the
// deletion of a product with its mappings). Also the check of the product dialog's input.
//
// Names, versions and publishers reach the statements only through the connection's quoting;
// ids and counts are written as integers.

#include "core/db/dbconnection.h"
#include "core/store/listrows.h"

#include <QString>

namespace qm {

// One row per product: caption __id, then the trimmed name, version, publisher, available and
// used counts. Throws DbError.
ListRows LoadSoftwareProductRows(DbConnection &db);

// The statement listing the computers whose latest scan lists that name and version; the
// texts go through `db`'s quoting.
QString ComputersOfProductStatement(const DbConnection &db, const QString &name, const QString &version);
// One row per computer and address: caption computer.__id, then the trimmed computer name and
// address. Throws DbError.
ListRows LoadComputersOfProductRows(DbConnection &db, const QString &name, const QString &version);

// A product with its licences owned; its used count starts at 0. Throws DbError.
void InsertSoftwareProduct(DbConnection &db, const QString &name, const QString &version, const QString &publisher,
                           int available);
// The licences owned of one product. Throws DbError.
void UpdateAvailableLicenses(DbConnection &db, int productId, int available);
// The product and its mappings of both generations, in one transaction: a failure leaves both
// tables as they were. Throws DbError.
void DeleteSoftwareProduct(DbConnection &db, int productId);

// ---- The product dialog's input check ------------------------------------------------------

enum class ProductField { None, Name, Available };

struct ProductCheck
{
    ProductField field = ProductField::None;   // the field to correct; None when the input passes
    QString message;                           // the information box's text
};

// The name must not be empty (blanks are a name); the available count must read as a 32-bit
// integer (IsInteger). The messages name the fields by their labels.
ProductCheck CheckSoftwareProduct(const QString &name, const QString &available);

inline constexpr char SoftwareNameLabel[] = "Software Name";
inline constexpr char AvailableLicensesLabel[] = "No of available licenses";

} // namespace qm
