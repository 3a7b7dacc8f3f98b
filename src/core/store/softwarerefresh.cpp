#include "core/store/softwarerefresh.h"

namespace qm {

QStringList SoftwareRefreshStatements()
{
    return {
        QStringLiteral("DELETE FROM computer_software_mapping WHERE _mostupdate=0"),
        QStringLiteral("UPDATE computer_software_mapping SET _mostupdate=0 WHERE _mostupdate=1"),
        QStringLiteral("UPDATE software_inventory SET _no_of_used_license=0"),
        // Each distinct name, version and publisher of the latest scans once (as "=" and
        // DISTINCT compare them; a NULL apart from an empty text), with its product to come.
        QStringLiteral("DROP TEMPORARY TABLE IF EXISTS qm_installed"),
        QStringLiteral("CREATE TEMPORARY TABLE qm_installed (id INT AUTO_INCREMENT PRIMARY KEY, n VARCHAR(256), "
                       "v VARCHAR(256), p VARCHAR(256), pid INT NOT NULL DEFAULT 0, KEY (n, v, p)) "
                       "CHARACTER SET utf8mb4"),
        QStringLiteral("INSERT INTO qm_installed (n, v, p) SELECT _DisplayName, _DisplayVersion, _Publisher "
                       "FROM ci_installedsoftwares IGNORE INDEX (idx_ci_installedsoftwares_displayname, "
                       "idx_ci_installedsoftwares_displayversion, idx_ci_installedsoftwares_publisher) "
                       "WHERE _mostupdate=1 GROUP BY _DisplayName, _DisplayVersion, _Publisher"),
        // The names and versions that are no product yet become products.
        QStringLiteral("INSERT INTO software_inventory (_DisplayName,_DisplayVersion,_Publisher,_no_of_used_license) "
                       "SELECT COALESCE(g.n,''), COALESCE(g.v,''), MIN(COALESCE(g.p,'')), 0 FROM qm_installed g "
                       "WHERE NOT EXISTS (SELECT 1 FROM software_inventory s WHERE s._DisplayName=COALESCE(g.n,'') "
                       "AND s._DisplayVersion=COALESCE(g.v,'')) GROUP BY COALESCE(g.n,''), COALESCE(g.v,'')"),
        QStringLiteral("UPDATE qm_installed g SET g.pid=(SELECT MIN(s.__id) FROM software_inventory s "
                       "WHERE s._DisplayName=COALESCE(g.n,'') AND s._DisplayVersion=COALESCE(g.v,''))"),
        // One mapping per distinct computer, name, version and publisher; the counts from the
        // same list.
        QStringLiteral("DROP TEMPORARY TABLE IF EXISTS qm_mapping"),
        QStringLiteral("CREATE TEMPORARY TABLE qm_mapping (c INT NOT NULL, pid INT NOT NULL)"),
        QStringLiteral("INSERT INTO qm_mapping (c, pid) SELECT x.c, x.pid FROM (SELECT DISTINCT i._computer_id AS c, "
                       "g.id, g.pid FROM ci_installedsoftwares i STRAIGHT_JOIN qm_installed g "
                       "ON g.n <=> i._DisplayName AND g.v <=> i._DisplayVersion AND g.p <=> i._Publisher "
                       "WHERE i._mostupdate=1) x"),
        QStringLiteral("INSERT INTO computer_software_mapping (_computer_id,_software_inventory_id) "
                       "SELECT c, pid FROM qm_mapping"),
        QStringLiteral("UPDATE software_inventory s JOIN (SELECT p._DisplayName AS n, p._DisplayVersion AS v, "
                       "SUM(m.copies) AS used FROM (SELECT pid, COUNT(*) AS copies FROM qm_mapping GROUP BY pid) m "
                       "JOIN software_inventory p ON p.__id=m.pid GROUP BY p._DisplayName, p._DisplayVersion) x "
                       "ON s._DisplayName=x.n AND s._DisplayVersion=x.v SET s._no_of_used_license=x.used"),
        QStringLiteral("DROP TEMPORARY TABLE IF EXISTS qm_mapping"),
        QStringLiteral("DROP TEMPORARY TABLE IF EXISTS qm_installed"),
    };
}

namespace {

// The refresh groups and de-duplicates in the server's in-memory temporary tables, where a row of
// three 256-character texts takes 3 KB: at the server's default limit of 16 MB the grouping of a
// few thousand products goes to disk, several times slower. The session gets more room for the
// refresh (never less than it has) and its own limits back afterwards.
constexpr qint64 RefreshTempTableBytes = 256LL * 1024 * 1024;

class TempTableRoom
{
public:
    explicit TempTableRoom(DbConnection &db) : m_db(db)
    {
        DbResult limits = db.query(QStringLiteral("SELECT @@SESSION.tmp_table_size, @@SESSION.max_heap_table_size"));
        m_tmpTableSize = limits.value(0);
        m_maxHeapTableSize = limits.value(1);
        db.execute(QStringLiteral("SET SESSION tmp_table_size=GREATEST(@@SESSION.tmp_table_size,%1), "
                                  "max_heap_table_size=GREATEST(@@SESSION.max_heap_table_size,%1)")
                       .arg(RefreshTempTableBytes));
    }
    ~TempTableRoom()
    {
        try {
            m_db.execute(QStringLiteral("SET SESSION tmp_table_size=%1, max_heap_table_size=%2")
                             .arg(m_tmpTableSize.toLongLong())
                             .arg(m_maxHeapTableSize.toLongLong()));
        } catch (const DbError &) {
            // The connection is gone, and its session with it.
        }
    }
    TempTableRoom(const TempTableRoom &) = delete;
    TempTableRoom &operator=(const TempTableRoom &) = delete;

private:
    DbConnection &m_db;
    QString m_tmpTableSize, m_maxHeapTableSize;
};

} // namespace

void RebuildSoftwareInventorySetBased(DbConnection &db)
{
    const TempTableRoom room(db);
    db.execute(QStringLiteral("START TRANSACTION"));
    try {
        for (const QString &statement : SoftwareRefreshStatements())
            db.execute(statement);
        db.execute(QStringLiteral("COMMIT"));
    } catch (const DbError &) {
        try {
            db.execute(QStringLiteral("ROLLBACK"));
            db.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS qm_installed"));
            db.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS qm_mapping"));
        } catch (const DbError &) {
            // The connection is gone: the server rolls the transaction back itself.
        }
        throw;
    }
}

} // namespace qm
