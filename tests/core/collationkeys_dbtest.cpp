// Texts compared in memory against the test server's own comparison under each collation.

#include "core/db/collationkeys.h"
#include "support/qstringprint.h"
#include "support/testdb.h"

#include <QRandomGenerator>
#include <QSet>

#include <latch>
#include <numeric>
#include <set>
#include <thread>
#include <utility>
#include <vector>

using namespace qm;

namespace {

// Gives each test the inventory database and a DbConnection of its own, opened on zelvar_db. The
// fixture's db runs the setup statements and the server-side comparisons, so the statement counts
// and the session status in the third test come only from this connection.
class CollationKeysTest : public qmtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The connection opens only after createInventoryDatabase has run, on the database that it
        // creates.
        createInventoryDatabase();
        connection.open(qmtest::TestDbSettings(QStringLiteral("zelvar_db")));
    }

    // The pairs (i < j) of texts that the server finds equal under the collation.
    std::set<std::pair<int, int>> ServerEqualPairs(const QString &collation, const QStringList &texts)
    {
        // The probe table is dropped and rebuilt on each call, so each collation in the loop gets
        // a column with its own collate clause. That clause decides how a.v=b.v compares in the
        // join below.
        db->exec(QStringLiteral("drop table if exists zelvar_db.collation_probe"));
        db->exec(QStringLiteral("create table zelvar_db.collation_probe (id int primary key, "
                                "v varchar(256) character set utf8mb4 collate %1)")
                     .arg(collation));
        // All texts go in one insert, and each id is the text's index in texts, so the ids that
        // the join returns map straight back to positions. Each text is quoted through the
        // connection, so tabs, NULs and blanks arrive as they are.
        QStringList rows;
        for (qsizetype i = 0; i < texts.size(); ++i)
            rows.append(QStringLiteral("(%1,%2)").arg(i).arg(db->connection().quote(texts[i])));
        db->exec(QStringLiteral("insert into zelvar_db.collation_probe values ") + rows.join(QLatin1Char(',')));
        std::set<std::pair<int, int>> pairs;
        // a.id<b.id yields each equal pair once, as (smaller, larger), the same shape as the pairs
        // built in memory. Each row comes back as "id|id" text and is split on the bar.
        for (const QString &row : db->rows(QStringLiteral("select a.id,b.id from zelvar_db.collation_probe a join "
                                                          "zelvar_db.collation_probe b on a.v=b.v and a.id<b.id")))
            pairs.emplace(row.section(QLatin1Char('|'), 0, 0).toInt(), row.section(QLatin1Char('|'), 1, 1).toInt());
        return pairs;
    }

    DbConnection connection;
};

// Renders a text for failure messages. Every code unit outside 0x21..0x7e, including space,
// becomes <U+xxxx> with four lowercase hex digits, so "a b" shows as "a<U+0020>b". Blanks, NULs
// and look-alike letters can then be told apart.
QString Shown(const QString &text)
{
    QString shown;
    for (const QChar c : text)
        shown += c.unicode() < 0x21 || c.unicode() > 0x7e ? QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0'))
                                                          : QString(c);
    return shown;
}

// Letters that fold together or apart under one collation or another: case, accents, sharp s
// and long s, dotted and dotless i, final sigma, ligatures, full-width letters, combining
// marks, blanks that pad and blanks that do not, control characters, ignorable characters.
const QString Alphabet = QString::fromUtf8("aAáÁäÄåsSßſ ıiIİσςΣﬁf1１Ｅe\u0301\u00a0\u3000\u00ad\t");

