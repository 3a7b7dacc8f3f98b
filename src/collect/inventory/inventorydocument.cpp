/*
 * Builds one computer's inventory as a QDom tree and serializes it to the file's byte layout. The
 * constructor parses a fixed template whose root element every later element is appended to.
 * addComputer appends the summary block, while addRecord and addChild append records and their
 * named values. Element names are checked against the XML name rules, and text is stripped of
 * characters XML cannot hold, so the output always parses back. toByteArray adds the declaration
 * and CR LF line ends, and save writes the result through ReplaceFileContent.
 */
#include "collect/inventory/inventorydocument.h"

#include "collect/inventory/normalizers.h"
#include "platform/freshfile.h"

namespace qm {

namespace {

// This declaration is not part of the DOM; toByteArray puts it in front of the serialized tree.
constexpr char Declaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>";
constexpr char DocumentTemplate[] = "<!DOCTYPE data><config></config>";

bool InRange(char32_t c, char32_t low, char32_t high)
{
    return c >= low && c <= high;
}

bool IsNameStartChar(char32_t c)
{
    // The ranges are XML 1.0's NameStartChar production; the code points are compared after
    // surrogate pairs are joined.
    return c == U':' || c == U'_' || InRange(c, U'A', U'Z') || InRange(c, U'a', U'z') || InRange(c, 0xC0, 0xD6)
           || InRange(c, 0xD8, 0xF6) || InRange(c, 0xF8, 0x2FF) || InRange(c, 0x370, 0x37D)
           || InRange(c, 0x37F, 0x1FFF) || InRange(c, 0x200C, 0x200D) || InRange(c, 0x2070, 0x218F)
           || InRange(c, 0x2C00, 0x2FEF) || InRange(c, 0x3001, 0xD7FF) || InRange(c, 0xF900, 0xFDCF)
           || InRange(c, 0xFDF0, 0xFFFD) || InRange(c, 0x10000, 0xEFFFF);
}

bool IsNameChar(char32_t c)
{
    return IsNameStartChar(c) || c == U'-' || c == U'.' || InRange(c, U'0', U'9') || c == 0xB7
           || InRange(c, 0x300, 0x36F) || InRange(c, 0x203F, 0x2040);
}

bool IsXmlChar(char32_t c)
{
    // The ranges leave out the C0 controls other than tab, LF and CR, the surrogate block, and
    // U+FFFE and U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || InRange(c, 0x20, 0xD7FF) || InRange(c, 0xE000, 0xFFFD)
           || InRange(c, 0x10000, 0x10FFFF);
}

QString FileNameText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Each unit is replaced one for one, so the length is unchanged before the ".." pass.
        result += (u < 32 || u == 127 || u == u'/' || u == u'\\') ? QChar(u'_') : c;
    }
    // For example, "../a" becomes ".._a" in the loop and "__a" here; "..." becomes "_.".
    result.replace(QLatin1String(".."), QLatin1String("_"));
    return result;
}

} // namespace

bool IsXmlName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isSurrogate()) {
            // The pairing is checked before toUcs4, so every code point tested below comes from a
            // valid pair or a single BMP unit.
            if (!name[i].isHighSurrogate() || i + 1 >= name.size() || !name[i + 1].isLowSurrogate())
                return false;   // an unpaired surrogate
            ++i;
        }
    }
    const QList<uint> codes = name.toUcs4();
    // first() is safe because the empty name was rejected above.
    if (!IsNameStartChar(codes.first()))
        return false;
    for (qsizetype i = 1; i < codes.size(); ++i) {
        if (!IsNameChar(codes[i]))
            return false;
    }
    return true;
}

QString XmlSafeText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is copied as two units; a lone surrogate of either kind is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result += c;
            result += text[++i];
        } else if (!c.isSurrogate() && IsXmlChar(c.unicode())) {
            result += c;
        }
    }
    return result;
}

QString BackupFileName(const QString &folder, const QString &prefix, const QString &address)
{
    // For example, folder "/bk/", prefix "inv_" and address "host/x" give "/bk/inv_host_x.xml".
    return folder + prefix + FileNameText(address) + QLatin1String(".xml");
}

