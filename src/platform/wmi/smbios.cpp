/*
 * Turns the raw SMBIOS table read from sysfs into structures with bounds-checked field readers.
 * ReadSmbiosTable reads the table bytes and hands them to ParseSmbiosStructures, then takes the
 * version from the entry-point file. The class readers pick structures with ofType and read fields
 * by standard offset, getting 0 or an empty text past the formatted area.
 */
#include "platform/wmi/smbios.h"

#include "platform/wmi/sysfs.h"

namespace qm::linuxwmi {

namespace {

constexpr int EndOfTableType = 127;
constexpr int HeaderSize = 4;

// Assembles size bytes from offset, lowest byte first, by shifting in from the highest: bytes 0x34
// 0x12 give 0x1234. It checks no bounds, so callers check the range first.
quint64 LittleEndian(const QByteArray &data, int offset, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(data.at(offset + i));
    return value;
}

} // namespace

bool SmbiosStructure::has(int offset, int size) const
{
    return offset >= 0 && size >= 0 && offset + size <= formatted.size();
}

quint8 SmbiosStructure::byte(int offset) const
{
    return has(offset, 1) ? quint8(formatted.at(offset)) : 0;
}

quint16 SmbiosStructure::word(int offset) const
{
    return has(offset, 2) ? quint16(LittleEndian(formatted, offset, 2)) : 0;
}

quint32 SmbiosStructure::dword(int offset) const
{
    return has(offset, 4) ? quint32(LittleEndian(formatted, offset, 4)) : 0;
}

quint64 SmbiosStructure::qword(int offset) const
{
    return has(offset, 8) ? LittleEndian(formatted, offset, 8) : 0;
}

QString SmbiosStructure::string(int offset) const
{
    // String numbers count from 1, and 0 means no string. A number above the set's size, such as 3
    // with two strings, also gives an empty text.
    const int number = byte(offset);
    if (number < 1 || number > strings.size())
        return QString();
    return strings.at(number - 1);
}

QList<SmbiosStructure> SmbiosTable::ofType(int type) const
{
    QList<SmbiosStructure> result;
    for (const SmbiosStructure &structure : structures) {
        if (structure.type == type)
            result.append(structure);
    }
    return result;
}

QList<SmbiosStructure> ParseSmbiosStructures(const QByteArray &table)
{
    QList<SmbiosStructure> result;
    int at = 0;
    while (at + HeaderSize <= table.size()) {
        const int length = quint8(table.at(at + 1));
        if (length < HeaderSize || at + length > table.size())
            break;
        SmbiosStructure structure;
        structure.type = quint8(table.at(at));
        structure.handle = int(LittleEndian(table, at + 2, 2));
        structure.formatted = table.mid(at, length);

        // The string set: texts ending in NUL, the set ending in one more NUL (two NULs when
        // the structure has no strings).
        int pos = at + length;
        const int setStart = pos;
        bool complete = false;
        while (pos < table.size()) {
            const int end = table.indexOf('\0', pos);
            if (end < 0)
                break;
            if (end == pos) {
                // An empty text ends the set; a structure without strings has a second NUL.
                if (pos == setStart && pos + 1 < table.size() && table.at(pos + 1) == '\0')
                    ++pos;
                pos += 1;
                complete = true;
                break;
            }
            structure.strings.append(QString::fromUtf8(table.constData() + pos, end - pos));
            pos = end + 1;
        }
        // A string set with no closing NUL means the table is cut off, so parsing stops and keeps
        // the structures read so far.
        if (!complete)
            break;
        if (structure.type == EndOfTableType)
            break;
        result.append(structure);
        // A structure followed by A, NUL, B, NUL, NUL gets strings A and B, and the next one
        // starts 5 bytes after its formatted area. One followed by two NULs starts 2 bytes after
        // it.
        at = pos;
    }
    return result;
}

SmbiosTable ReadSmbiosTable(const SysRoot &root)
{
    SmbiosTable table;
    bool ok = false;
    const QByteArray data = ReadSysBytes(root, QStringLiteral("/sys/firmware/dmi/tables/DMI"), &ok);
    if (!ok || data.isEmpty())
        return table;
    table.structures = ParseSmbiosStructures(data);

    // The entry point only gives the version. When it is unreadable or of neither form, both
    // versions stay 0 and the structures are still returned.
    const QByteArray entry = ReadSysBytes(root, QStringLiteral("/sys/firmware/dmi/tables/smbios_entry_point"));
    if (entry.startsWith("_SM3_") && entry.size() >= 9) {
        table.majorVersion = quint8(entry.at(7));
        table.minorVersion = quint8(entry.at(8));
    } else if (entry.startsWith("_SM_") && entry.size() >= 8) {
        table.majorVersion = quint8(entry.at(6));
        table.minorVersion = quint8(entry.at(7));
    }
    return table;
}

qint64 SmbiosCacheSizeKb(const SmbiosStructure &cache, bool installed)
{
    // Bit 15 of the 16-bit field picks 64 KB units, else 1 KB, so 0x8010 gives 16 × 64 = 1024 KB.
    // 0xFFFF hands over to the 32-bit field, where bit 31 picks the unit the same way.
    const quint16 size = cache.word(installed ? 0x09 : 0x07);
    if (size == 0xFFFF) {
        const quint32 size2 = cache.dword(installed ? 0x17 : 0x13);
        return qint64(size2 & 0x7FFFFFFF) * ((size2 & 0x80000000) ? 64 : 1);
    }
    return qint64(size & 0x7FFF) * ((size & 0x8000) ? 64 : 1);
}

QString ReadDmiId(const SysRoot &root, const QString &name)
{
    return ReadSysText(root, QStringLiteral("/sys/class/dmi/id/") + name).trimmed();
}

} // namespace qm::linuxwmi
