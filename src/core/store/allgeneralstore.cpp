#include "core/store/allgeneralstore.h"

#include "core/texthelpers.h"
#include "platform/formatbytesize.h"
#include "platform/textutil.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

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
    Category category;     // its table is the category's
    const char *filter;    // more of the WHERE clause, after _mostupdate=1
    const char *columns;   // the value columns the cell needs
    CellRule rule;
};

// In column order.
constexpr GeneralCategory kCategories[] = {
    {Category::BIOS, "", "_Caption,_SMBIOSBIOSVersion", CellRule::FirstBios},
    {Category::CPU, "", "_Name", CellRule::Joined},
    {Category::Memory,
     " AND _MemoryType<>10 AND _MemoryType<>11 AND _MemoryType<>12 AND _MemoryType<>13 AND _MemoryType<>14",
     "_Capacity", CellRule::Total},
    {Category::Harddisk, "", "_Size", CellRule::Total},
    {Category::LogicalDisk, " AND _MediaType=12", "_Name,_Size", CellRule::LogicalDisks},
    {Category::DVDCDRom, "", "_Caption", CellRule::Joined},
    {Category::FloppyDrive, "", "_Caption", CellRule::Joined},
    {Category::TapeDrive, "", "_Caption", CellRule::Joined},
    {Category::Motherboard, "", "_Manufacturer,_Product", CellRule::FirstBoard},
    {Category::Monitor, "", "_Caption", CellRule::Joined},
    {Category::DisplayCard, "", "_Caption", CellRule::Joined},
    {Category::SoundCard, "", "_Caption", CellRule::Joined},
    {Category::NetworkAdapter, " AND _NetConnectionStatus<>0", "_Description", CellRule::Joined},
    {Category::Modem, "", "_Caption", CellRule::Joined},
};
static_assert(InCategoryOrder(kCategories));

// The latest records of a table over all computers, in the order of their owner, then of
// their own id: the owner's id, then the columns asked for.
QString LatestRecordsStatement(const char *table, const char *columns, const char *filter)
{
    return QStringLiteral("SELECT _computer_id,%1 FROM %2 WHERE _mostupdate=1%3 ORDER BY _computer_id,__id")
        .arg(QLatin1String(columns), QLatin1String(table), QLatin1String(filter));
}

const char kComputersStatement[] = "SELECT __id,_computer_name,_ip FROM computer ORDER BY __id";
const char kSystemColumns[] = "_Caption,_Version,_SerialNumber,_RegisteredUser";

// The rows of a statement whose first column is a computer id, in ascending order of it, read
// as the server sends them (none is kept), handed over with the position of their computer in
// `ids` (the computers' ids in ascending order) and whether they are its first; rows of
// computers that are not in `ids` are passed over. Both run in id order, so the position
// only moves forward.
void ForEachComputerRecord(DbConnection &db, const QString &statement, const std::vector<int> &ids,
                           const std::function<void(int position, bool first, const DbRow &)> &visit)
{
    std::size_t next = 0;   // the first position whose id is not below the row's
    bool any = false;
    int previousId = 0;
    int position = -1;
    db.streamRows(statement, [&](const DbRow &row) {
        const int id = row.bytes(0).toInt();
        const bool first = !any || id != previousId;
        if (first) {
            if (any && id < previousId)
                next = 0;   // not in order after all: look from the start
            any = true;
            previousId = id;
            next = std::size_t(std::lower_bound(ids.begin() + qsizetype(next), ids.end(), id) - ids.begin());
            position = next < ids.size() && ids[next] == id ? int(next) : -1;
        }
        if (position >= 0)
            visit(position, first, row);
    });
}

void Join(QString &cell, const QString &value)
{
    cell = cell.isEmpty() ? value : cell + QStringLiteral(" | ") + value;
}

