#include "collect/inventory/inventoryfile.h"

#include "collect/inventory/regularfile.h"

#include <QFile>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <strings.h>
#include <unistd.h>

namespace qm {

namespace {

// A text put in place of what `target` held, in its buffer when that is large enough (the
// collector's texts keep their buffers from element to element).
void Assign(QString &target, QStringView text)
{
    target.resize(text.size());
    std::copy(text.begin(), text.end(), target.begin());
}

void Assign(QString &target, QLatin1StringView text)
{
    target.resize(text.size());
    std::transform(text.begin(), text.end(), target.begin(), [](char c) { return QLatin1Char(c); });
}

// UTF-8 text appended to `target`.
void AppendUtf8(QString &target, const char *utf8, qsizetype length)
{
    const qsizetype start = target.size();
    target.resize(start + length);
    QChar *out = target.data() + start;
    qsizetype ascii = 0;
    while (ascii < length && static_cast<unsigned char>(utf8[ascii]) < 0x80)
        *out++ = QLatin1Char(utf8[ascii++]);
    if (ascii < length) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        target.resize(start + ascii + decoder.requiredSpace(length - ascii));
        out = decoder.appendToBuffer(target.data() + start + ascii, QByteArrayView(utf8 + ascii, length - ascii));
    }
    target.truncate(out - target.constData());
}

// Follows a parser through the document and builds each wanted element as the writer reads it.
// The content of a value child counts as a parse of the whole file into a document tree holds
// it: pieces of text that follow each other are one text, a text of blanks only (QChar::isSpace)
// is no node at all, and each CDATA section, comment, processing instruction, element and
// unresolved entity reference is a node of its own. A child of one text or CDATA node reads as
// its text, one without a node as the empty text, any other is unreadable. A carriage return in
// a value (which only a character reference or an entity can put there) reads as a line end:
// "\r\n" and "\r" become "\n", as the stored inventories have always had them.
// The element in hand, its children and their texts keep their memory from record to record.
class ElementCollector
{
public:
    // An element starts, one level deeper; false (and nothing changes) when that level is
    // beyond MaxInventoryDepth. Then, by where it stands:
    bool enter()
    {
        if (m_depth >= MaxInventoryDepth)
            return false;
        ++m_depth;
        return true;
    }
    // a direct child of the document element: a record, when the caller wants it;
    bool enteredRecord() const { return m_depth == 2; }
    template<typename Name>
    void beginRecord(Name name)
    {
        Assign(m_element.name, name);
        m_children = 0;
        m_collecting = true;
    }
    // in a wanted record;
    bool collecting() const { return m_collecting; }
    // a value child of a wanted record;
    bool enteredValue() const { return m_collecting && m_depth == 3; }
    template<typename Name>
    void beginValue(Name name)
    {
        QList<InventoryElement::Child> &children = m_element.children;
        if (m_children == children.size())
            children.append(m_spare.isEmpty() ? InventoryElement::Child() : m_spare.takeLast());
        InventoryElement::Child &child = children[m_children++];
        Assign(child.name, name);
        child.value.resize(0);
        child.readable = true;
        m_nodes = 0;
    }
    // an element in a value: a node that is not text.
    bool enteredValueContent() const { return m_collecting && m_depth == 4; }
    void beginValueContent() { nonText(); }

    // An element ends; true when it ends a wanted record, which element() then holds until the
    // next record begins.
    bool leave()
    {
        bool done = false;
        if (inValue()) {
            endText();
        } else if (m_collecting && m_depth == 2) {
            m_collecting = false;
            while (m_element.children.size() > m_children)
                m_spare.append(m_element.children.takeLast());
            done = true;
        }
        --m_depth;
        return done;
    }
    InventoryElement &element() { return m_element; }

    // Character data (in a CDATA section between beginCdata and endCdata).
    void text(QStringView piece)
    {
        if (inValue())
            target().append(piece);
    }
    void text(const char *utf8, int length)
    {
        if (inValue())
            AppendUtf8(target(), utf8, length);
    }
    void beginCdata()
    {
        if (!inValue())
            return;
        endText();
        m_inCdata = true;
    }
    void endCdata()
    {
        if (!inValue())
            return;
        m_inCdata = false;
        node(&m_cdata);
    }
    // A comment, a processing instruction or an entity reference left unresolved.
    void otherNode()
    {
        if (inValue())
            nonText();
    }

private:
    bool inValue() const { return m_collecting && m_depth == 3; }

    QString &target()
    {
        if (m_inCdata)
            return m_cdata;
        m_inText = true;
        return m_text;
    }

    void nonText()
    {
        endText();
        node(nullptr);
    }

    void endText()
    {
        if (!m_inText)
            return;
        m_inText = false;
        if (std::all_of(m_text.cbegin(), m_text.cend(), [](QChar c) { return c.isSpace(); }))
            m_text.resize(0);
        else
            node(&m_text);
    }