InventoryDocument::InventoryDocument()
{
    if (!m_document.setContent(QString::fromLatin1(DocumentTemplate)))
        throw InventoryDocumentError(QStringLiteral("The inventory document cannot be created"));
    // m_root is the config element, and every appended element hangs under it.
    m_root = m_document.documentElement();
}

void InventoryDocument::addComputer(const ComputerSummary &summary, const QString &address)
{
    // The array order is the order of the children inside Computer.
    const std::pair<const char *, QString> children[] = {
        {"Computer_Name", summary.computerName},
        {"IP_Address", address},
        {"Current_Username", summary.currentUser},
        {"CPU_Number", QString::number(summary.cpuNumber)},
        {"Physical_Total_Memory", QString::number(summary.physicalTotalMemory)},
        {"Physical_Used_Slot", QString::number(summary.physicalUsedSlot)},
        {"Physical_Slot", QString::number(summary.physicalSlot)},
        {"Harddisk_Number", QString::number(summary.hdNumber)},
        {"Harddisk_Space", QString::number(summary.hdSpace)},
        {"Harddisk_Freespace", QString::number(summary.hdFreespace)},
    };
    QDomElement computer = m_document.createElement(QStringLiteral("Computer"));
    // Computer is attached before its children, so a child failing below throws with the partial
    // element already in the tree.
    if (computer.isNull() || m_root.appendChild(computer).isNull())
        throw InventoryDocumentError(QStringLiteral("The Computer element cannot be added"));
    for (const auto &[name, value] : children) {
        if (!addChild(computer, QString::fromLatin1(name), ReplaceSeparators(value)))
            throw InventoryDocumentError(QStringLiteral("The Computer element cannot be added"));
    }
}

QDomElement InventoryDocument::addRecord(const QString &recordName, int no)
{
    if (!IsXmlName(recordName))
        throw InventoryDocumentError(QStringLiteral("Invalid record element name '%1'").arg(recordName));
    QDomElement record = m_document.createElement(recordName);
    if (record.isNull() || m_root.appendChild(record).isNull())
        throw InventoryDocumentError(QStringLiteral("The record element %1 cannot be added").arg(recordName));
    // Records are numbered by the caller; the no attribute is set after the element is attached.
    record.setAttribute(QStringLiteral("no"), QString::number(no));
    return record;
}

bool InventoryDocument::addChild(QDomElement &record, const QString &name, const QString &value)
{
    if (!IsXmlName(name))
        return false;
    QDomElement child = m_document.createElement(name);
    if (child.isNull())
        return false;
    const QString text = XmlSafeText(value);
    // A value that filters to nothing, such as one holding only control characters, leaves an
    // empty element with no text node.
    if (!text.isEmpty())
        child.appendChild(m_document.createTextNode(text));
    // On failure the created child stays unattached and false is returned.
    return !record.appendChild(child).isNull();
}

QByteArray InventoryDocument::toByteArray() const
{
    // The DOM writes the document type and the root on lines of their own and nothing between
    // the elements; a line feed inside a text is a line end of the file too, and a carriage
    // return inside a text is written as a character reference, so a reader gets the text back.
    QByteArray bytes = QByteArray(Declaration) + '\n' + m_document.toByteArray(-1);
    // A final line feed is added so that the last line also ends in CR LF after the replacement.
    if (!bytes.endsWith('\n'))
        bytes += '\n';
    // Every LF gets a CR in front of it, so a text "a\nb" is stored as "a\r\nb".
    bytes.replace("\n", "\r\n");
    return bytes;
}

void InventoryDocument::save(const QString &fileName) const
{
    // Only FileError is translated; any other exception from the write passes through unchanged.
    try {
        // The document holds every process's command line: owner and group only.
        ReplaceFileContent(fileName, toByteArray(), FileReplacement{0640, false});
    } catch (const FileError &e) {
        throw InventoryDocumentError(QStringLiteral("%1 file \"%2\". %3").arg(e.action(), fileName, e.reason()));
    }
}

} // namespace qm
