#include "collect/inventory/inventorywriter.h"

#include "collect/inventory/inventoryreadahead.h"
#include "collect/inventory/installedsoftwarecheck.h"
#include "collect/inventory/inventoryrecords.h"
#include "collect/inventory/inventorystore.h"
#include "collect/inventory/inventorysections.h"
#include "collect/inventory/normalizers.h"
#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"
#include "platform/textutil.h"

#include <atomic>
#include <optional>
#include <system_error>

namespace qm {

namespace {

const QString ComputerElement = QStringLiteral("Computer");
const QString InstalledSoftwareTable = QStringLiteral("ci_installedsoftwares");

SqlQuoter QuoterOf(const DbConnection &connection)
{
    return [&connection](const QString &text) { return connection.quote(text); };
}

// An element of the document as the writer stores it, made ready where it was read (on the
// reading thread, for a file read ahead): the Computer element as it is, a record as its row
// statement and values.
struct ReadyElement
{
    enum class Kind { Lost, Computer, Record } kind = Kind::Lost;
    InventoryElement computer;
    const InventoryRowStatement *statement = nullptr;
    QStringList values;      // in statement order
    bool software = false;   // an installed-software record, tested by
    QString name;            // the texts its row stores
    QString version;
};

ReadyElement MakeReady(const InventoryElement &element)
{
    ReadyElement ready;
    try {
        if (element.name == ComputerElement) {
            ready.computer = element;
            ready.kind = ReadyElement::Kind::Computer;
            return ready;
        }
        const InventorySection *section = FindInventorySectionByRecord(element.name);
        const InventoryRowStatement *statement = section ? InventoryRowStatement::ForTable(section->table) : nullptr;
        if (!statement)
            return ready;
        ready.values = RecordValues(element, *statement);
        if (section->table == InstalledSoftwareTable) {
            ready.software = true;
            // The texts the test takes are the ones the row stores.
            ready.name = LimitText256(element.value(u"DisplayName"));
            ready.version = LimitText256(element.value(u"DisplayVersion"));
        }
        ready.statement = statement;
        ready.kind = ReadyElement::Kind::Record;
    } catch (...) {
        // This element is lost: nothing of it is stored.
        return ReadyElement();
    }
    return ready;
}

// Stores one element, in a guard of its own.
void StoreElement(InventoryStore &store, InstalledSoftwareCheck &software, const ReadyElement &element,
                  const SqlQuoter &quote)
{
    try {
        switch (element.kind) {
        case ReadyElement::Kind::Lost:
            return;
        case ReadyElement::Kind::Computer:
            if (const std::optional<QString> update = ComputerUpdateStatement(element.computer, store.computerId(), quote))
                store.execute(*update);
            return;
        case ReadyElement::Kind::Record:
            break;
        }
        if (element.software && software.exists(element.name, element.version))
            return;
        const InventoryRowStatement &statement = *element.statement;
        store.insertRow(statement.prefix(), statement.build(store.computerId(), element.values, quote));
        if (element.software)
            software.added(element.name, element.version);
    } catch (...) {
        // This element is lost; the walk goes on.
    }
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

// Stores the elements that `walk` hands over, in one store.
void WriteInventory(int computerId, DbQuery &query, SoftwareCheckSource softwareCheck,
                    const std::function<void(const std::function<void(const ReadyElement &)> &)> &walk)
{
    DbConnection *connection = query.connection();
    if (!connection)
        throw DbError(QStringLiteral("The query has no connection."));
    InventoryStore store(*connection, computerId, InventoryTableList(true));
    InstalledSoftwareCheck software(store, softwareCheck);
    const SqlQuoter quote = QuoterOf(*connection);
    walk([&](const ReadyElement &element) {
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
                   [&document](const std::function<void(const ReadyElement &)> &store) {
                       for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
                            element = element.nextSiblingElement()) {
                           if (IsInventoryElementName(element.tagName()))
                               store(MakeReady(ReadInventoryElement(element)));
                       }
                   });
}

bool IsInventoryElementName(QStringView name)
{
    return name == ComputerElement || FindInventorySectionByRecord(name.toString()) != nullptr;
}

namespace {

// Whether a file is being read ahead of its store (InventoryReadAhead). One is at a time: a store
// that waits for the server leaves a core free for the reading, but when several stores run at
// once the cores are busy with them, and reading ahead would only add handing the elements over
// and holding a document in memory. The other stores read their files in hand.
std::atomic<bool> ReadingAhead{false};

// The claim to read a file ahead, when no other store holds it; given back at the end of the
// store.
class ReadAheadClaim
{
public:
    ReadAheadClaim() : m_held(!ReadingAhead.exchange(true)) {}
    ~ReadAheadClaim()
    {
        if (m_held)
            ReadingAhead = false;
    }
    ReadAheadClaim(const ReadAheadClaim &) = delete;
    ReadAheadClaim &operator=(const ReadAheadClaim &) = delete;
    bool held() const { return m_held; }

private:
    bool m_held;
};

} // namespace

void InventoryWriter(const QString &path, int computerId, DbQuery &query, SoftwareCheckSource softwareCheck)
{
    const ReadAheadClaim claim;
    std::optional<InventoryReadAhead<ReadyElement>> ahead;
    if (claim.held()) {
        try {
            // The file is read while the store waits for the server, from its lock on.
            ahead.emplace(path, IsInventoryElementName, MakeReady);
        } catch (const std::system_error &) {
            // No thread to read with: the file is read in hand.
        }
    }
    WriteInventory(computerId, query, softwareCheck, [&](const std::function<void(const ReadyElement &)> &store) {
        if (!ahead) {
            ReadInventoryElements(path, IsInventoryElementName,
                                  [&store](const InventoryElement &element) { store(MakeReady(element)); });
            return;
        }
        while (const ReadyElement *element = ahead->next())
            store(*element);
    });
}

} // namespace qm