    // One node of the value child in hand: its text, or none for a node that is not text.
    void node(QString *text)
    {
        InventoryElement::Child &child = m_element.children[m_children - 1];
        if (++m_nodes == 1 && text) {
            child.value.append(*text);
            if (child.value.contains(QLatin1Char('\r'))) {
                child.value.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                child.value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            }
        } else {
            child.readable = false;
            child.value.resize(0);
        }
        if (text)
            text->resize(0);
    }

    int m_depth = 0;   // of the element the parser is in; 0 outside the document element
    bool m_collecting = false;
    InventoryElement m_element;
    qsizetype m_children = 0;   // of the record in hand
    QList<InventoryElement::Child> m_spare;
    int m_nodes = 0;   // of the value child in hand
    QString m_text;
    bool m_inText = false;
    QString m_cdata;
    bool m_inCdata = false;
};

QString DepthMessage()
{
    return QStringLiteral("The document is nested deeper than %1 elements.").arg(MaxInventoryDepth);
}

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

// Why a wanted record that holds the token in hand cannot be read; empty when it can. The pull
// parser lets a document type inside an element pass, which a record cannot hold; and an entity
// reference that it leaves unresolved stands in the record as the comment "&name;", which a name
// with "--" makes unreadable. Such a record is refused at its end, with the whole file.
QString RefusedToken(const QXmlStreamReader &reader)
{
    if (reader.tokenType() == QXmlStreamReader::DTD)
        return QStringLiteral("Unexpected token");
    if (reader.tokenType() != QXmlStreamReader::EntityReference || !reader.name().contains(u"--"))
        return QString();
    QXmlStreamReader comment(QLatin1String("<x><!--&") + reader.name().toString() + QLatin1String(";--></x>"));
    while (!comment.atEnd())
        comment.readNext();
    return comment.errorString();
}

// Reads the file with the pull parser, whose verdict on a file and whose messages are the
// ones that count. The first `skip` wanted elements have been visited already.
void ReadWithStreamReader(QFile &file, const std::function<bool(QStringView name)> &wanted,
                          const std::function<void(const InventoryElement &element)> &visit, int skip)
{
    QXmlStreamReader reader(&file);
    // Qualified names as written, no namespace processing.
    reader.setNamespaceProcessing(false);
    ElementCollector collector;
    int wantedSeen = 0;
    QString refused;   // why the wanted record in hand cannot be read
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (!collector.enter()) {
                reader.raiseError(DepthMessage());
                ThrowParseError(reader);
            }
            if (collector.enteredRecord()) {
                if (wanted(reader.name()))
                    collector.beginRecord(reader.qualifiedName());
            } else if (collector.enteredValue()) {
                collector.beginValue(reader.qualifiedName());
            } else if (collector.enteredValueContent()) {
                collector.beginValueContent();
            }
            break;
        case QXmlStreamReader::EndElement:
            if (collector.leave()) {
                if (!refused.isEmpty())
                    ThrowFailure(refused, reader);
                if (++wantedSeen > skip)
                    visit(collector.element());
            }
            break;
        case QXmlStreamReader::DTD:
            if (collector.collecting() && refused.isEmpty())
                refused = RefusedToken(reader);
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA()) {
                collector.beginCdata();
                collector.text(reader.text());
                collector.endCdata();
            } else {
                collector.text(reader.text());
            }
            break;
        case QXmlStreamReader::EntityReference:
            if (collector.collecting() && refused.isEmpty())
                refused = RefusedToken(reader);
            collector.otherNode();
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            collector.otherNode();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        ThrowParseError(reader);
}

// A name both parsers read alike: ASCII letters, digits, "_", "-" and ".", beginning with a
// letter or "_" (no namespace prefix).
bool PlainName(const char *name)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!letter(*name))
        return false;
    for (const char *c = name + 1; *c; ++c) {
        if (!letter(*c) && !(*c >= '0' && *c <= '9') && *c != '-' && *c != '.')
            return false;
    }
    return true;
}

// Reads the file with expat, several times faster than the pull parser, as long as the two
// read it alike: a UTF-8 document without declarations in its document type and with plain
// names. Anything else, and any fault, it leaves to the pull parser (ReadWithStreamReader),
// which then reads the whole file again: run() says so.
class FastReader
{
public:
    FastReader(QFile &file, const std::function<bool(QStringView name)> &wanted,
               const std::function<void(const InventoryElement &element)> &visit)
        : m_file(file), m_wanted(wanted), m_visit(visit), m_parser(XML_ParserCreate(nullptr), &XML_ParserFree)
    {
    }

    // Reads the file to its end; false when the pull parser must read it.
    bool run();
    // The wanted elements visited.
    int visited() const { return m_visited; }

private:
    static constexpr int ChunkSize = 64 * 1024;

    void giveUp()
    {
        if (!m_givenUp) {
            m_givenUp = true;
            XML_StopParser(m_parser.get(), XML_FALSE);
        }
    }
    // Runs a handler's work (the caller's visit among it); an exception stops the parser and is
    // raised again outside it, so that it never passes through the parser's frames.
    template<typename Work>
    static void Handle(void *data, Work work)
    {
        auto *self = static_cast<FastReader *>(data);
        if (self->m_givenUp)
            return;
        try {
            work(*self);
        } catch (...) {
            self->m_failure = std::current_exception();
            self->giveUp();
        }
    }

