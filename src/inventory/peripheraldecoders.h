#pragma once

// Decoders of the printer, bus, system slot, controller, port and battery codes.
// Scalar and bit-mask decoders take the stored value text; list decoders take the "|"-joined
// list and the output mode (see decoderforms.h).

#include "inventory/decoderforms.h"

#include <QString>
#include <span>

namespace qm {

// Attributes of Win32_Printer (bit mask).
QString DecodePrinterAttributes(const QString &value);
// Capabilities, CurrentCapabilities, DefaultCapabilities of Win32_Printer (list).
QString DecodePrinterCapabilities(const QString &list, const QString &mode);
// CurrentLanguage, DefaultLanguage of Win32_Printer.
QString DecodePrinterLanguage(const QString &value);
// DetectedErrorState of Win32_Printer.
QString DecodeDetectedErrorState(const QString &value);
// ExtendedDetectedErrorState of Win32_Printer.
QString DecodeExtendedDetectedErrorState(const QString &value);
// ExtendedPrinterStatus of Win32_Printer.
QString DecodeExtendedPrinterStatus(const QString &value);
// LanguagesSupported of Win32_Printer (list).
QString DecodePrinterLanguagesSupported(const QString &list, const QString &mode);
// MarkingTechnology of Win32_Printer.
QString DecodeMarkingTechnology(const QString &value);
// PaperSizesSupported of Win32_Printer (list).
QString DecodePaperSizesSupported(const QString &list, const QString &mode);
// PrinterState of Win32_Printer.
QString DecodePrinterState(const QString &value);
// PrinterStatus of Win32_Printer.
QString DecodePrinterStatus(const QString &value);
// BusType of Win32_Bus.
QString DecodeBusType(const QString &value);
// ConnectorType of Win32_SystemSlot (list).
QString DecodeConnectorTypes(const QString &list, const QString &mode);
// CurrentUsage of Win32_SystemSlot.
QString DecodeSlotCurrentUsage(const QString &value);
// MaxDataWidth of Win32_SystemSlot.
QString DecodeMaxDataWidth(const QString &value);
// VccMixedVoltageSupport of Win32_SystemSlot (list).
QString DecodeVccMixedVoltageSupport(const QString &list, const QString &mode);
// VppMixedVoltageSupport of Win32_SystemSlot (list).
QString DecodeVppMixedVoltageSupport(const QString &list, const QString &mode);
// ProtocolSupported of Win32_VideoController, the 1394, IDE, USB, SCSI and PCMCIA controllers
// and the serial and parallel ports.
QString DecodeProtocolSupported(const QString &value);
// ProtectionManagement of Win32_SCSIController.
QString DecodeProtectionManagement(const QString &value);
// Capabilities of Win32_SerialPort and of Win32_ParallelPort, which has no table of its own
// (list).
QString DecodeSerialPortCapabilities(const QString &list, const QString &mode);
// BatteryStatus of Win32_Battery.
QString DecodeBatteryStatus(const QString &value);
// Chemistry of Win32_Battery.
QString DecodeBatteryChemistry(const QString &value);

// The decoders above with their forms and tables.
std::span<const DecoderTable> PeripheralDecoderTables();

} // namespace qm
