#include "core/db/collationkeys.h"

#include "core/db/dbconnection.h"

#include <QHash>
#include <QStringList>

#include <mutex>

namespace qm {

namespace {

constexpr int PlaneSize = 0x10000;
constexpr char16_t Space = u' ';

// The collations of utf8mb4 that weigh every character on its own: the general ones, the
// binary ones and the language-neutral Unicode ones (the language collations count some pairs
// of letters as one).
constexpr const char *CharacterWiseCollations[] = {
    "utf8mb4_general_ci",     "utf8mb4_general_nopad_ci", "utf8mb4_bin",
    "utf8mb4_nopad_bin",      "utf8mb4_unicode_ci",       "utf8mb4_unicode_nopad_ci",
    "utf8mb4_unicode_520_ci", "utf8mb4_unicode_520_nopad_ci",
};

std::mutex CacheMutex;
QHash<QString, std::shared_ptr<const CollationKeys>> Cache;

// The answers of ForColumn by server (host and port as the connection was opened), database,
// table and column. Its lock is held while the server is asked (so that the stores that start
// together ask once) and is taken before CacheMutex, never after it.
std::mutex ColumnCacheMutex;
QHash<QStringList, std::shared_ptr<const CollationKeys>> ColumnCache;

// The numbers 0 to 65535 as a derived table, in any version of the server.
QString PlaneNumbersTable()
{
    QString digit = QStringLiteral("(SELECT 0 AS d");
    for (int d = 1; d < 16; ++d)
        digit += QStringLiteral(" UNION ALL SELECT %1").arg(d);
    digit += QLatin1Char(')');
    return QStringLiteral("(SELECT a.d*4096+b.d*256+c.d*16+e.d AS n FROM %1 a CROSS JOIN %1 b CROSS JOIN %1 c "
                          "CROSS JOIN %1 e)")
        .arg(digit);
}

} // namespace

bool CollationKeys::Supports(const QString &collation)
{
    for (const char *name : CharacterWiseCollations) {
        if (collation == QLatin1String(name))
            return true;
    }
    return false;
}

std::shared_ptr<const CollationKeys> CollationKeys::ForCollation(DbConnection &connection, const QString &collation)
{
    if (!Supports(collation))
        return nullptr;
    const std::lock_guard lock(CacheMutex);
    if (const auto cached = Cache.constFind(collation); cached != Cache.constEnd())
        return *cached;

    std::vector<QByteArray> weights(PlaneSize);
    std::vector<bool> known(PlaneSize, false);
    try {
        // The collation is one of the names above, never a text from outside.
        connection.streamRows(
            QStringLiteral("SELECT n, HEX(WEIGHT_STRING(CONVERT(CHAR(n USING ucs2) USING utf8mb4) COLLATE %1)) AS w "
                           "FROM %2 AS plane WHERE n < 55296 OR n > 57343")
                .arg(collation, PlaneNumbersTable()),
            [&](const DbRow &row) {
                bool ok = false;
                const int n = row.value(0).toInt(&ok);
                if (!ok || n < 0 || n >= PlaneSize || row.isNull(1))
                    return;
                weights[std::size_t(n)] = QByteArray::fromHex(row.value(1).toLatin1());
                known[std::size_t(n)] = true;
            });
    } catch (const DbError &e) {
        if (e.isConnectionLoss() || !connection.isOpen())
            throw;
        Cache.insert(collation, nullptr);
        return nullptr;
    }

    std::shared_ptr<CollationKeys> keys(new CollationKeys);
    keys->m_collation = collation;
    keys->m_known = std::move(known);
    keys->m_offsets.reserve(PlaneSize + 1);
    for (const QByteArray &weight : weights) {
        keys->m_offsets.push_back(quint32(keys->m_weights.size()));
        keys->m_weights += weight;
    }
    keys->m_offsets.push_back(quint32(keys->m_weights.size()));
    if (!collation.contains(QLatin1String("nopad"))) {
        keys->m_padWeight = weights[Space];
        // Spaces at the end are taken off weight by weight: every character's weights must be
        // whole weights of the size of a space's.
        bool whole = keys->m_known[Space] && !keys->m_padWeight.isEmpty();
        for (std::size_t c = 0; whole && c < weights.size(); ++c)
            whole = weights[c].size() % keys->m_padWeight.size() == 0;
        if (!whole)
            keys = nullptr;
    }
    Cache.insert(collation, keys);
    return keys;
}

std::shared_ptr<const CollationKeys> CollationKeys::ForColumn(DbConnection &connection, const QString &table,
                                                             const QString &column)
{
    const QStringList key{connection.settings().host, connection.settings().port, connection.database(), table,
                          column};
    const std::lock_guard lock(ColumnCacheMutex);
    if (const auto cached = ColumnCache.constFind(key); cached != ColumnCache.constEnd())
        return *cached;
    // Each look-up in information_schema.COLUMNS costs the server a temporary table on disk.
    const DbResult result = connection.query(
        QStringLiteral("SELECT CHARACTER_SET_NAME AS charset, COLLATION_NAME AS collation FROM information_schema.COLUMNS "
                       "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME=%1 AND COLUMN_NAME=%2")
            .arg(connection.quote(table), connection.quote(column)));
    if (result.eof())
        return nullptr;   // no such column (yet): asked again next time
    std::shared_ptr<const CollationKeys> keys;
    if (result.value(QStringLiteral("charset")) == QLatin1String("utf8mb4"))
        keys = ForCollation(connection, result.value(QStringLiteral("collation")));
    ColumnCache.insert(key, keys);
    return keys;
}

std::optional<QByteArray> CollationKeys::key(QStringView text) const
{
    QByteArray key;
    key.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (c.isSurrogate() || !m_known[code])
            return std::nullopt;
        key.append(m_weights.constData() + m_offsets[code], qsizetype(m_offsets[code + 1] - m_offsets[code]));
    }
    if (!m_padWeight.isEmpty()) {
        while (key.endsWith(m_padWeight))
            key.chop(m_padWeight.size());
    }
    return key;
}

} // namespace qm
