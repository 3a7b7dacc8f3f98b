#include "collect/inventory/inventoryreadahead.h"

namespace qm {

namespace {

// What holds a value child besides its texts (the child and its two strings), in characters.
constexpr qsizetype ChildOverheadChars = 48;

} // namespace

qsizetype InventoryElementWeight(const InventoryElement &element)
{
    qsizetype weight = element.name.size();
    for (const InventoryElement::Child &child : element.children)
        weight += child.name.size() + child.value.size() + ChildOverheadChars;
    return weight;
}

} // namespace qm
