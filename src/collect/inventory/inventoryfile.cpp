#include "collect/inventory/inventoryfile.h"

#include "collect/inventory/regularfile.h"

#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace qm {

namespace {

[[noreturn]] void ThrowFailure(const QString &message, const QXmlStreamReader &reader)
{
    throw std::runtime_error(QStringLiteral("%1 (line %2, column %3)")
                                 .arg(message)
                                 .arg(reader.lineNumber())
                                 .arg(reader.columnNumber())
                                 .toStdString());
}

[[noreturn]] void ThrowParseError(const QXmlStreamReader &reader)
{
    ThrowFailure(reader.errorString(), reader);
}

// Writes the start tag the reader stands on with its names as written (the reader does no
// namespace processing, so a prefix is part of the name).
void WriteStartTag(QXmlStreamWriter &writer, const QXmlStreamReader &reader)
{
    writer.writeStartElement(reader.qualifiedName().toString());
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
}

// Marks the reader failed when an element that starts at `depth` lies deeper than the limit.
bool WithinDepth(QXmlStreamReader &reader, int depth)
{
    if (depth <= MaxInventoryDepth)
        return true;
    reader.raiseError(QStringLiteral("The document is nested deeper than %1 elements.").arg(MaxInventoryDepth));
    return false;
}

// Copies the element the reader stands on (its start tag read, at `depth`) with all its
// content, as markup; false when the parser failed inside it.
bool CopyElement(QXmlStreamReader &reader, int depth, QString &markup)
{
    QXmlStreamWriter writer(&markup);
    WriteStartTag(writer, reader);
    for (const int top = depth; depth >= top;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Invalid:
            return false;
        case QXmlStreamReader::StartElement:
            if (!WithinDepth(reader, ++depth))
                return false;
            WriteStartTag(writer, reader);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            writer.writeEndElement();
            break;
        case QXmlStreamReader::EntityReference:
            // Left unresolved by the parser: a node that is not text, as in the whole document.
            writer.writeComment(QLatin1Char('&') + reader.name().toString() + QLatin1Char(';'));
            break;
        default:
            writer.writeCurrentToken(reader);
        }
    }
    return true;
}

// Parses the copied element into a document of its own. A copy that does not parse fails the
// whole file, at the element's end: a record is never left out silently.
void ParseCopy(const QString &markup, const QXmlStreamReader &reader, QDomDocument &element)
{
    QString message;
    if (!element.setContent(markup, &message))
        ThrowFailure(message, reader);
}

} // namespace

void ReadInventoryElements(const QString &path, const std::function<bool(QStringView name)> &wanted,
                           const std::function<void(const QDomElement &element)> &visit)
{
    // Only a regular file, and without waiting: the file may have been put in place by others.
    const int fd = OpenRegularFile(path);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error(
            QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))).toStdString());
    }
    QXmlStreamReader reader(&file);
    // As the whole-document parse: qualified names as written, no namespace processing.
    reader.setNamespaceProcessing(false);
    int depth = 0;   // of the element the reader is in
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!WithinDepth(reader, depth + 1))
                ThrowParseError(reader);
            if (depth == 1 && wanted(reader.name())) {
                QString markup;
                if (!CopyElement(reader, depth + 1, markup))
                    ThrowParseError(reader);
                QDomDocument element;
                ParseCopy(markup, reader, element);
                visit(element.documentElement());
            } else {
                ++depth;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        ThrowParseError(reader);
}

void CheckInventoryFile(const QString &path)
{
    ReadInventoryElements(path, [](QStringView) { return false; }, [](const QDomElement &) {});
}

} // namespace qm
