#include "collect/agent/inventoryfile.h"

#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace qm {

namespace {

[[noreturn]] void ThrowParseError(const QXmlStreamReader &reader)
{
    throw std::runtime_error(QStringLiteral("%1 (line %2, column %3)")
                                 .arg(reader.errorString())
                                 .arg(reader.lineNumber())
                                 .arg(reader.columnNumber())
                                 .toStdString());
}

// Writes the start tag the reader stands on with its names as written (the reader does no
// namespace processing, so a prefix is part of the name).
void WriteStartTag(QXmlStreamWriter &writer, const QXmlStreamReader &reader)
{
    writer.writeStartElement(reader.qualifiedName().toString());
    for (const QXmlStreamAttribute &attribute : reader.attributes())
        writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
}

// Copies the element the reader stands on (its start tag read) with all its content, as
// markup; false when the parser failed inside it.
bool CopyElement(QXmlStreamReader &reader, QString &markup)
{
    QXmlStreamWriter writer(&markup);
    WriteStartTag(writer, reader);
    for (int depth = 1; depth > 0;) {
        switch (reader.readNext()) {
        case QXmlStreamReader::Invalid:
            return false;
        case QXmlStreamReader::StartElement:
            ++depth;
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

} // namespace

void ReadInventoryElements(const QString &path, const std::function<bool(QStringView name)> &wanted,
                           const std::function<void(const QDomElement &element)> &visit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()).toStdString());
    QXmlStreamReader reader(&file);
    // As the whole-document parse: qualified names as written, no namespace processing.
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (depth == 1 && wanted(reader.name())) {
                QString markup;
                if (!CopyElement(reader, markup))
                    ThrowParseError(reader);
                QDomDocument element;
                if (element.setContent(markup))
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
