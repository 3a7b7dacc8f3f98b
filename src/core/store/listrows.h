#pragma once

// The rows of the inventory lists as the store functions return them and the list views show
// them: a caption (the first column) and the sub items of the other columns. A row keeps as
// many sub items as it really has, which may be fewer than the list has columns: a missing
// sub item shows and sorts as an empty text, but the CSV export writes only the ones there are.

#include <QString>
#include <QStringList>
#include <vector>

namespace qm {

struct ListRow
{
    QString caption;
    QStringList subItems;

    // The text of a column position: the caption at 0, sub item position - 1 after it, an
    // empty text where the row has no such sub item.
    QString text(int position) const
    {
        return position == 0 ? caption : subItems.value(position - 1);
    }
    bool operator==(const ListRow &other) const = default;
};

using ListRows = std::vector<ListRow>;

} // namespace qm
