/*
 * Keeps a profile INI file as a list of lines, each holding its decoded text and its own line end,
 * so that edits change only the lines they touch. load strips a UTF-8 byte order mark, decodes as
 * UTF-8 when the bytes are valid UTF-8 and as Windows-1252 otherwise, and records the first line
 * end for new lines. Lookups scan the lines on every call, matching section and key names without
 * regard to case. Writes change only the list in memory; save writes the result of bytes() through
 * ReplaceFileContent.
 */
#include "platform/inifile.h"

#include "platform/freshfile.h"
#include "platform/integerparse.h"

#include <QFile>
#include <QStringDecoder>

namespace qm {

namespace {

// Windows-1252 characters of the bytes 0x80 to 0x9F; 0 marks the five undefined bytes.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool IsValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decodes the whole buffer only so that hasError reports any invalid sequence; an empty file
    // counts as valid.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

const QByteArray kUtf8ByteOrderMark("\xEF\xBB\xBF");

} // namespace

QString DecodeWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes with a table entry take that character; all other bytes become the code point of
        // the same value, so 0xE9 becomes U+00E9 and the undefined bytes become U+0080 to U+009F.
        if (b >= 0x80 && b <= 0x9F && kWindows1252High[b - 0x80] != 0)
            text.append(QChar(kWindows1252High[b - 0x80]));
        else
            text.append(QChar(char16_t(b)));
    }
    return text;
}

QByteArray EncodeWindows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // ASCII and U+00A0 to U+00FF go back to the byte of the same value.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes.append(char(u));
            continue;
        }
        char out = '?';
        // Undefined slots are compared with U+0080+k, so a character that DecodeWindows1252 made
        // from an undefined byte returns to that byte; a character found nowhere becomes '?'.
        for (int k = 0; k < 32; ++k) {
            const char16_t mapped = kWindows1252High[k] != 0 ? kWindows1252High[k] : char16_t(0x80 + k);
            if (mapped == u) {
                out = char(0x80 + k);
                break;
            }
        }
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;   // one "?" for the whole character
        bytes.append(out);
    }
    return bytes;
}

ProfileIniFile::ProfileIniFile(const QString &path)
{
    load(path);
}

// Resets every field first, so a missing file leaves an empty UTF-8 file with "\n" line ends; that
// case returns true and save creates the file.
bool ProfileIniFile::load(const QString &path, QString *errorText)
{
    m_path = path;
    m_lines.clear();
    m_encoding = Encoding::Utf8;
    m_byteOrderMark = false;
    m_newLineEnd = "\n";
    QFile file(path);
    if (!file.exists())
        return true;
    QByteArray content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    // Catches a failed open as well as a failed read.
    if (file.error() != QFileDevice::NoError) {
        if (errorText)
            *errorText = QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString());
        return false;
    }
    if (content.startsWith(kUtf8ByteOrderMark)) {
        m_byteOrderMark = true;
        content.remove(0, kUtf8ByteOrderMark.size());
    }
    // With a byte order mark the content is taken as UTF-8 without the validity test.
    if (!m_byteOrderMark && !IsValidUtf8(content))
        m_encoding = Encoding::Windows1252;

    bool firstEnd = true;
    qsizetype start = 0;
    // A line ends at "\r\n", at "\r" or at "\n". "a\r\nb" gives {"a", "\r\n"} and {"b", ""};
    // content that ends in "\n" gives no empty last line.
    while (start < content.size()) {
        qsizetype stop = start;
        while (stop < content.size() && content.at(stop) != '\n' && content.at(stop) != '\r')
            ++stop;
        Line line;
        const QByteArray raw = content.mid(start, stop - start);
        line.text = m_encoding == Encoding::Utf8 ? QString::fromUtf8(raw) : DecodeWindows1252(raw);
        if (stop < content.size()) {
            if (content.at(stop) == '\r' && stop + 1 < content.size() && content.at(stop + 1) == '\n')
                line.end = "\r\n";
            else
                line.end = QByteArray(1, content.at(stop));
            if (firstEnd) {
                m_newLineEnd = line.end;
                firstEnd = false;
            }
        }
        // The last line has an empty end when it is unterminated, so start becomes content.size()
        // and the loop stops.
        start = stop + line.end.size();
        m_lines.append(line);
    }
    return true;
}

