#include "collect/inventory/inventorywriter.h"

#include "collect/inventory/inventoryfile.h"
#include "collect/inventory/installedsoftwarecheck.h"
#include "collect/inventory/inventoryrecords.h"
#include "collect/inventory/inventorystore.h"
#include "collect/inventory/inventorysections.h"
#include "collect/inventory/normalizers.h"
#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"
#include "platform/textutil.h"

namespace qm {

namespace {

const QString ComputerElement = QStringLiteral("Computer");
const QString InstalledSoftwareTable = QStringLiteral("ci_installedsoftwares");

SqlQuoter QuoterOf(const DbConnection &connection)
{
    return [&connection](const QString &text) { return connection.quote(text); };
}

void StoreRecord(InventoryStore &store, InstalledSoftwareCheck &software, const InventorySection &section,
                 const InventoryElement &record, const SqlQuoter &quote)
{
    const InventoryRowStatement *statement = InventoryRowStatement::ForTable(section.table);
    if (!statement)
        return;
    const QStringList values = RecordValues(record, *statement);
    if (section.table != InstalledSoftwareTable) {
        store.insertRow(statement->prefix(), statement->build(store.computerId(), values, quote));
        return;
    }
    // The texts the test takes are the ones the row stores.
    const QString name = LimitText256(record.value(u"DisplayName"));
    const QString version = LimitText256(record.value(u"DisplayVersion"));
    if (software.exists(name, version))
        return;
    store.insertRow(statement->prefix(), statement->build(store.computerId(), values, quote));
    software.added(name, version);
}

} // namespace

bool InstalledSoftwareExists(InventoryStore &store, const QString &name, const QString &version)
{
    const QString trimmedName = TrimBlanks(name);
    const QString trimmedVersion = TrimBlanks(version);
    DbConnection &connection = store.connection();
    const SqlQuoter quote = QuoterOf(connection);
    const int id = store.computerId();
    // The rows of this walk must be on the server before it counts them.
    store.flush();
    const auto found = [&](const std::optional<QString> &version) {
        DbResult result = connection.query(InstalledSoftwareCountStatement(id, trimmedName, version, quote));
        return !result.eof() && result.integer(QStringLiteral("numOfRecord")) > 0;
    };
    try {
        if (trimmedVersion.isEmpty())
            return found(std::nullopt);
        if (found(trimmedVersion))
            return true;
        if (!found(QString()))
            return false;
    } catch (...) {
        return false;
    }
    store.execute(InstalledSoftwareVersionStatement(id, trimmedName, trimmedVersion, quote));
    return true;
}

namespace {

// One element of the document, in a guard of its own.
void StoreElement(InventoryStore &store, InstalledSoftwareCheck &software, const InventoryElement &element,
                  const SqlQuoter &quote)
{
    const QString &name = element.name;
    try {
        if (name == ComputerElement) {
            if (const std::optional<QString> update = ComputerUpdateStatement(element, store.computerId(), quote))
                store.execute(*update);
        } else if (const InventorySection *section = FindInventorySectionByRecord(name)) {
            StoreRecord(store, software, *section, element, quote);
        }
    } catch (...) {
        // This element is lost; the walk goes on.
    }
}

// Stores the elements that `walk` hands over, in one store.
void WriteInventory(int computerId, DbQuery &query, SoftwareCheckSource softwareCheck,
                    const std::function<void(const std::function<void(const InventoryElement &)> &)> &walk)
{
    DbConnection *connection = query.connection();
    if (!connection)
        throw DbError(QStringLiteral("The query has no connection."));
    InventoryStore store(*connection, computerId, InventoryTableList(true));
    InstalledSoftwareCheck software(store, softwareCheck);
    const SqlQuoter quote = QuoterOf(*connection);
    walk([&](const InventoryElement &element) {
        // A stop request ends the walk between two elements, outside their guards.
        store.checkStop();
        StoreElement(store, software, element, quote);
    });
    store.commit();
}

} // namespace

void InventoryWriter(const QDomDocument &document, int computerId, DbQuery &query, SoftwareCheckSource softwareCheck)
{
    WriteInventory(computerId, query, softwareCheck,
                   [&document](const std::function<void(const InventoryElement &)> &store) {
                       for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
                            element = element.nextSiblingElement()) {
                           if (IsInventoryElementName(element.tagName()))
                               store(ReadInventoryElement(element));
                       }
                   });
}

bool IsInventoryElementName(QStringView name)
{
    return name == ComputerElement || FindInventorySectionByRecord(name.toString()) != nullptr;
}

void InventoryWriter(const QString &path, int computerId, DbQuery &query, SoftwareCheckSource softwareCheck)
{
    WriteInventory(computerId, query, softwareCheck, [&path](const std::function<void(const InventoryElement &)> &store) {
        ReadInventoryElements(path, IsInventoryElementName, store);
    });
}

} // namespace qm
