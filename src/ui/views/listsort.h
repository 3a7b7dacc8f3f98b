#pragma once

// Sorting and shading of the inventory lists.
//
// A click on a column header sorts the list by that column's texts: ascending the first time,
// descending the next, and so on. The direction is kept per frame class, not per list: each
// class has one table of descending flags indexed by column position, shared by every list of
// the class and every instance of it (those of the PC information windows too). A click sorts
// by the flag of its position and then inverts it, so a click on position 2 of one list
// decides the direction of the next click on position 2 of any other list of the class.
// Nothing resets the flags; reloading a list leaves them as they are.
//
// Every value compares as text (the text 10 sorts before 9) with a fixed, case-sensitive
// collation (English rules, lower case before upper case), whatever the machine's locale.
// Rows whose texts compare equal keep their order (the sort is stable, in both directions).
// The collation is worked out once per column and load (ListSortRanks), not in every
// comparison; for a long list on a worker right after the load, so that a click on a list of
// 100,000 rows only sorts.
// Shaded lists paint their second, fourth, ... rows (by shown position) in AlternateRowColor.

#include "core/store/listrows.h"

#include <QSortFilterProxyModel>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

namespace qm {

class SortFlagTable
{
public:
    bool descending(int position) const;
    void invert(int position);

private:
    std::vector<bool> m_descending;   // grows with the positions clicked
};

// Negative when a sorts before b, 0 when they are equal, positive otherwise.
int CompareListTexts(const QString &a, const QString &b);

// The place of each text in the collation order: ranks[i] < ranks[j] exactly when
// CompareListTexts(texts[i], texts[j]) < 0, and equal ranks for texts that compare equal.
// Each distinct text is worked out once, by its collation key.
std::vector<int> ListSortRanks(const QStringList &texts);

// Lists of at least this many rows have their ranks worked out on a worker after a load.
inline constexpr std::size_t RanksOnWorkerRows = 20000;

// The colour of the shaded rows: AlternateRowColor once the start-up has set it, else RowColor.
QColor ShadedRowColor();

class ListSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    ListSortProxy(SortFlagTable *flags, bool shaded, QObject *parent = nullptr);

    // The column click: sorts by the column at `position` in the direction of its flag, then
    // inverts the flag.
    void sortByColumnClick(int position);
    // Back to the order of the rows as loaded (a reload shows the rows unsorted).
    void resetOrder();

    // Works out the ranks of every column of the rows just loaded (the source's rows, given as
    // they are) on a worker; they are taken when they arrive, unless the rows changed meanwhile.
    // A click before that works out its own column.
    void prepareRanksOnWorker(ListRows rows, int columns);
    // Whether the ranks of the column are at hand.
    bool hasRanks(int column) const;

    bool shaded() const { return m_shaded; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setSourceModel(QAbstractItemModel *model) override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    // The ranks of a column's texts by source row (ListSortRanks), worked out on the column's
    // first sort after the source's rows changed, and kept for its next sorts.
    void prepareRanks(int column);
    void forgetRanks();

    SortFlagTable *m_flags;
    bool m_shaded;
    std::vector<std::vector<int>> m_ranks;   // by column; empty: not worked out
    // Counts the changes of the source's rows; the workers look at it to give up early.
    std::shared_ptr<std::atomic<quint64>> m_rowsVersion = std::make_shared<std::atomic<quint64>>(0);
};

} // namespace qm