// Returns 30 fixed texts, 2 texts ending in NUL and 400 random words, 432 in all. Each text's
// index is its id on both the server and the in-memory side.
QStringList ProbeTexts()
{
    QStringList texts = {
        QStringLiteral("Editor"),       QStringLiteral("EDITOR"),          QStringLiteral("editor"),
        QStringLiteral("Editor "),      QStringLiteral("Editor   "),       QStringLiteral("Editor\t"),
        QStringLiteral(" Editor"),      QString::fromUtf8("Editor\u00a0"), QString::fromUtf8("Editor\u3000"),
        QString::fromUtf8("Éditor"),    QString::fromUtf8("Editör"),       QString::fromUtf8("Edıtor"),
        QString::fromUtf8("EDİTOR"),    QString::fromUtf8("Straße"),       QStringLiteral("Strasse"),
        QStringLiteral("Strase"),       QString::fromUtf8("ΣΟΦΙΑΣ"),       QString::fromUtf8("σοφιας"),
        QString::fromUtf8("σοφιασ"),    QString::fromUtf8("ﬁle"),          QStringLiteral("file"),
        QString::fromUtf8("Ｅｄｉｔｏｒ"), QString::fromUtf8("Ede\u0301itor"), QString::fromUtf8("Edi\u00adtor"),
        QString(),                      QStringLiteral(" "),               QStringLiteral("1.0"),
        QStringLiteral("1.0 "),         QStringLiteral("1.0\t"),           QString::fromUtf8("１.０"),
    };
    // These end in NUL, with and without a blank before it, and sit beside "Editor" and "Editor "
    // above. The server decides whether such pairs are equal.
    texts.append(QStringLiteral("Editor") + QChar(0));
    texts.append(QStringLiteral("Editor ") + QChar(0));
    // And short random words of the letters above, the same every run.
    QRandomGenerator random(20240611);
    // Each word has 1 to 4 code units, because bounded(1,5) excludes 5. Every Alphabet character
    // lies inside the plane, so each drawn unit is a whole character. The fixed seed repeats the
    // same words, so a failure names the same texts again.
    for (int i = 0; i < 400; ++i) {
        QString word;
        for (int n = int(random.bounded(1, 5)); n > 0; --n)
            word += Alphabet.at(random.bounded(int(Alphabet.size())));
        texts.append(word);
    }
    return texts;
}

} // namespace

TEST_F(CollationKeysTest, KeysAreEqualExactlyWhenTheServerFindsTheTextsEqual)
{
    const QStringList texts = ProbeTexts();
    // The in-memory keys and the server must agree on every pair under each collation. The loop
    // after the key comparisons catches pairs that the keys split, and the loop after that catches
    // pairs that the keys merge.
    for (const char *name : {"utf8mb4_general_ci", "utf8mb4_unicode_ci", "utf8mb4_unicode_520_ci", "utf8mb4_bin",
                             "utf8mb4_general_nopad_ci"}) {
        const QString collation = QString::fromLatin1(name);
        SCOPED_TRACE(name);
        // A null result would mean that no keys exist for that collation; all five collations
        // listed must have them.
        const std::shared_ptr<const CollationKeys> keys = CollationKeys::ForCollation(connection, collation);
        ASSERT_TRUE(keys);
        const std::set<std::pair<int, int>> server = ServerEqualPairs(collation, texts);
        std::set<std::pair<int, int>> memory;
        // 432 texts give 93,096 pairs, compared as raw key bytes. Every probe text must yield a
        // key.
        for (int i = 0; i < int(texts.size()); ++i) {
            const std::optional<QByteArray> a = keys->key(texts[i]);
            ASSERT_TRUE(a) << Shown(texts[i]).toStdString();
            for (int j = i + 1; j < int(texts.size()); ++j) {
                if (*a == keys->key(texts[j]))
                    memory.emplace(i, j);
            }
        }
        for (const auto &[i, j] : server)
            EXPECT_TRUE(memory.count({i, j})) << "the server finds equal: '" << Shown(texts[i]).toStdString()
                                              << "' and '" << Shown(texts[j]).toStdString() << "'";
        for (const auto &[i, j] : memory)
            EXPECT_TRUE(server.count({i, j})) << "the server finds different: '" << Shown(texts[i]).toStdString()
                                              << "' and '" << Shown(texts[j]).toStdString() << "'";
        // The probe holds both kinds of pairs.
        EXPECT_GT(server.size(), 50u);
    }
}

