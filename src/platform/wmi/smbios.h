#pragma once

// The firmware's SMBIOS table (/sys/firmware/dmi/tables/DMI and its entry point), read below
// the provider's root folder. Both files are readable by root only; without them the table is
// empty and the readers fall back to world-readable sources or leave the properties out.

#include "platform/wmi/linuxwmiprovider.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm::linuxwmi {

// One structure of the table. `formatted` is the formatted area including its 4-byte header,
// so that the offsets are those of the SMBIOS standard (0x04 is the first field after the
// handle). Readers past the end of the formatted area give 0 or an empty text.
struct SmbiosStructure
{
    int type = 0;
    int handle = 0;
    QByteArray formatted;
    QStringList strings;   // the string set, string number 1 first

    quint8 byte(int offset) const;
    quint16 word(int offset) const;
    quint32 dword(int offset) const;
    quint64 qword(int offset) const;
    // The string whose number stands in the byte at offset; empty for 0 or an unknown number.
    QString string(int offset) const;
    // Whether the formatted area holds `size` bytes from offset (older tables are shorter).
    bool has(int offset, int size) const;
};

struct SmbiosTable
{
    int majorVersion = 0;
    int minorVersion = 0;
    QList<SmbiosStructure> structures;   // in table order, the end-of-table structure left out

    QList<SmbiosStructure> ofType(int type) const;
    bool isEmpty() const { return structures.isEmpty(); }
};

// Splits raw table bytes into structures; stops at the end-of-table structure (type 127) or
// at the first structure that does not fit.
QList<SmbiosStructure> ParseSmbiosStructures(const QByteArray &table);
// Reads the table and the version of its entry point ("_SM_" or "_SM3_"); an empty table
// when the files are missing or unreadable.
SmbiosTable ReadSmbiosTable(const SysRoot &root);

// The installed (else the maximum) size of a cache information structure (type 7) in
// kilobytes, from its 16-bit field or, when that is 0xFFFF, its 32-bit field.
qint64 SmbiosCacheSizeKb(const SmbiosStructure &cache, bool installed);

// A file of the kernel's world-readable DMI summary /sys/class/dmi/id ("bios_vendor"),
// trimmed; empty when missing or unreadable (the serial numbers are readable by root only).
QString ReadDmiId(const SysRoot &root, const QString &name);

} // namespace qm::linuxwmi
