/*
 * Answers the writer's question "is this Installed_Software row already there?" from a hash of
 * collation keys, built up as rows are added, instead of asking the server. ready() loads the name
 * and version key sets lazily, on the first test only. Once useServer() runs, every later test
 * goes to InstalledSoftwareExists and the hash is dropped. exists() may upgrade a versionless row
 * in memory and on the server, while added() records each row written.
 */
#include "collect/inventory/installedsoftwarecheck.h"

#include "collect/inventory/inventoryrecords.h"
#include "core/db/dbconnection.h"
#include "platform/textutil.h"

namespace qm {

namespace {

const QString SoftwareTable = QStringLiteral("ci_installedsoftwares");

} // namespace

// With the Server source, ready() never loads keys and every test goes to the server.
InstalledSoftwareCheck::InstalledSoftwareCheck(InventoryStore &store, SoftwareCheckSource source)
    : m_store(store), m_server(source == SoftwareCheckSource::Server)
{
}

void InstalledSoftwareCheck::useServer()
{
    // Nothing sets m_server back to false, so the switch lasts for the rest of this object's life.
    m_server = true;
    m_rows.clear();
}

bool InstalledSoftwareCheck::ready()
{
    if (!m_server && !m_loaded) {
        // The flag is set before loading so that a failed load is not retried on later calls.
        m_loaded = true;
        try {
            m_nameKeys = CollationKeys::ForColumn(m_store.connection(), SoftwareTable, QStringLiteral("_DisplayName"));
            m_versionKeys =
                CollationKeys::ForColumn(m_store.connection(), SoftwareTable, QStringLiteral("_DisplayVersion"));
        } catch (...) {
            // The server answers; a connection that is gone ends the store there.
        }
        if (!m_nameKeys || !m_versionKeys)
            useServer();
    }
    return !m_server;
}

bool InstalledSoftwareCheck::exists(const QString &name, const QString &version)
{
    if (ready()) {
        const QString trimmedName = TrimBlanks(name);
        const QString trimmedVersion = TrimBlanks(version);
        const std::optional<QByteArray> nameKey = m_nameKeys->key(trimmedName);
        const std::optional<QByteArray> versionKey = m_versionKeys->key(trimmedVersion);
        if (nameKey && versionKey) {
            const auto row = m_rows.find(*nameKey);
            if (row == m_rows.end())
                return false;
            // An empty version matches any row of that name. For example, rows {"Foo": {"1.0"}}
            // and exists("Foo", "") give true.
            if (trimmedVersion.isEmpty() || row->contains(*versionKey))
                return true;
            // A current row of that name without a version takes this one.
            if (!row->contains(QByteArray()))
                return false;
            // The empty key is replaced so that the next test with this version finds it in
            // memory, matching the row the UPDATE changes.
            row->remove(QByteArray());
            row->insert(*versionKey);
            const DbConnection &connection = m_store.connection();
            m_store.execute(InstalledSoftwareVersionStatement(
                m_store.computerId(), trimmedName, trimmedVersion,
                [&connection](const QString &text) { return connection.quote(text); }));
            return true;
        }
        useServer();
    }
    return InstalledSoftwareExists(m_store, name, version);
}

void InstalledSoftwareCheck::added(const QString &name, const QString &version)
{
    if (!ready())
        return;
    const std::optional<QByteArray> nameKey = m_nameKeys->key(name);
    const std::optional<QByteArray> versionKey = m_versionKeys->key(version);
    if (!nameKey || !versionKey) {
        useServer();
        return;
    }
    // operator[] creates the name's set on its first use; a repeated version is kept once by the
    // QSet.
    m_rows[*nameKey].insert(*versionKey);
}

} // namespace qm
