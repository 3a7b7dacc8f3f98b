/*
 * Parses one WS-Management enumeration reply with a streaming XML reader. ParseWsManReply checks
 * for a SOAP envelope and walks each Body child: a Fault goes to ReadFault, and an
 * EnumerateResponse or PullResponse goes to ReadEnumerationResponse, which keeps the context and
 * the end-of-sequence mark and hands Items to ReadItems. ReadItems and ReadProperty feed
 * WsManInstances in a fixed order: beginInstance, then addValue for each property, then
 * endInstance, which turns the row into one hash of the class data. After each value and each
 * instance the store re-estimates its bytes and asks the room callback, so reading can stop in the
 * middle of a page; truncate drops such a page and take hands the data over.
 */
#include "platform/wmi/wsmanreply.h"

#include "platform/wmi/cimvalue.h"

#include <QXmlStreamReader>

namespace qm {

namespace {

// Elements are matched by namespace URI and local name, never by prefix, so any prefix the server
// binds to these namespaces is read the same way.
constexpr QLatin1StringView kSoapNs("http://www.w3.org/2003/05/soap-envelope");
constexpr QLatin1StringView kEnumerationNs("http://schemas.xmlsoap.org/ws/2004/09/enumeration");
// Items and EndOfSequence are accepted in either the enumeration namespace or this WS-Management
// one (IsEnumerationOrWsMan); every other element must be in the namespace named for it.
constexpr QLatin1StringView kWsManNs("http://schemas.dmtf.org/wbem/wsman/1/wsman.xsd");
constexpr QLatin1StringView kCimNs("http://schemas.dmtf.org/wbem/wscim/1/common");
constexpr QLatin1StringView kXsiNs("http://www.w3.org/2001/XMLSchema-instance");

// The estimate of the memory a value or a name takes besides its characters (its string and
// the entry that holds it), and that of one cell of a class's table.
constexpr qint64 kTextOverheadBytes = 64;
constexpr qint64 kCellBytes = 24;

// A text of n characters counts 64 + 2n bytes: "Win32_BIOS" counts 64 + 20 = 84, and an empty text
// still counts 64.
qint64 TextBytes(const QString &text)
{
    return kTextOverheadBytes + qint64(text.size()) * qint64(sizeof(QChar));
}

bool Is(const QXmlStreamReader &reader, QLatin1StringView ns, QLatin1StringView name)
{
    return reader.name() == name && reader.namespaceUri() == ns;
}

bool IsEnumerationOrWsMan(const QXmlStreamReader &reader, QLatin1StringView name)
{
    return reader.name() == name && (reader.namespaceUri() == kEnumerationNs || reader.namespaceUri() == kWsManNs);
}

// Reads one property element (the reader stands on its start) into the instance.
void ReadProperty(QXmlStreamReader &reader, WsManInstances &instances)
{
    const QString name = reader.name().toString();
    // The nil attribute must be read here, while the reader still stands on the property's start
    // tag. Only the exact value "true" makes the property null; its text is still read, but
    // addValue ignores it for a null value.
    const bool null = reader.attributes().value(kXsiNs, QLatin1StringView("nil")) == QLatin1StringView("true");
    QString text;
    CimType type = CimType::String;
    // typed turns true at the first child element. From then on, text outside that child is
    // ignored, and any later child element makes the property an embedded object.
    bool typed = false;
    // Child elements are consumed whole, by readElementText or skipCurrentElement, so the first
    // EndElement this loop meets is the property's own and ends it.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!typed && reader.namespaceUri() == kCimNs
                && (reader.name() == QLatin1StringView("Datetime") || reader.name() == QLatin1StringView("Date")
                    || reader.name() == QLatin1StringView("Time"))) {
                type = CimType::Datetime;
                // SkipChildElements keeps only the child's own text, so an element nested inside
                // the Datetime adds nothing.
                text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            } else if (!typed && Is(reader, kCimNs, QLatin1StringView("Interval"))) {
                type = CimType::Interval;
                text = reader.readElementText(QXmlStreamReader::SkipChildElements);
            } else {
                type = CimType::Object;
                // An embedded object goes to addValue with only the text that came before the
                // child element.
                reader.skipCurrentElement();
            }
            typed = true;
        } else if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
            // Characters and entity references are appended raw and never trimmed, so "true"
            // surrounded by whitespace stays a String below.
            if (!typed)
                text += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            break;
        }
    }
    // Only untyped text exactly equal to "true" or "false" becomes Boolean; "True" or "1" stays a
    // String.
    if (!typed && (text == QLatin1StringView("true") || text == QLatin1StringView("false")))
        type = CimType::Boolean;
    instances.addValue(name, type, text, null);
}

