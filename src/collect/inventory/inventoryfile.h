#pragma once

// An inventory file read straight into what the writer needs: each direct child element of the
// document element that the caller wants becomes an InventoryElement (its name, and each of its
// child elements with the value that a parse of the whole file gives it by the value rule: texts
// and CDATA sections as the parser delivers them, a child that holds a comment, an element, an
// entity reference that the parser leaves unresolved or several pieces marked unreadable). Only
// one element is held at a time, so that a file of any size takes little memory.
// A fast parser reads the file in one pass as long as it reads it as the pull parser does (a
// UTF-8 document without declarations in its document type, with plain names); any other file,
// and any fault, is read by the pull parser from the start, whose verdict and messages count.
// Inventory records are three levels deep (document element, record, value); a document nested
// deeper than MaxInventoryDepth elements is refused as a whole, so that no file, however it
// is built, costs more than a moment to read.

#include "collect/inventory/inventoryrecords.h"

#include <QString>
#include <QStringView>

#include <functional>

namespace qm {

// The deepest element nesting accepted in an inventory file (the document element is level 1).
inline constexpr int MaxInventoryDepth = 64;

// Reads the file to its end. For each direct child element of the document element whose name
// `wanted` accepts, in document order, calls `visit`. Throws std::runtime_error when the file
// cannot be opened or is not a regular file (OpenRegularFile), is not well-formed XML or is
// nested deeper than MaxInventoryDepth (the parser's message with line and column; the
// file's content is never quoted). Elements visited before the fault have been visited.
void ReadInventoryElements(const QString &path, const std::function<bool(QStringView name)> &wanted,
                           const std::function<void(const InventoryElement &element)> &visit);

// Reads the file through without visiting anything: throws as above when it is not well-formed.
void CheckInventoryFile(const QString &path);

} // namespace qm