TEST_F(CollationKeysTest, WhatHasNoKeyHere)
{
    // ForColumn reads the column's collation from the server and returns keys for it.
    const std::shared_ptr<const CollationKeys> keys =
        CollationKeys::ForColumn(connection, QStringLiteral("ci_installedsoftwares"), QStringLiteral("_DisplayName"));
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->collation(), QStringLiteral("utf8mb4_general_ci"));
    // Characters beyond the plane, whole or in halves.
    EXPECT_FALSE(keys->key(QString::fromUtf8("Editor \U0001F600")));
    EXPECT_FALSE(keys->key(QString(QChar(0xd83d))));
    // U+FFFF is the last code point inside the plane and still gets a key.
    EXPECT_TRUE(keys->key(QString::fromUtf8("Editor \uffff")));

    // Collations that count pairs of letters as one, and columns of other character sets.
    EXPECT_FALSE(CollationKeys::ForCollation(connection, QStringLiteral("utf8mb4_czech_ci")));
    // A utf8mb3 column, a latin1 column, an int column and a column name that does not exist must
    // each yield null.
    db->exec(QStringLiteral("create table zelvar_db.other_sets (a varchar(20) character set utf8mb3, "
                            "b varchar(20) character set latin1, c int)"));
    for (const char *column : {"a", "b", "c", "missing"})
        EXPECT_FALSE(CollationKeys::ForColumn(connection, QStringLiteral("other_sets"), QString::fromLatin1(column)))
            << column;
}

