#pragma once

// Decoders of the monitor, display card, network adapter, modem, keyboard and pointing device
// codes, and the power management capability list of most device classes.
// Scalar and bit-mask decoders take the stored value text; list decoders take the "|"-joined
// list and the output mode (see decoderforms.h).

#include "inventory/decoderforms.h"

#include <QString>
#include <span>

namespace qm {

// PowerManagementCapabilities of the drive, monitor, display, sound, network, modem, input,
// printer, bus, controller, port and battery classes (list).
QString DecodePowerManagementCapabilities(const QString &list, const QString &mode);
// DisplayType of Win32_DesktopMonitor.
QString DecodeMonitorDisplayType(const QString &value);
// DitherType of Win32_VideoController.
QString DecodeDitherType(const QString &value);
// ICMIntent of Win32_VideoController.
QString DecodeIcmIntent(const QString &value);
// ICMMethod of Win32_VideoController.
QString DecodeIcmMethod(const QString &value);
// CurrentScanMode of Win32_VideoController.
QString DecodeCurrentScanMode(const QString &value);
// VideoArchitecture of Win32_VideoController.
QString DecodeVideoArchitecture(const QString &value);
// VideoMemoryType of Win32_VideoController.
QString DecodeVideoMemoryType(const QString &value);
// AcceleratorCapabilities of Win32_VideoController (list).
QString DecodeAcceleratorCapabilities(const QString &list, const QString &mode);
// AdapterTypeID of Win32_NetworkAdapter.
QString DecodeAdapterTypeId(const QString &value);
// NetConnectionStatus of Win32_NetworkAdapter.
QString DecodeNetConnectionStatus(const QString &value);
// AnswerMode of Win32_POTSModem.
QString DecodeAnswerMode(const QString &value);
// CompressionInfo of Win32_POTSModem.
QString DecodeCompressionInfo(const QString &value);
// DialType of Win32_POTSModem.
QString DecodeDialType(const QString &value);
// ErrorControlInfo of Win32_POTSModem.
QString DecodeErrorControlInfo(const QString &value);
// ModulationScheme of Win32_POTSModem.
QString DecodeModulationScheme(const QString &value);
// PortSubClass of Win32_POTSModem.
QString DecodePortSubClass(const QString &value);
// SpeakerVolumeInfo of Win32_POTSModem.
QString DecodeSpeakerVolumeInfo(const QString &value);
// Password of Win32_Keyboard (the hardware password state).
QString DecodeKeyboardPassword(const QString &value);
// DeviceInterface of Win32_PointingDevice.
QString DecodeDeviceInterface(const QString &value);
// Handedness of Win32_PointingDevice.
QString DecodeHandedness(const QString &value);
// PointingType of Win32_PointingDevice.
QString DecodePointingType(const QString &value);

// The power management capability codes, shared by the scalar and the list decoders of
// PowerManagementCapabilities.
CodeTable PowerManagementCapabilityTable();

// The decoders above with their forms and tables.
std::span<const DecoderTable> DeviceDecoderTables();

} // namespace qm