// A size as stored (the same reading as a text's toLongLong), 0 when it is no integer.
qint64 SizeOrZero(QByteArrayView bytes)
{
    bool ok = false;
    const qint64 value = bytes.toLongLong(&ok);
    return ok ? value : 0;
}

QString Text(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes);
}

// The text a record gives, made anew only when its fields differ from those of the record at
// the same place of the computer before: computers repeat each other's records (the same
// models, the same disks), and then share one text instead of making it again.
class RecordTexts
{
public:
    template <typename Make>
    const QString &text(int ordinal, const DbRow &row, std::initializer_list<int> columns, Make make)
    {
        m_fields.clear();
        for (const int column : columns) {
            const QByteArrayView bytes = row.bytes(column);
            const qsizetype size = bytes.size();
            m_fields.append(reinterpret_cast<const char *>(&size), sizeof size);
            m_fields.append(bytes.data(), std::size_t(size));
        }
        Entry &entry = m_entries[std::size_t(std::min(ordinal, int(m_entries.size()) - 1))];
        if (!entry.made || entry.fields != m_fields) {
            entry.fields.swap(m_fields);
            entry.text = make();
            entry.made = true;
        }
        return entry.text;
    }

private:
    struct Entry
    {
        std::string fields;   // the sizes and bytes of the fields
        QString text;
        bool made = false;
    };
    std::array<Entry, 8> m_entries;
    std::string m_fields;
};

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

// The cells of one category by the position of their computer in `ids`.
std::vector<QString> CategoryCells(DbConnection &db, const GeneralCategory &category, const std::vector<int> &ids)
{
    const std::size_t count = ids.size();
    std::vector<QString> cells(count, EmptyCell(category.rule));
    std::vector<qint64> totals;
    if (category.rule == CellRule::Total)
        totals.assign(count, -1);   // -1: no record
    RecordTexts texts;
    int ordinal = 0;   // of the record among its computer's
    ForEachComputerRecord(
        db, LatestRecordsStatement(SpecOf(category.category).Table, category.columns, category.filter), ids,
        [&](int position, bool first, const DbRow &r) {
            // The value columns in the order of GeneralCategory::columns.
            ordinal = first ? 0 : ordinal + 1;
            QString &cell = cells[std::size_t(position)];
            if (first && category.rule != CellRule::Total)
                cell.clear();
            switch (category.rule) {
            case CellRule::FirstBios:
                if (first)
                    cell = texts.text(0, r, {1, 2}, [&] { return Text(r.bytes(1)) + QLatin1Char(' ') + Text(r.bytes(2)); });
                break;
            case CellRule::FirstBoard:
                if (first)
                    cell = texts.text(0, r, {1, 2}, [&] {
                        return TrimBlanks(Text(r.bytes(1))) + QLatin1Char(' ') + TrimBlanks(Text(r.bytes(2)));
                    });
                break;
            case CellRule::Joined:
                Join(cell, texts.text(ordinal, r, {1}, [&] { return TrimBlanks(Text(r.bytes(1))); }));
                break;
            case CellRule::Total: {
                qint64 &total = totals[std::size_t(position)];
                total = std::max<qint64>(total, 0) + SizeOrZero(r.bytes(1));
                break;
            }
            case CellRule::LogicalDisks:
                Join(cell, texts.text(ordinal, r, {1, 2}, [&] {
                    return TrimBlanks(Text(r.bytes(1)) + FormatByteSize(SizeOrZero(r.bytes(2))));
                }));
                break;
            }
        });
    // Many computers have the same total: each total is formatted once.
    QHash<qint64, QString> formatted;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        if (totals[i] < 0)
            continue;
        auto it = formatted.constFind(totals[i]);
        if (it == formatted.constEnd())
            it = formatted.insert(totals[i], FormatByteSize(totals[i]));
        cells[i] = it.value();
    }
    return cells;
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
        if (show[CategoryIndex(category.category)])
            captions << QString::fromUtf8(SpecOf(category.category).DisplayName);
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