// Checks the cost of looking up a column's collation. The first lookup sends statements and costs
// the server a disk table. A repeat sends nothing and returns the very same shared object.
TEST_F(CollationKeysTest, AColumnsCollationIsAskedForOncePerServerAndDatabase)
{
    // Tables of this test's own, which no earlier call of the process has asked for.
    static int round = 0;
    // With repeated runs in one process, round gives fresh names such as column_probe_2, so the
    // first lookup below really is a first.
    const QString table = QStringLiteral("column_probe_%1").arg(++round);
    const QString other = QStringLiteral("column_probe_other_%1").arg(round);
    db->exec(QStringLiteral("create table zelvar_db.%1 (v varchar(20) character set utf8mb4 collate utf8mb4_general_ci, "
                            "l varchar(20) character set latin1)")
                 .arg(table));
    db->exec(QStringLiteral("create table zelvar_db.%1 (v varchar(20) character set utf8mb4 collate utf8mb4_bin)")
                 .arg(other));
    // A second database with a table of the same name checks that the cached answer is kept per
    // database, not per table name alone.
    db->exec(QStringLiteral("drop database if exists collation_probe"));
    db->exec(QStringLiteral("create database collation_probe character set utf8mb4"));
    db->exec(QStringLiteral("create table collation_probe.%1 (v varchar(20) character set utf8mb4 collate "
                            "utf8mb4_unicode_ci)")
                 .arg(table));

    // Each look-up in information_schema costs the server a temporary table on disk; an answer
    // from memory sends no statement at all.
    struct Cost
    {
        int diskTables = 0;
        quint64 statements = 0;
    };
    // This is read through connection itself, because Created_tmp_disk_tables is a session
    // counter.
    const auto diskTables = [this] {
        return connection.query(QStringLiteral("show session status like 'Created_tmp_disk_tables'")).value(1).toInt();
    };
    // The disk-table reads happen before the statement count is taken and after it is read again.
    // The status queries therefore stay out of the statements counted for ForColumn.
    const auto look = [&](const QString &name, const QString &column, std::shared_ptr<const CollationKeys> &keys) {
        const int tables = diskTables();
        const quint64 statements = connection.statementCount();
        keys = CollationKeys::ForColumn(connection, name, column);
        const quint64 sent = connection.statementCount() - statements;
        return Cost{diskTables() - tables, sent};
    };

    const struct
    {
        const char *database;
        QString table;
        const char *column;
        const char *collation;   // none: no keys
    } cases[] = {
        {"zelvar_db", table, "v", "utf8mb4_general_ci"},
        {"zelvar_db", table, "l", nullptr},
        {"zelvar_db", other, "v", "utf8mb4_bin"},
        // The same table and column in another database, chosen by USE on the same connection.
        {"collation_probe", table, "v", "utf8mb4_unicode_ci"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2.%3").arg(QLatin1String(c.database), c.table, QLatin1String(c.column)).toStdString());
        // The names passed to ForColumn carry no database, so USE decides which table is found.
        connection.execute(QStringLiteral("use %1").arg(QLatin1String(c.database)));
        std::shared_ptr<const CollationKeys> first;
        const Cost asked = look(c.table, QLatin1String(c.column), first);
        EXPECT_GE(asked.diskTables, 1);
        EXPECT_GE(asked.statements, 1u);
        EXPECT_EQ(first ? first->collation() : QString(), QLatin1String(c.collation));

        std::shared_ptr<const CollationKeys> again;
        const Cost reused = look(c.table, QLatin1String(c.column), again);
        EXPECT_EQ(reused.diskTables, 0);
        EXPECT_EQ(reused.statements, 0u);
        // The same pointer is expected, not just an equal object. For the latin1 column both
        // pointers are null, and no statements are sent, so a null answer is also kept.
        EXPECT_EQ(again, first);
    }

    // A column that does not exist yet is asked for again, and found once it is there.
    connection.execute(QStringLiteral("use zelvar_db"));
    std::shared_ptr<const CollationKeys> keys;
    // Both calls send statements, so an answer of "no such column" is not reused.
    for (int call = 0; call < 2; ++call) {
        EXPECT_GE(look(table, QStringLiteral("later"), keys).statements, 1u);
        EXPECT_FALSE(keys);
    }
    db->exec(QStringLiteral("alter table zelvar_db.%1 add later varchar(20) character set utf8mb4 collate utf8mb4_bin")
                 .arg(table));
    EXPECT_GE(look(table, QStringLiteral("later"), keys).diskTables, 1);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->collation(), QStringLiteral("utf8mb4_bin"));

    // Stores that start together on connections of their own: one of them asks.
    const QString together = QStringLiteral("column_probe_together_%1").arg(round);
    db->exec(QStringLiteral("create table zelvar_db.%1 (v varchar(20) character set utf8mb4)").arg(together));
    // Eight threads open their own connections and wait at the latch, so their ForColumn calls
    // start together. A summed count of exactly 1 means that one thread sent a single statement
    // and the others got its answer.
    constexpr int Threads = 8;
    std::latch ready(Threads);
    std::vector<quint64> sent(Threads, 0);
    std::vector<QString> collations(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            // A DbError is stored in place of the collation, so the final comparison shows its
            // message. An exception left uncaught inside a std::thread would end the process.
            try {
                DbConnection own;
                own.open(qmtest::TestDbSettings(QStringLiteral("zelvar_db")));
                ready.arrive_and_wait();
                const quint64 before = own.statementCount();
                const std::shared_ptr<const CollationKeys> found = CollationKeys::ForColumn(own, together, QStringLiteral("v"));
                sent[std::size_t(t)] = own.statementCount() - before;
                collations[std::size_t(t)] = found ? found->collation() : QString();
            } catch (const DbError &e) {
                collations[std::size_t(t)] = e.message();
            }
            // This runs on both paths, after own has gone out of scope.
            EndDatabaseThread();
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(std::accumulate(sent.begin(), sent.end(), quint64(0)), 1u);
    EXPECT_EQ(collations, std::vector<QString>(Threads, QStringLiteral("utf8mb4_general_ci")));

    // It is skipped when an ASSERT above returns early. The drop-if-exists at the start of the
    // test clears a leftover database on the next run.
    db->exec(QStringLiteral("drop database collation_probe"));
}
