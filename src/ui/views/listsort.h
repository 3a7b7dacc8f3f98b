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
// Shaded lists paint their second, fourth, ... rows (by shown position) in AlternateRowColor.

#include <QSortFilterProxyModel>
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

    bool shaded() const { return m_shaded; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    SortFlagTable *m_flags;
    bool m_shaded;
};

} // namespace qm