namespace {

// Each distinct first word of the nodes after "ALL PC" once, in node order, and for every such
// node the index of its word.
struct NodeWords
{
    QStringList words;
    QList<int> ofNode;
};

NodeWords DistinctNodeWords(const QStringList &nodeTexts)
{
    NodeWords result;
    QHash<QString, int> wordIndex;
    for (int node = 1; node < nodeTexts.size(); ++node) {
        const QString word = FirstWord(nodeTexts[node]);
        auto it = wordIndex.constFind(word);
        if (it == wordIndex.constEnd()) {
            it = wordIndex.insert(word, int(result.words.size()));
            result.words << word;
        }
        result.ofNode << it.value();
    }
    return result;
}

} // namespace

QStringList AllGeneralStatements(DbConnection &db, const QStringList &nodeTexts, const CategoryShowFlags &show)
{
    const NodeWords nodes = DistinctNodeWords(nodeTexts);
    if (nodes.words.isEmpty())
        return {};
    QStringList statements{ResolveAddressesStatement(db, nodes.words), QString::fromLatin1(kComputersStatement),
                           LatestRecordsStatement("ci_operatingsystem", kSystemColumns, "")};
    for (const GeneralCategory &category : kCategories) {
        if (show[CategoryIndex(category.category)])
            statements << LatestRecordsStatement(SpecOf(category.category).Table, category.columns, category.filter);
    }
    return statements;
}

ListRows LoadAllGeneralRows(DbConnection &db, const QStringList &nodeTexts, const CategoryShowFlags &show)
{
    const NodeWords nodes = DistinctNodeWords(nodeTexts);
    if (nodes.words.isEmpty())
        return {};

    QList<int> wordIds(nodes.words.size(), 0);
    db.streamRows(ResolveAddressesStatement(db, nodes.words),
                  [&](const DbRow &r) { wordIds[r.bytes(0).toInt()] = r.bytes(1).toInt(); });

    // Every computer of the table, in the order of their ids.
    struct Base
    {
        QString id, name, ip, system, serial, user;
    };
    std::vector<Base> bases;
    std::vector<int> ids;
    db.streamRows(QString::fromLatin1(kComputersStatement), [&](const DbRow &r) {
        ids.push_back(r.bytes(0).toInt());
        bases.push_back({r.value(0), r.value(1), r.value(2), QStringLiteral(" "), QString(), QString()});
    });
    RecordTexts systems;
    ForEachComputerRecord(db, LatestRecordsStatement("ci_operatingsystem", kSystemColumns, ""), ids,
                          [&](int position, bool first, const DbRow &r) {
                              if (!first)
                                  return;
                              Base &base = bases[std::size_t(position)];
                              base.system = systems.text(0, r, {1, 2}, [&] {
                                  return Text(r.bytes(1)) + QLatin1Char(' ') + Text(r.bytes(2));
                              });
                              base.serial = r.value(3);
                              base.user = r.value(4);
                          });

    std::vector<std::vector<QString>> cells;
    for (const GeneralCategory &category : kCategories) {
        if (show[CategoryIndex(category.category)])
            cells.push_back(CategoryCells(db, category, ids));
    }

    ListRows rows;
    rows.reserve(std::size_t(nodes.ofNode.size()));
    for (const int word : nodes.ofNode) {
        const int id = wordIds[word];
        const auto found = std::lower_bound(ids.begin(), ids.end(), id);
        if (id == 0 || found == ids.end() || *found != id)
            continue;
        const std::size_t position = std::size_t(found - ids.begin());
        const Base &base = bases[position];
        ListRow row{base.id, {}};
        row.subItems.reserve(5 + qsizetype(cells.size()));
        row.subItems << base.name << base.ip << base.system << base.serial << base.user;
        for (const std::vector<QString> &category : cells)
            row.subItems << category[position];
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace qm
