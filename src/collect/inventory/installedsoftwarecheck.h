#pragma once

// The writer's duplicate test of Installed_Software records, answered from the rows this store
// has written. Once the turnover has moved a computer's rows to the previous generation, the
// current generation holds only the rows of this walk (the store holds the computer's lock),
// so the question that InstalledSoftwareExists puts to the server ("does a current row have
// this name, and this version?") has its answer here: the names and versions of the rows
// added so far, kept as keys of the columns' collation (CollationKeys), so that they compare
// as the server compares them: letter case, the server's equivalences and spaces at the end
// alike. No statement is sent for it, except the UPDATE that gives a version to rows without
// one, which the server must see as before.
//
// The server answers instead (InstalledSoftwareExists, after sending the rows waiting) when
// the columns' collation is not one whose keys can be made here, and from the first name or
// version that has no key (a character beyond the Basic Multilingual Plane) to the end of the
// walk.

#include "collect/inventory/inventorywriter.h"
#include "collect/inventory/inventorystore.h"
#include "core/db/collationkeys.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

namespace qm {

class InstalledSoftwareCheck
{
public:
    // Server: every test asks the server, as InstalledSoftwareExists does.
    explicit InstalledSoftwareCheck(InventoryStore &store, SoftwareCheckSource source = SoftwareCheckSource::Memory);

    // InstalledSoftwareExists(store, name, version), for name and version as the record gives
    // them (after LimitText256); a row without a version may take this one.
    bool exists(const QString &name, const QString &version);
    // A row with this name and version (the texts it stores) was added to the store.
    void added(const QString &name, const QString &version);

    // Whether the tests are still answered here.
    bool inMemory() const { return !m_server; }

private:
    // Reads the columns' keys the first time they are needed; false when the server answers.
    bool ready();
    void useServer();

    InventoryStore &m_store;
    bool m_server;
    bool m_loaded = false;
    std::shared_ptr<const CollationKeys> m_nameKeys;
    std::shared_ptr<const CollationKeys> m_versionKeys;
    // The key of each name added, with the keys of its versions (an empty key: no version).
    QHash<QByteArray, QSet<QByteArray>> m_rows;
};

} // namespace qm