// Reads the instances of an Items element (the reader stands on its start).
void ReadItems(QXmlStreamReader &reader, WsManInstances &instances)
{
    // Each child element of Items is one instance whatever its name, and each of that element's
    // children is one property.
    while (reader.readNextStartElement()) {
        instances.beginInstance();
        while (reader.readNextStartElement()) {
            ReadProperty(reader, instances);
            // Leaving the property loop at once still lets endInstance close the partial instance,
            // so the instance count and the byte marks stay consistent for truncate.
            if (instances.overLimit())
                break;
        }
        instances.endInstance();
        if (instances.overLimit()) {
            // raiseError makes every later readNextStartElement return false, so
            // ReadEnumerationResponse and ParseWsManReply unwind without reading further.
            // ParseWsManReply tests the limit before the XML error, so the caller sees the limit
            // message rather than this one.
            reader.raiseError(QStringLiteral("the instances take more bytes than they may"));
            return;
        }
    }
}

void ReadFault(QXmlStreamReader &reader, WsManReply &reply)
{
    // Set before the children are read, so a Fault element with no children still counts as a
    // fault.
    reply.fault = true;
    QString code;
    while (reader.readNextStartElement()) {
        if (Is(reader, kSoapNs, QLatin1StringView("Reason"))) {
            while (reader.readNextStartElement()) {
                const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                // Only the first child of Reason is kept; the others are still read, so the reader
                // stays in step, and then dropped.
                if (reply.faultReason.isEmpty())
                    reply.faultReason = text;
            }
        } else if (Is(reader, kSoapNs, QLatin1StringView("Code"))) {
            // The innermost value names the fault most closely.
            int depth = 1;
            // depth counts the elements open inside Code, starting at 1 for Code itself. Each
            // Value is read whole and not counted, so every Value met overwrites code and the
            // last, deepest one wins. Example: Code/Value "A" then Code/Subcode/Value "B" leaves
            // "B", while depth runs 1, 2, 1, 0.
            while (depth > 0 && !reader.atEnd()) {
                const QXmlStreamReader::TokenType token = reader.readNext();
                if (token == QXmlStreamReader::StartElement) {
                    if (Is(reader, kSoapNs, QLatin1StringView("Value"))) {
                        code = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                        // readElementText has already consumed the Value's end tag, so skipping
                        // the ++depth keeps the count balanced.
                        continue;
                    }
                    ++depth;
                } else if (token == QXmlStreamReader::EndElement) {
                    --depth;
                }
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    // The reason falls back to the innermost code and then to a fixed text, so a fault never
    // reaches the caller with an empty reason.
    if (reply.faultReason.isEmpty())
        reply.faultReason = code.isEmpty() ? QStringLiteral("SOAP fault without a reason") : code;
}

void ReadEnumerationResponse(QXmlStreamReader &reader, WsManInstances &instances, WsManReply &reply)
{
    while (reader.readNextStartElement()) {
        // The context stays empty when the reply carries none, because ParseWsManReply reset the
        // reply first.
        if (Is(reader, kEnumerationNs, QLatin1StringView("EnumerationContext")))
            reply.context = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
        else if (IsEnumerationOrWsMan(reader, QLatin1StringView("Items")))
            ReadItems(reader, instances);
        else if (IsEnumerationOrWsMan(reader, QLatin1StringView("EndOfSequence"))) {
            reply.endOfSequence = true;
            // Skipping the element keeps the reader at the level of the response's children for
            // the next readNextStartElement.
            reader.skipCurrentElement();
        } else
            reader.skipCurrentElement();
    }
}

} // namespace

// Cells are counted as instances times the properties known now, so a property first seen late
// adds a cell for every earlier instance too. Example: 3 instances and 4 properties make 3 × 4 ×
// 24 = 288 bytes, on top of the value and name bytes.
qint64 WsManInstances::keptBytes() const
{
    return m_textBytes + m_nameBytes + qint64(m_data.instances.size()) * qint64(m_data.properties.size()) * kCellBytes;
}

void WsManInstances::beginInstance()
{
    // The row is sized to the properties known so far; addValue grows it when a new property
    // appears in this instance.
    m_current.clear();
    m_current.resize(m_data.properties.size());
}

void WsManInstances::addValue(const QString &property, CimType type, const QString &text, bool null)
{
    auto found = m_index.constFind(property);
    int index = 0;
    // A property seen for the first time gets the next column, and its name is counted once in
    // m_nameBytes; later instances find that column through m_index.
    if (found == m_index.cend()) {
        index = int(m_data.properties.size());
        m_index.insert(property, index);
        m_data.properties.append(property);
        m_nameBytes += TextBytes(property);
    } else {
        index = *found;
    }
    // A property that is new in this instance lies past the row sized by beginInstance, so the row
    // grows to reach its column.
    if (index >= m_current.size())
        m_current.resize(index + 1);
    Slot &slot = m_current[index];
    // A repeated property appends to the same slot and so becomes an array; the slot counts as
    // null only while its single value is null. Example: a nil value followed by "5" gives two
    // texts, the null text and "5", with null false.
    slot.texts.append(null ? CimNullText() : CimValueToText(type, text));
    slot.null = null && slot.texts.size() == 1;
    // The bytes of the rendered text are counted, not those of the reply's text.
    m_textBytes += TextBytes(slot.texts.last());
    askRoom();
}

void WsManInstances::askRoom()
{
    // Once the callback has refused, it is not asked again and m_noRoom stays true; neither
    // truncate nor take clears it.
    if (m_room && !m_noRoom && !m_room(keptBytes()))
        m_noRoom = true;
}

void WsManInstances::endInstance()
{
    QVariantHash instance;
    instance.reserve(m_current.size());
    // Empty slots are left out, so a property missing from an instance has no key in its hash,
    // while a null property maps to an invalid QVariant.
    for (qsizetype i = 0; i < m_current.size(); ++i) {
        const Slot &slot = m_current[i];
        if (slot.texts.isEmpty())
            continue;
        // Array elements are joined with '|': the texts "1" and "2" give "1|2".
        instance.insert(m_data.properties[i],
                        slot.null ? QVariant() : QVariant(slot.texts.size() == 1 ? slot.texts.first()
                                                                                  : slot.texts.join(QLatin1Char('|'))));
    }
    m_data.instances.append(instance);
    // The running total recorded at each instance's end lets truncate roll m_textBytes back to any
    // instance boundary.
    m_textBytesAt.append(m_textBytes);
    m_current.clear();
    // The new instance adds a row of cells, so room is asked for again even though no text was
    // added.
    askRoom();
}

void WsManInstances::truncate(qsizetype count)
{
    // A count at or above the instance count drops nothing, yet m_textBytes is still reset to the
    // last instance's end, discarding the bytes of a half-built current instance. Property columns
    // and name bytes found on the dropped page stay.
    if (count < m_data.instances.size()) {
        m_data.instances.resize(count);
        m_textBytesAt.resize(count);
    }
    m_textBytes = m_textBytesAt.isEmpty() ? 0 : m_textBytesAt.last();
    m_current.clear();
}

WmiClassData WsManInstances::take()
{
    // Assigning a fresh WmiClassData after the move leaves the store in a defined empty state; the
    // byte limit, the room callback and m_noRoom are kept.
    WmiClassData data = std::move(m_data);
    m_data = WmiClassData();
    m_index.clear();
    m_current.clear();
    m_textBytes = 0;
    m_textBytesAt.clear();
    m_nameBytes = 0;
    return data;
}

bool ParseWsManReply(const QByteArray &body, WsManInstances &instances, WsManReply &reply, QString &error)
{
    // The reply is reset before any check, so fields from an earlier page never survive, even when
    // parsing fails early.
    reply = WsManReply();
    // A body of only whitespace fails here with its own message rather than as an XML error.
    if (body.trimmed().isEmpty()) {
        error = QStringLiteral("the reply is empty");
        return false;
    }
    QXmlStreamReader reader(body);
    bool seenBody = false;
    // The first element must be the SOAP Envelope; a reader error at this point means the body is
    // not XML at all.
    if (!reader.readNextStartElement() || !Is(reader, kSoapNs, QLatin1StringView("Envelope"))) {
        error = reader.hasError() ? QStringLiteral("the reply is not XML: ") + reader.errorString()
                                  : QStringLiteral("the reply is not a SOAP envelope");
        return false;
    }
    while (reader.readNextStartElement()) {
        // The Header and any other envelope children are skipped whole.
        if (!Is(reader, kSoapNs, QLatin1StringView("Body"))) {
            reader.skipCurrentElement();
            continue;
        }
        seenBody = true;
        // Only a Fault, an EnumerateResponse or a PullResponse may stand in the Body; any other
        // element fails at once.
        while (reader.readNextStartElement()) {
            if (Is(reader, kSoapNs, QLatin1StringView("Fault")))
                ReadFault(reader, reply);
            else if (Is(reader, kEnumerationNs, QLatin1StringView("EnumerateResponse"))
                     || Is(reader, kEnumerationNs, QLatin1StringView("PullResponse")))
                ReadEnumerationResponse(reader, instances, reply);
            else {
                error = QStringLiteral("unexpected reply element ") + reader.name().toString();
                return false;
            }
        }
    }
    // Reading on to the end makes the reader report, as an error, anything after the envelope that
    // XML forbids, such as a second root element.
    if (!reader.hasError()) {
        // Nothing may follow the envelope but whitespace and comments.
        while (!reader.atEnd())
            reader.readNext();
    }
    // The limit checks come before the XML checks because ReadItems raised a reader error of its
    // own to stop reading.
    if (instances.noRoom()) {
        error = QStringLiteral("no room for the instances");
        return false;
    }
    if (instances.overLimit()) {
        error = QStringLiteral("the instances take more than %1 bytes").arg(instances.byteLimit());
        return false;
    }
    // A premature end is kept apart so that a truncated body gets its own message below.
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        error = QStringLiteral("the reply is not well-formed XML: %1 (line %2)")
                    .arg(reader.errorString())
                    .arg(reader.lineNumber());
        return false;
    }
    if (reader.hasError()) {
        error = QStringLiteral("the reply ends before its envelope is complete");
        return false;
    }
    // A well-formed envelope with no Body at all is refused.
    if (!seenBody) {
        error = QStringLiteral("the reply has no SOAP body");
        return false;
    }
    return true;
}

} // namespace qm
