#include "ui/views/listsort.h"

#include "core/messages.h"
#include "core/paths.h"

#include <QCollator>
#include <QColor>

namespace qm {

bool SortFlagTable::descending(int position) const
{
    return position >= 0 && std::size_t(position) < m_descending.size() && m_descending[std::size_t(position)];
}

void SortFlagTable::invert(int position)
{
    if (position < 0)
        return;
    if (std::size_t(position) >= m_descending.size())
        m_descending.resize(std::size_t(position) + 1, false);
    m_descending[std::size_t(position)] = !m_descending[std::size_t(position)];
}

int CompareListTexts(const QString &a, const QString &b)
{
    thread_local const QCollator collator = [] {
        QCollator c(QLocale(QLocale::English, QLocale::UnitedStates));
        c.setCaseSensitivity(Qt::CaseSensitive);
        c.setNumericMode(false);
        return c;
    }();
    return collator.compare(a, b);
}

QColor ShadedRowColor()
{
    return AlternateRowColor.isValid() ? AlternateRowColor : RowColor;
}

ListSortProxy::ListSortProxy(SortFlagTable *flags, bool shaded, QObject *parent)
    : QSortFilterProxyModel(parent), m_flags(flags), m_shaded(shaded)
{
    setDynamicSortFilter(false);
}

void ListSortProxy::sortByColumnClick(int position)
{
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
    return CompareListTexts(left.data().toString(), right.data().toString()) < 0;
}

} // namespace qm