    static bool AcceptedStart(const char *bytes, qint64 size);

    QFile &m_file;
    const std::function<bool(QStringView name)> &m_wanted;
    const std::function<void(const InventoryElement &element)> &m_visit;
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> m_parser;
    ElementCollector m_collector;
    int m_visited = 0;
    bool m_givenUp = false;
    std::exception_ptr m_failure;
};

bool FastReader::AcceptedStart(const char *bytes, qint64 size)
{
    // Another encoding announced by its first bytes (UTF-16, UTF-32) goes to the pull parser.
    if (size == 0)
        return true;
    const unsigned char first = static_cast<unsigned char>(bytes[0]);
    return first == '<' || first == ' ' || first == '\t' || first == '\r' || first == '\n' || first == 0xef;
}

bool FastReader::run()
{
    XML_Parser parser = m_parser.get();
    if (!parser)
        return false;
    XML_SetUserData(parser, this);
    XML_SetXmlDeclHandler(parser, [](void *data, const XML_Char *version, const XML_Char *encoding, int) {
        Handle(data, [&](FastReader &self) {
            if ((version && std::strcmp(version, "1.0") != 0) || (encoding && strcasecmp(encoding, "UTF-8") != 0))
                self.giveUp();
        });
    });
    XML_SetStartDoctypeDeclHandler(
        parser, [](void *data, const XML_Char *name, const XML_Char *systemId, const XML_Char *publicId, int subset) {
            Handle(data, [&](FastReader &self) {
                if (systemId || publicId || subset || !PlainName(name))
                    self.giveUp();
            });
        });
    XML_SetElementHandler(
        parser,
        [](void *data, const XML_Char *name, const XML_Char **attributes) {
            Handle(data, [&](FastReader &self) {
                for (const XML_Char **attribute = attributes; *attribute; attribute += 2) {
                    if (!PlainName(*attribute))
                        return self.giveUp();
                }
                if (!PlainName(name) || !self.m_collector.enter())
                    return self.giveUp();
                if (self.m_collector.enteredRecord()) {
                    const QLatin1StringView record(name);
                    if (self.m_wanted(QString(record)))
                        self.m_collector.beginRecord(record);
                } else if (self.m_collector.enteredValue()) {
                    self.m_collector.beginValue(QLatin1StringView(name));
                } else if (self.m_collector.enteredValueContent()) {
                    self.m_collector.beginValueContent();
                }
            });
        },
        [](void *data, const XML_Char *) {
            Handle(data, [](FastReader &self) {
                if (self.m_collector.leave()) {
                    ++self.m_visited;
                    self.m_visit(self.m_collector.element());
                }
            });
        });
    XML_SetCharacterDataHandler(parser, [](void *data, const XML_Char *text, int length) {
        Handle(data, [&](FastReader &self) { self.m_collector.text(text, length); });
    });
    XML_SetCdataSectionHandler(
        parser, [](void *data) { Handle(data, [](FastReader &self) { self.m_collector.beginCdata(); }); },
        [](void *data) { Handle(data, [](FastReader &self) { self.m_collector.endCdata(); }); });
    XML_SetCommentHandler(parser, [](void *data, const XML_Char *) {
        Handle(data, [](FastReader &self) { self.m_collector.otherNode(); });
    });
    XML_SetProcessingInstructionHandler(parser, [](void *data, const XML_Char *target, const XML_Char *) {
        Handle(data, [&](FastReader &self) {
            if (!PlainName(target))
                return self.giveUp();
            self.m_collector.otherNode();
        });
    });
    XML_SetSkippedEntityHandler(parser, [](void *data, const XML_Char *, int) {
        Handle(data, [](FastReader &self) { self.giveUp(); });
    });

    for (bool first = true;; first = false) {
        void *buffer = XML_GetBuffer(parser, ChunkSize);
        if (!buffer)
            return false;
        const qint64 size = m_file.read(static_cast<char *>(buffer), ChunkSize);
        if (size < 0 || (first && !AcceptedStart(static_cast<const char *>(buffer), size)))
            return false;
        const bool last = size == 0;
        const XML_Status status = XML_ParseBuffer(parser, int(size), last);
        if (m_failure)
            std::rethrow_exception(m_failure);
        if (status != XML_STATUS_OK || m_givenUp)
            return false;
        if (last)
            return true;
    }
}

} // namespace

void ReadInventoryElements(const QString &path, const std::function<bool(QStringView name)> &wanted,
                           const std::function<void(const InventoryElement &element)> &visit)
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
    FastReader fast(file, wanted, visit);
    if (fast.run())
        return;
    if (!file.seek(0))
        throw std::runtime_error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()).toStdString());
    ReadWithStreamReader(file, wanted, visit, fast.visited());
}

void CheckInventoryFile(const QString &path)
{
    ReadInventoryElements(path, [](QStringView) { return false; }, [](const InventoryElement &) {});
}

} // namespace qm