QByteArray ProfileIniFile::bytes() const
{
    QByteArray out;
    if (m_byteOrderMark)
        out += kUtf8ByteOrderMark;
    for (const Line &line : m_lines) {
        out += m_encoding == Encoding::Utf8 ? line.text.toUtf8() : EncodeWindows1252(line.text);
        out += line.end;
    }
    return out;
}

bool ProfileIniFile::save(QString *errorText) const
{
    try {
        // It holds passwords: readable by its owner only, also when it existed before.
        ReplaceFileContent(m_path, bytes(), FileReplacement{0600, false});
    } catch (const FileError &e) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(e.what());
        return false;
    }
    return true;
}

// The name is the trimmed text up to the first ']', and anything after it is ignored: "  [ Main ]
// ;x" gives "Main".
bool ProfileIniFile::parseHeader(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const int close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// The '=' is looked for in the untrimmed line; key and value are trimmed, and one pair of matching
// outer quotes is removed: key = "a b" gives a b, while 'x" is kept as it is.
bool ProfileIniFile::parseKey(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    if (key)
        *key = line.left(eq).trimmed();
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\''))
            && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

// The first matching header wins; a later header with the same name is never found.
int ProfileIniFile::findSection(const QString &section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (parseHeader(m_lines.at(i).text, &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The index of the next header, or m_lines.size() for the last section.
int ProfileIniFile::sectionEnd(int headerLine) const
{
    int i = headerLine + 1;
    while (i < m_lines.size() && !parseHeader(m_lines.at(i).text, nullptr))
        ++i;
    return i;
}

int ProfileIniFile::findKey(int headerLine, const QString &key) const
{
    const int end = sectionEnd(headerLine);
    QString name;
    for (int i = headerLine + 1; i < end; ++i) {
        if (parseKey(m_lines.at(i).text, &name, nullptr) && name.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void ProfileIniFile::insertLine(int index, const QString &text)
{
    // A last line without a line end gets one before anything follows it.
    if (index > 0 && m_lines.at(index - 1).end.isEmpty())
        m_lines[index - 1].end = m_newLineEnd;
    // Every inserted line takes the file's line end, so a file that is added to ends with a line
    // end.
    m_lines.insert(index, Line{text, m_newLineEnd});
}

bool ProfileIniFile::hasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

bool ProfileIniFile::hasKey(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    return header >= 0 && findKey(header, key) >= 0;
}

// A key that is present with an empty value gives an empty string, not the default.
QString ProfileIniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int header = findSection(section);
    if (header < 0)
        return defaultValue;
    const int line = findKey(header, key);
    if (line < 0)
        return defaultValue;
    QString value;
    parseKey(m_lines.at(line).text, nullptr, &value);
    return value;
}

int ProfileIniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = defaultValue;
    // The default is returned whenever TryParseInteger fails, whether the key is missing or its
    // text does not parse.
    if (!TryParseInteger(readString(section, key, QString()), value))
        return defaultValue;
    return value;
}

bool ProfileIniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any nonzero integer reads as true.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // New and changed entries are written as key=value, with no spaces or quotes.
    const QString entry = key + QLatin1Char('=') + value;
    int header = findSection(section);
    if (header < 0) {
        // A missing section is appended at the end of the file, its header followed by the entry.
        insertLine(m_lines.size(), QLatin1Char('[') + section + QLatin1Char(']'));
        insertLine(m_lines.size(), entry);
        return;
    }
    const int line = findKey(header, key);
    if (line >= 0) {
        // An unchanged value leaves the line as it was (its spacing and quotes included).
        QString current;
        parseKey(m_lines.at(line).text, nullptr, &current);
        if (current != value)
            m_lines[line].text = entry;
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    int insertAt = sectionEnd(header);
    // For [S], a=1, a blank line, [T]: sectionEnd gives 3, the blank line moves this to 2, and the
    // entry goes right after a=1.
    while (insertAt - 1 > header && m_lines.at(insertAt - 1).text.trimmed().isEmpty())
        --insertAt;
    insertLine(insertAt, entry);
}

void ProfileIniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void ProfileIniFile::writeBool(const QString &section, const QString &key, bool value)
{
    // Written as 1 or 0, which readBool reads back through readInteger.
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace qm
