#include "platform/wmi/devicecommon.h"
#include "platform/wmi/printersource.h"
#include "platform/wmi/readers.h"

#include <QRegularExpression>

#include <cmath>

namespace qm::linuxwmi {

namespace {

// Windows printer attribute bits.
constexpr int AttributeQueued = 1, AttributeDefault = 4, AttributeShared = 8, AttributeNetwork = 16, AttributeLocal = 64;
// IPP printer-state and the WMI status codes.
constexpr int IppIdle = 3, IppProcessing = 4, IppStopped = 5;
constexpr int StatusIdle = 3, StatusPrinting = 4, StatusStoppedPrinting = 6;
constexpr int ExtendedIdle = 3, ExtendedPrinting = 4, ExtendedPaused = 8;
constexpr int StatePaused = 1, StatePrinting = 11;

// A device URI without the user name and password it may carry ("smb://user:secret@host/q"
// gives "smb://host/q"): the port name is stored and shown.
QString WithoutUserInfo(const QString &uri)
{
    const int schemeEnd = uri.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return uri;
    const int authorityStart = schemeEnd + 3;
    int authorityEnd = uri.size();
    for (const QChar end : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
        const int at = uri.indexOf(end, authorityStart);
        if (at >= 0 && at < authorityEnd)
            authorityEnd = at;
    }
    const int userInfoEnd = uri.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (userInfoEnd < authorityStart)
        return uri;
    return uri.left(authorityStart) + uri.mid(userInfoEnd + 1);
}

bool IsNetworkUri(const QString &uri)
{
    static const QStringList schemes = {
        QStringLiteral("ipp"), QStringLiteral("ipps"), QStringLiteral("http"), QStringLiteral("https"),
        QStringLiteral("socket"), QStringLiteral("lpd"), QStringLiteral("smb"), QStringLiteral("dnssd"),
        QStringLiteral("implicitclass")};
    return schemes.contains(uri.section(QLatin1Char(':'), 0, 0).toLower());
}

// The WMI paper size codes of the IPP media names ("iso_a4_210x297mm" is A4, 22).
QVariantList PaperSizeCodes(const QStringList &media)
{
    static const QList<QPair<QString, int>> sizes = {
        {QStringLiteral("na_letter_"), 7}, {QStringLiteral("na_legal_"), 8}, {QStringLiteral("na_number-10_"), 11},
        {QStringLiteral("iso_a3_"), 21}, {QStringLiteral("iso_a4_"), 22}, {QStringLiteral("iso_a5_"), 23},
        {QStringLiteral("iso_a6_"), 24}, {QStringLiteral("iso_b4_"), 32}, {QStringLiteral("iso_b5_"), 33},
        {QStringLiteral("iso_c5_"), 44}, {QStringLiteral("iso_c6_"), 45}, {QStringLiteral("jis_b4_"), 53},
        {QStringLiteral("jis_b5_"), 54},
    };
    QVariantList codes;
    for (const QString &name : media) {
        for (const auto &[prefix, code] : sizes) {
            if (name.startsWith(prefix) && !codes.contains(code)) {
                codes.append(code);
                break;
            }
        }
    }
    return codes;
}

// The upper bound of an IPP range text ("1-9999"); 0 when it is none.
int RangeUpper(const QString &range)
{
    return range.section(QLatin1Char('-'), 1, 1).toInt();
}

void SetCapabilities(QVariantHash &instance, const PrinterRecord &printer)
{
    QVariantList codes;
    QStringList texts;
    const auto add = [&](bool present, int code, const char *text) {
        if (present) {
            codes.append(code);
            texts.append(QLatin1String(text));
        }
    };
    const QStringList sides = printer.attributes.value(QStringLiteral("sides-supported"));
    add(printer.value(QStringLiteral("color-supported")) == QLatin1String("true"), 2, "Color");
    add(sides.contains(QStringLiteral("two-sided-long-edge")) || sides.contains(QStringLiteral("two-sided-short-edge")), 3, "Duplex");
    add(RangeUpper(printer.value(QStringLiteral("copies-supported"))) > 1, 4, "Copies");
    add(printer.attributes.value(QStringLiteral("multiple-document-handling-supported"))
            .contains(QStringLiteral("separate-documents-collated-copies")),
        5, "Collate");
    if (!codes.isEmpty()) {
        instance.insert(QStringLiteral("Capabilities"), codes);
        instance.insert(QStringLiteral("CapabilityDescriptions"), texts);
    }
}

void SetResolution(QVariantHash &instance, const QString &resolution)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)x(\\d+)(dpi|dpcm)$"));
    const QRegularExpressionMatch match = pattern.match(resolution);
    if (!match.hasMatch())
        return;
    const double factor = match.captured(3) == QLatin1String("dpcm") ? 2.54 : 1.0;
    instance.insert(QStringLiteral("HorizontalResolution"), qint64(std::llround(match.captured(1).toDouble() * factor)));
    instance.insert(QStringLiteral("VerticalResolution"), qint64(std::llround(match.captured(2).toDouble() * factor)));
}

void SetState(QVariantHash &instance, int ippState)
{
    switch (ippState) {
    case IppIdle:
        instance.insert(QStringLiteral("PrinterStatus"), StatusIdle);
        instance.insert(QStringLiteral("ExtendedPrinterStatus"), ExtendedIdle);
        instance.insert(QStringLiteral("PrinterState"), 0);
        instance.insert(QStringLiteral("Status"), QStringLiteral("OK"));
        break;
    case IppProcessing:
        instance.insert(QStringLiteral("PrinterStatus"), StatusPrinting);
        instance.insert(QStringLiteral("ExtendedPrinterStatus"), ExtendedPrinting);
        instance.insert(QStringLiteral("PrinterState"), StatePrinting);
        instance.insert(QStringLiteral("Status"), QStringLiteral("OK"));
        break;
    case IppStopped:
        instance.insert(QStringLiteral("PrinterStatus"), StatusStoppedPrinting);
        instance.insert(QStringLiteral("ExtendedPrinterStatus"), ExtendedPaused);
        instance.insert(QStringLiteral("PrinterState"), StatePaused);
        instance.insert(QStringLiteral("Status"), QStringLiteral("Stopped"));
        break;
    default:
        break;
    }
}

