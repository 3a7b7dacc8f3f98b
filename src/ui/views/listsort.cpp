/*
 * Sorts the inventory lists through a QSortFilterProxyModel by precomputed per-column ranks and
 * shades alternate rows. sortByColumnClick works out the column's ranks if they are missing, sorts
 * in the direction of the shared SortFlagTable flag and then inverts the flag. lessThan compares
 * ranks by source row and falls back to a collator comparison when a column has no ranks. Every
 * change of the source clears the ranks and bumps a shared version counter. Ranks worked out on a
 * worker are taken only while that version is unchanged.
 */
#include "ui/views/listsort.h"

#include "core/messages.h"
#include "core/paths.h"
#include "platform/threadpool.h"

#include <QCollator>
#include <QColor>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <numeric>

namespace qm {

namespace {

const QCollator &ListCollator()
{
    // thread_local gives the main thread and each pool worker their own collator, built on first
    // use in that thread.
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseSensitive);
        // With numeric mode off, digits compare as characters, so "10" sorts before "9".
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

} // namespace

bool SortFlagTable::descending(int position) const
{
    // Negative positions and positions never clicked count as ascending.
    return position >= 0 && std::size_t(position) < m_descending.size() && m_descending[std::size_t(position)];
}

void SortFlagTable::invert(int position)
{
    if (position < 0)
        return;
    // The table grows with false entries, so a first click on position 5 resizes it to 6 and sets
    // entry 5 to true.
    if (std::size_t(position) >= m_descending.size())
        m_descending.resize(std::size_t(position) + 1, false);
    m_descending[std::size_t(position)] = !m_descending[std::size_t(position)];
}

int CompareListTexts(const QString &a, const QString &b)
{
    return ListCollator().compare(a, b);
}

std::vector<int> ListSortRanks(const QStringList &texts)
{
    // Each distinct text once (a column of 100,000 rows often holds a handful): an open-addressing
    // table of the first row of each distinct text.
    const std::size_t count = std::size_t(texts.size());
    // The capacity is a power of two, at least 16 and at least twice the count, so the mask
    // replaces a modulo and the table is at most half full; an empty slot always ends a probe. For
    // 100 texts it doubles from 16 to 256.
    std::size_t capacity = 16;
    while (capacity < 2 * count)
        capacity *= 2;
    std::vector<int> table(capacity, -1);   // a position in `distinct`
    std::vector<int> distinct;              // the first row of each distinct text
    std::vector<int> distinctOf(count);
    for (std::size_t row = 0; row < count; ++row) {
        const QString &text = texts[qsizetype(row)];
        // Linear probing: an empty slot records a new distinct text, a slot holding an equal text
        // reuses it, and any other slot moves on to the next one.
        for (std::size_t slot = qHash(text) & (capacity - 1);; slot = (slot + 1) & (capacity - 1)) {
            if (table[slot] < 0) {
                table[slot] = int(distinct.size());
                distinct.push_back(int(row));
            } else if (texts[distinct[std::size_t(table[slot])]] != text) {
                continue;
            }
            distinctOf[row] = table[slot];
            break;
        }
    }

    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (const int text : distinct)
        keys.push_back(ListCollator().sortKey(texts[text]));
    // The comparison sorts the empty text before every other one, whatever its key says (a text
    // of ignorable characters only has the empty text's key).
    const auto before = [&](int a, int b) {
        const bool emptyA = texts[distinct[std::size_t(a)]].isEmpty(), emptyB = texts[distinct[std::size_t(b)]].isEmpty();
        // Two empty texts are not "before" each other, so they share a rank.
        if (emptyA || emptyB)
            return emptyA && !emptyB;
        return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0;
    };
    std::vector<int> order(distinct.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), before);

    std::vector<int> rankOf(order.size());
    int rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The rank grows only when the previous text is strictly before the current one. Sorted
        // texts "", "a", an equal-collating variant of "a", "b" get ranks 0, 1, 1, 2.
        if (i > 0 && before(order[i - 1], order[i]))
            ++rank;
        rankOf[std::size_t(order[i])] = rank;
    }
    std::vector<int> ranks(count);
    for (std::size_t i = 0; i < count; ++i)
        ranks[i] = rankOf[std::size_t(distinctOf[i])];
    return ranks;
}

QColor ShadedRowColor()
{
    // AlternateRowColor stays an invalid QColor until it is set.
    return AlternateRowColor.isValid() ? AlternateRowColor : RowColor;
}

ListSortProxy::ListSortProxy(SortFlagTable *flags, bool shaded, QObject *parent)
    : QSortFilterProxyModel(parent), m_flags(flags), m_shaded(shaded)
{
    // With dynamic sorting off, the proxy reorders only on explicit sort calls, not on every
    // source change.
    setDynamicSortFilter(false);
}

