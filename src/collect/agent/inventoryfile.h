#pragma once

// An inventory file read one element at a time, so that a file of any size takes little
// memory: the parser streams through the file, and each direct child element of the document
// element that the caller wants becomes, on its own, the document element of a small document,
// with the content a parse of the whole file gives it (texts, CDATA sections, comments; an
// entity reference that the parser leaves unresolved stays a node that is not text). Only one
// such element is held at a time.

#include <QDomElement>
#include <QString>
#include <QStringView>

#include <functional>

namespace qm {

// Reads the file to its end. For each direct child element of the document element whose name
// `wanted` accepts, in document order, calls `visit`. Throws std::runtime_error when the file
// cannot be opened or is not well-formed XML (the parser's message with line and column; the
// file's content is never quoted); elements visited before the fault have been visited.
void ReadInventoryElements(const QString &path, const std::function<bool(QStringView name)> &wanted,
                           const std::function<void(const QDomElement &element)> &visit);

// Reads the file through without visiting anything: throws as above when it is not well-formed.
void CheckInventoryFile(const QString &path);

} // namespace qm
