#include "core/store/allgeneralstore.h"

#include "core/texthelpers.h"
#include "platform/formatbytesize.h"
#include "platform/textutil.h"

#include <QHash>
#include <QSet>
#include <functional>

namespace qm {

namespace {

enum class CellRule {
    FirstBios,         // _Caption + " " + _SMBIOSBIOSVersion of the first record, as stored
    FirstBoard,        // trimmed _Manufacturer + " " + trimmed _Product of the first record
    Joined,            // every record's trimmed value, joined
    Total,             // the sum of the value, FormatByteSize
    LogicalDisks,      // per record: (_Name + FormatByteSize(_Size)) trimmed, joined
};

struct GeneralCategory
{
    int category;          // position in InventoryCategories
    const char *table;
    const char *filter;    // more of the WHERE clause, after _mostupdate=1
    const char *columns;   // the value columns the cell needs
    CellRule rule;
};

// In column order.
const GeneralCategory kCategories[] = {
    {5, "ci_bios", "", "_Caption,_SMBIOSBIOSVersion", CellRule::FirstBios},
    {6, "ci_processor", "", "_Name", CellRule::Joined},
    {8, "ci_physicalmemory",
     " AND _MemoryType<>10 AND _MemoryType<>11 AND _MemoryType<>12 AND _MemoryType<>13 AND _MemoryType<>14",
     "_Capacity", CellRule::Total},
    {9, "ci_diskdrive", "", "_Size", CellRule::Total},
    {10, "ci_logicaldisk", " AND _MediaType=12", "_Name,_Size", CellRule::LogicalDisks},
    {11, "ci_cdromdrive", "", "_Caption", CellRule::Joined},
    {12, "ci_floppydrive", "", "_Caption", CellRule::Joined},
    {13, "ci_tapedrive", "", "_Caption", CellRule::Joined},
    {14, "ci_baseboard", "", "_Manufacturer,_Product", CellRule::FirstBoard},
    {15, "ci_desktopmonitor", "", "_Caption", CellRule::Joined},
    {16, "ci_videocontroller", "", "_Caption", CellRule::Joined},
    {17, "ci_sounddevice", "", "_Caption", CellRule::Joined},
    {18, "ci_networkadapter", " AND _NetConnectionStatus<>0", "_Description", CellRule::Joined},
    {19, "ci_potsmoderm", "", "_Caption", CellRule::Joined},
};

// The latest records of a table over all computers, in the order of their owner, then of
// their own id.
QString LatestRecordsStatement(const char *table, const char *columns, const char *filter)
{
    return QStringLiteral("SELECT _computer_id,%1 FROM %2 WHERE _mostupdate=1%3 ORDER BY _computer_id,__id")
        .arg(QLatin1String(columns), QLatin1String(table), QLatin1String(filter));
}

// Runs the statement and hands every row to `visit` with its computer id.
void ForEachRecord(DbConnection &db, const QString &statement, const std::function<void(int, const DbResult &)> &visit)
{
    DbResult result = db.query(statement);
    for (result.first(); !result.eof(); result.next())
        visit(int(result.integer(QStringLiteral("_computer_id"))), result);
}

void Join(QString &cell, const QString &value)
{
    cell = cell.isEmpty() ? value : cell + QStringLiteral(" | ") + value;
}

qint64 SizeOrZero(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

// The cells of one category per computer id; computers without records are missing.
QHash<int, QString> CategoryCells(DbConnection &db, const GeneralCategory &category)
{
    QHash<int, QString> cells;
    QHash<int, qint64> totals;
    QSet<int> seen;
    ForEachRecord(db, LatestRecordsStatement(category.table, category.columns, category.filter),
                  [&](int id, const DbResult &r) {
                      const bool first = !seen.contains(id);
                      seen.insert(id);
                      switch (category.rule) {
                      case CellRule::FirstBios:
                          if (first)
                              cells[id] = r.value(QStringLiteral("_Caption")) + QLatin1Char(' ')
                                          + r.value(QStringLiteral("_SMBIOSBIOSVersion"));
                          break;
                      case CellRule::FirstBoard:
                          if (first)
                              cells[id] = TrimBlanks(r.value(QStringLiteral("_Manufacturer"))) + QLatin1Char(' ')
                                          + TrimBlanks(r.value(QStringLiteral("_Product")));
                          break;
                      case CellRule::Joined:
                          Join(cells[id], TrimBlanks(r.value(1)));
                          break;
                      case CellRule::Total:
                          totals[id] += SizeOrZero(r.value(1));
                          break;
                      case CellRule::LogicalDisks:
                          Join(cells[id], TrimBlanks(r.value(QStringLiteral("_Name"))
                                                     + FormatByteSize(SizeOrZero(r.value(QStringLiteral("_Size"))))));
                          break;
                      }
                  });
    for (auto it = totals.cbegin(); it != totals.cend(); ++it)
        cells[it.key()] = FormatByteSize(it.value());
    return cells;
}

// The cell of a computer without records of the category.
QString EmptyCell(CellRule rule)
{
    switch (rule) {
    case CellRule::FirstBios:
    case CellRule::FirstBoard: return QStringLiteral(" ");
    case CellRule::Total: return FormatByteSize(0);
    default: return QString();
    }
}

} // namespace

CategoryShowFlags CurrentCategoryShowFlags()
{
    CategoryShowFlags show{};
    for (int i = 0; i < InventoryCategoryCount; ++i)
        show[std::size_t(i)] = InventoryCategories[std::size_t(i)].Show;
    return show;
}

QStringList AllGeneralCaptions(const CategoryShowFlags &show)
{
    QStringList captions{QStringLiteral("Key"),           QStringLiteral("Computer"),      QStringLiteral("IP"),
                         QStringLiteral("Operation System"), QStringLiteral("Serial Number"), QStringLiteral("Register User")};
    for (const GeneralCategory &category : kCategories) {
        if (show[std::size_t(category.category)])
            captions << QString::fromUtf8(InventoryCategoryInfos[std::size_t(category.category)].DisplayName);
    }
    return captions;
}

QString ResolveAddressesStatement(DbConnection &db, const QStringList &words)
{
    QStringList values;
    values.reserve(words.size());
    for (int n = 0; n < words.size(); ++n)
        values << QStringLiteral("(%1,%2)").arg(n).arg(db.quote(words[n]));
    return QStringLiteral("WITH w(n,word) AS (VALUES ") + values.join(QLatin1Char(','))
           + QStringLiteral(") SELECT w.n,(SELECT MIN(c.__id) FROM computer c WHERE c._ip=w.word) AS id FROM w");
}

ListRows LoadAllGeneralRows(DbConnection &db, const QStringList &nodeTexts, const CategoryShowFlags &show)
{
    // Each distinct first word once, in the order of the nodes after "ALL PC".
    QStringList words;
    QHash<QString, int> wordIndex;
    QList<int> nodeWords;
    for (int node = 1; node < nodeTexts.size(); ++node) {
        const QString word = FirstWord(nodeTexts[node]);
        auto it = wordIndex.constFind(word);
        if (it == wordIndex.constEnd()) {
            it = wordIndex.insert(word, int(words.size()));
            words << word;
        }
        nodeWords << it.value();
    }
    if (words.isEmpty())
        return {};

    QList<int> wordIds(words.size(), 0);
    {
        DbResult resolved = db.query(ResolveAddressesStatement(db, words));
        for (resolved.first(); !resolved.eof(); resolved.next())
            wordIds[int(resolved.integer(QStringLiteral("n")))] = int(resolved.integer(QStringLiteral("id")));
    }

    struct Base
    {
        QString name, ip, system, serial, user;
    };
    QHash<int, Base> bases;
    {
        DbResult computers = db.query(QStringLiteral("SELECT __id,_computer_name,_ip FROM computer"));
        for (computers.first(); !computers.eof(); computers.next())
            bases[int(computers.integer(QStringLiteral("__id")))] = {computers.value(QStringLiteral("_computer_name")),
                                                                    computers.value(QStringLiteral("_ip")),
                                                                    QStringLiteral(" "), QString(), QString()};
    }
    QSet<int> withSystem;
    ForEachRecord(db,
                  LatestRecordsStatement("ci_operatingsystem", "_Caption,_Version,_SerialNumber,_RegisteredUser", ""),
                  [&](int id, const DbResult &r) {
                      auto it = bases.find(id);
                      if (it == bases.end() || withSystem.contains(id))
                          return;
                      withSystem.insert(id);
                      it->system = r.value(QStringLiteral("_Caption")) + QLatin1Char(' ') + r.value(QStringLiteral("_Version"));
                      it->serial = r.value(QStringLiteral("_SerialNumber"));
                      it->user = r.value(QStringLiteral("_RegisteredUser"));
                  });

    QList<const GeneralCategory *> shown;
    QList<QHash<int, QString>> cells;
    for (const GeneralCategory &category : kCategories) {
        if (!show[std::size_t(category.category)])
            continue;
        shown << &category;
        cells << CategoryCells(db, category);
    }

    ListRows rows;
    rows.reserve(std::size_t(nodeWords.size()));
    for (const int word : nodeWords) {
        const int id = wordIds[word];
        const auto base = bases.constFind(id);
        if (id == 0 || base == bases.constEnd())
            continue;
        ListRow row{QString::number(id), {base->name, base->ip, base->system, base->serial, base->user}};
        for (int c = 0; c < shown.size(); ++c)
            row.subItems << cells[c].value(id, EmptyCell(shown[c]->rule));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace qm