void ListSortProxy::setSourceModel(QAbstractItemModel *model)
{
    // All connections from the old source to this proxy go, so its signals no longer clear ranks
    // that now belong to the new source.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // The ranks are indexed by the old source's rows, so they are dropped before the switch.
    forgetRanks();
    QSortFilterProxyModel::setSourceModel(model);
    if (!model)
        return;
    // Any change of the rows or their texts makes the ranks stale.
    connect(model, &QAbstractItemModel::modelReset, this, &ListSortProxy::forgetRanks);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ListSortProxy::forgetRanks);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ListSortProxy::forgetRanks);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ListSortProxy::forgetRanks);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ListSortProxy::forgetRanks);
    connect(model, &QAbstractItemModel::columnsInserted, this, &ListSortProxy::forgetRanks);
    connect(model, &QAbstractItemModel::columnsRemoved, this, &ListSortProxy::forgetRanks);
    connect(model, &QAbstractItemModel::dataChanged, this, &ListSortProxy::forgetRanks);
}

void ListSortProxy::forgetRanks()
{
    m_ranks.clear();
    // Workers started for the earlier rows compare against this counter. The shared_ptr keeps the
    // counter alive for them even after the proxy is destroyed.
    ++*m_rowsVersion;
}

bool ListSortProxy::hasRanks(int column) const
{
    return column >= 0 && std::size_t(column) < m_ranks.size() && !m_ranks[std::size_t(column)].empty();
}

void ListSortProxy::prepareRanksOnWorker(ListRows rows, int columns)
{
    const std::shared_ptr<std::atomic<quint64>> current = m_rowsVersion;
    const quint64 version = *current;
    QPointer<ListSortProxy> guard(this);   // only looked at on the main thread
    QThreadPool::globalInstance()->start([guard, current, version, rows = std::move(rows), columns]() {
        std::vector<std::vector<int>> ranks(std::size_t(std::max(columns, 0)));
        for (int column = 0; column < columns; ++column) {
            // The check runs before each column, so a reload or the program's end stops the work
            // at the next column boundary.
            if (*current != version || PoolStopRequested())
                return;   // loaded anew, or the program is ending: these ranks would be of no use
            QStringList texts;
            texts.reserve(qsizetype(rows.size()));
            for (const ListRow &row : rows)
                texts.append(row.text(column));
            ranks[std::size_t(column)] = ListSortRanks(texts);
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, version, ranks = std::move(ranks)]() mutable {
                // Runs on the main thread through the application object, where the QPointer may
                // be read. The results are dropped if the proxy is gone or the rows changed after
                // the worker started.
                if (!guard || *guard->m_rowsVersion != version)
                    return;
                if (guard->m_ranks.size() < ranks.size())
                    guard->m_ranks.resize(ranks.size());
                for (std::size_t column = 0; column < ranks.size(); ++column) {
                    // Only empty columns are filled, so ranks that a click already worked out for
                    // the same rows stay as they are.
                    if (guard->m_ranks[column].empty())
                        guard->m_ranks[column] = std::move(ranks[column]);
                }
            },
            Qt::QueuedConnection);
    });
}

void ListSortProxy::prepareRanks(int column)
{
    if (!sourceModel() || column < 0 || column >= sourceModel()->columnCount())
        return;
    if (m_ranks.size() <= std::size_t(column))
        m_ranks.resize(std::size_t(column) + 1);
    std::vector<int> &ranks = m_ranks[std::size_t(column)];
    const int rows = sourceModel()->rowCount();
    // With no rows, the ranks stay empty and hasRanks keeps reporting false.
    if (!ranks.empty() || rows == 0)
        return;
    QStringList texts;
    texts.reserve(rows);
    for (int row = 0; row < rows; ++row)
        texts.append(sourceModel()->index(row, column).data().toString());
    ranks = ListSortRanks(texts);
}

void ListSortProxy::sortByColumnClick(int position)
{
    prepareRanks(position);
    // The flag is read before it is inverted: the first click sees false and sorts ascending, and
    // the next one sees true.
    sort(position, m_flags->descending(position) ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_flags->invert(position);
}

void ListSortProxy::resetOrder()
{
    sort(-1);
}

QVariant ListSortProxy::data(const QModelIndex &index, int role) const
{
    if (role == Qt::BackgroundRole && m_shaded && index.isValid() && index.row() % 2 == 1)
        return ShadedRowColor();
    return QSortFilterProxyModel::data(index, role);
}

bool ListSortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // QSortFilterProxyModel hands lessThan source indexes, which is why the ranks are indexed by
    // source row. Without ranks for both rows, each comparison is collated again.
    const std::size_t column = std::size_t(left.column());
    if (column < m_ranks.size()) {
        const std::vector<int> &ranks = m_ranks[column];
        const std::size_t a = std::size_t(left.row()), b = std::size_t(right.row());
        if (a < ranks.size() && b < ranks.size())
            return ranks[a] < ranks[b];
    }
    return CompareListTexts(left.data().toString(), right.data().toString()) < 0;
}

} // namespace qm