QVariantHash PrinterInstance(const PrinterRecord &printer)
{
    QVariantHash instance;
    SetSystemValues(instance, QStringLiteral("Win32_Printer"));
    instance.insert(QStringLiteral("Caption"), printer.name);
    instance.insert(QStringLiteral("DeviceID"), printer.name);
    instance.insert(QStringLiteral("Name"), printer.name);
    const QString info = printer.value(QStringLiteral("printer-info"));
    if (!info.isEmpty())
        instance.insert(QStringLiteral("Comment"), info);
    const QString location = printer.value(QStringLiteral("printer-location"));
    if (!location.isEmpty())
        instance.insert(QStringLiteral("Location"), location);
    const QString model = printer.value(QStringLiteral("printer-make-and-model"));
    if (!model.isEmpty())
        instance.insert(QStringLiteral("DriverName"), model);

    const QString uri = printer.value(QStringLiteral("device-uri"));
    const bool network = IsNetworkUri(uri);
    const bool shared = printer.value(QStringLiteral("printer-is-shared")) == QLatin1String("true");
    if (!uri.isEmpty()) {
        instance.insert(QStringLiteral("PortName"), WithoutUserInfo(uri));
        instance.insert(QStringLiteral("Network"), network);
        instance.insert(QStringLiteral("Local"), !network);
    }
    instance.insert(QStringLiteral("Default"), printer.isDefault);
    instance.insert(QStringLiteral("Shared"), shared);
    if (shared)
        instance.insert(QStringLiteral("ShareName"), printer.name);
    // The print server always spools: every job is queued, none goes to the device directly.
    instance.insert(QStringLiteral("Direct"), false);
    instance.insert(QStringLiteral("Queued"), true);
    instance.insert(QStringLiteral("SpoolEnabled"), true);
    int attributes = AttributeQueued;
    attributes |= printer.isDefault ? AttributeDefault : 0;
    attributes |= shared ? AttributeShared : 0;
    if (!uri.isEmpty())
        attributes |= network ? AttributeNetwork : AttributeLocal;
    instance.insert(QStringLiteral("Attributes"), attributes);

    bool stateOk = false;
    const int state = printer.value(QStringLiteral("printer-state")).toInt(&stateOk);
    if (stateOk)
        SetState(instance, state);
    SetCapabilities(instance, printer);
    const int maxCopies = RangeUpper(printer.value(QStringLiteral("copies-supported")));
    if (maxCopies > 0)
        instance.insert(QStringLiteral("MaxCopies"), maxCopies);
    bool copiesOk = false;
    const int copies = printer.value(QStringLiteral("copies-default")).toInt(&copiesOk);
    if (copiesOk)
        instance.insert(QStringLiteral("DefaultCopies"), copies);
    SetResolution(instance, printer.value(QStringLiteral("printer-resolution-default")));

    const QStringList media = printer.attributes.value(QStringLiteral("media-supported"));
    if (!media.isEmpty()) {
        instance.insert(QStringLiteral("PrinterPaperNames"), media);
        const QVariantList sizes = PaperSizeCodes(media);
        if (!sizes.isEmpty())
            instance.insert(QStringLiteral("PaperSizesSupported"), sizes);
    }
    const QStringList formats = printer.attributes.value(QStringLiteral("document-format-supported"));
    if (!formats.isEmpty())
        instance.insert(QStringLiteral("MimeTypesSupported"), formats);
    return instance;
}

} // namespace

// The queues of the local print server; none when there is no server.
WmiClassData ReadWin32_Printer(const SysRoot &)
{
    WmiClassData data;
    data.properties = QStringList{
        QStringLiteral("Attributes"), QStringLiteral("Capabilities"), QStringLiteral("CapabilityDescriptions"),
        QStringLiteral("Caption"), QStringLiteral("Comment"), QStringLiteral("CreationClassName"),
        QStringLiteral("Default"), QStringLiteral("DefaultCopies"), QStringLiteral("DeviceID"), QStringLiteral("Direct"),
        QStringLiteral("DriverName"), QStringLiteral("ExtendedPrinterStatus"), QStringLiteral("HorizontalResolution"),
        QStringLiteral("Local"), QStringLiteral("Location"), QStringLiteral("MaxCopies"),
        QStringLiteral("MimeTypesSupported"), QStringLiteral("Name"), QStringLiteral("Network"),
        QStringLiteral("PaperSizesSupported"), QStringLiteral("PortName"), QStringLiteral("PrinterPaperNames"),
        QStringLiteral("PrinterState"), QStringLiteral("PrinterStatus"), QStringLiteral("Queued"),
        QStringLiteral("Shared"), QStringLiteral("ShareName"), QStringLiteral("SpoolEnabled"), QStringLiteral("Status"),
        QStringLiteral("SystemCreationClassName"), QStringLiteral("SystemName"), QStringLiteral("VerticalResolution")};
    for (const PrinterRecord &printer : CurrentPrinterSource()->printers())
        data.instances.append(PrinterInstance(printer));
    return data;
}

} // namespace qm::linuxwmi
