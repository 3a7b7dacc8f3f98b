// Win32_BIOS: the firmware, from the kernel's DMI summary and, when readable, the SMBIOS
// table (BIOS information, type 0; BIOS language, type 13; system serial number, type 1).

#include "platform/wmi/readers.h"
#include "platform/wmi/smbios.h"

#include <QRegularExpression>

namespace qm::linuxwmi {

namespace {

// "03/14/2023" (or "03/14/23" of old tables) as a CIM date.
QString ReleaseDate(const QString &date)
{
    // The first group is the month and the second the day. A two-digit year always gets 19 in
    // front, so 3/4/98 gives 19980304000000.000000+000. Any other form gives an empty text, and
    // ReleaseDate is left out.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch match = pattern.match(date.trimmed());
    if (!match.hasMatch())
        return QString();
    QString year = match.captured(3);
    if (year.size() == 2)
        year.prepend(QStringLiteral("19"));
    return year + match.captured(1).rightJustified(2, QLatin1Char('0')) + match.captured(2).rightJustified(2, QLatin1Char('0'))
           + QStringLiteral("000000.000000+000");
}

// The WMI codes of the characteristics: bits 2 to 31 of the characteristics qword as they
// stand, then the bits of extension bytes 1 and 2 from 32 and from 40.
QStringList Characteristics(const SmbiosStructure &bios)
{
    QStringList codes;
    // The characteristics qword starts at 0x0A. On a structure too short to hold it, qword gives 0
    // and the first loop adds no codes.
    const quint64 flags = bios.qword(0x0A);
    if (flags & (quint64(1) << 3))
        return QStringList{QStringLiteral("3")};   // characteristics not supported
    // Bits 0 and 1 are never reported, and bits 32 to 63 of the qword are not read. Those codes
    // come only from the extension bytes.
    for (int bit = 2; bit < 32; ++bit) {
        if (flags & (quint64(1) << bit))
            codes.append(QString::number(bit));
    }
    // Extension byte 1 at 0x12 gives codes 32 to 39 and byte 2 at 0x13 gives 40 to 47, so bit 3 of
    // byte 2 is code 43. A structure that ends before a byte stops the scan there.
    for (int extension = 0; extension < 2; ++extension) {
        const int offset = 0x12 + extension;
        if (!bios.has(offset, 1))
            break;
        for (int bit = 0; bit < 8; ++bit) {
            if (bios.byte(offset) & (1 << bit))
                codes.append(QString::number(32 + 8 * extension + bit));
        }
    }
    return codes;
}

} // namespace

// Builds at most one instance from the first type 0 structure. Texts come from the DMI summary
// first and second from the SMBIOS strings at 0x04 (vendor), 0x05 (version) and 0x08 (release
// date).
WmiClassData ReadWin32_BIOS(const SysRoot &root)
{
    const SmbiosTable table = ReadSmbiosTable(root);
    const QList<SmbiosStructure> biosStructures = table.ofType(0);
    const bool hasBios = !biosStructures.isEmpty();
    const SmbiosStructure bios = hasBios ? biosStructures.first() : SmbiosStructure{};

    const auto pick = [&](const char *dmiName, int offset) {
        QString value = ReadDmiId(root, QLatin1String(dmiName));
        if (value.isEmpty() && hasBios)
            value = bios.string(offset).trimmed();
        return value;
    };
    const QString vendor = pick("bios_vendor", 0x04);
    const QString version = pick("bios_version", 0x05);
    const QString date = pick("bios_date", 0x08);

    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("BiosCharacteristics"), QStringLiteral("BIOSVersion"), QStringLiteral("Caption"),
        QStringLiteral("CurrentLanguage"), QStringLiteral("Description"), QStringLiteral("InstallableLanguages"),
        QStringLiteral("ListOfLanguages"), QStringLiteral("Manufacturer"), QStringLiteral("Name"),
        QStringLiteral("PrimaryBIOS"), QStringLiteral("ReleaseDate"), QStringLiteral("SerialNumber"),
        QStringLiteral("SMBIOSBIOSVersion"), QStringLiteral("SMBIOSMajorVersion"), QStringLiteral("SMBIOSMinorVersion"),
        QStringLiteral("SMBIOSPresent"), QStringLiteral("SoftwareElementID"), QStringLiteral("SoftwareElementState"),
        QStringLiteral("Status"), QStringLiteral("TargetOperatingSystem"), QStringLiteral("Version"),
    };
    // The release date alone does not make an instance.
    if (vendor.isEmpty() && version.isEmpty() && !hasBios)
        return data;   // no firmware data at all (some ARM boards, virtual machines)

    QVariantHash instance;
    if (!vendor.isEmpty())
        instance.insert(QStringLiteral("Manufacturer"), vendor);
    if (!version.isEmpty()) {
        for (const char *property : {"Caption", "Description", "Name", "SMBIOSBIOSVersion", "SoftwareElementID"})
            instance.insert(QLatin1String(property), version);
        // With vendor V and version 1.2, BIOSVersion's only entry and Version both read V - 1.2.
        // Without a vendor they are the bare version.
        const QString vendorVersion = vendor.isEmpty() ? version : vendor + QStringLiteral(" - ") + version;
        instance.insert(QStringLiteral("BIOSVersion"), QStringList{vendorVersion});
        instance.insert(QStringLiteral("Version"), vendorVersion);
    }
    const QString releaseDate = ReleaseDate(date);
    if (!releaseDate.isEmpty())
        instance.insert(QStringLiteral("ReleaseDate"), releaseDate);

    // The serial is the system's, from product_serial or else from the string at 0x07 of the first
    // type 1 structure.
    QString serial = ReadDmiId(root, QStringLiteral("product_serial"));
    const QList<SmbiosStructure> systems = table.ofType(1);
    if (serial.isEmpty() && !systems.isEmpty())
        serial = systems.first().string(0x07).trimmed();
    if (!serial.isEmpty())
        instance.insert(QStringLiteral("SerialNumber"), serial);

    if (hasBios)
        instance.insert(QStringLiteral("BiosCharacteristics"), Characteristics(bios));
    // A major version of 0 means the entry point was not read, so both version properties are left
    // out.
    if (table.majorVersion > 0) {
        instance.insert(QStringLiteral("SMBIOSMajorVersion"), table.majorVersion);
        instance.insert(QStringLiteral("SMBIOSMinorVersion"), table.minorVersion);
    }
    const QList<SmbiosStructure> languages = table.ofType(13);
    if (!languages.isEmpty()) {
        const SmbiosStructure &language = languages.first();
        // Byte 0x04 counts the installable languages, all of the structure's strings form the
        // list, and byte 0x15 gives the current one's string number.
        instance.insert(QStringLiteral("InstallableLanguages"), int(language.byte(0x04)));
        instance.insert(QStringLiteral("ListOfLanguages"), language.strings);
        const QString current = language.string(0x15);
        if (!current.isEmpty())
            instance.insert(QStringLiteral("CurrentLanguage"), current);
    }

    // These four are fixed for every instance, whatever the table holds.
    instance.insert(QStringLiteral("PrimaryBIOS"), true);
    instance.insert(QStringLiteral("SMBIOSPresent"), true);
    instance.insert(QStringLiteral("SoftwareElementState"), 3);   // running
    instance.insert(QStringLiteral("Status"), QStringLiteral("OK"));
    instance.insert(QStringLiteral("TargetOperatingSystem"), 0);
    data.instances.append(instance);
    return data;
}

} // namespace qm::linuxwmi
