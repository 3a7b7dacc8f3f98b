#pragma once

// Decoders of the operating system, BIOS and processor codes, and of the codes that most device
// classes share (availability, configuration manager error, status information, power
// management capability).
// Scalar and bit-mask decoders take the stored value text; list decoders take the "|"-joined
// list and the output mode (see decoderforms.h).

#include "inventory/decoderforms.h"

#include <QString>
#include <span>

namespace qm {

// DataExecutionPrevention_SupportPolicy of Win32_OperatingSystem.
QString DecodeDataExecutionPreventionSupportPolicy(const QString &value);
// ForegroundApplicationBoost of Win32_OperatingSystem.
QString DecodeForegroundApplicationBoost(const QString &value);
// LargeSystemCache of Win32_OperatingSystem.
QString DecodeLargeSystemCache(const QString &value);
// OperatingSystemSKU of Win32_OperatingSystem.
QString DecodeOperatingSystemSku(const QString &value);
// OSLanguage of Win32_OperatingSystem.
QString DecodeOsLanguage(const QString &value);
// OSProductSuite of Win32_OperatingSystem (bit mask).
QString DecodeOsProductSuite(const QString &value);
// OSType of Win32_OperatingSystem and TargetOperatingSystem of Win32_BIOS.
QString DecodeOsType(const QString &value);
// ProductType of Win32_OperatingSystem.
QString DecodeProductType(const QString &value);
// QuantumLength of Win32_OperatingSystem.
QString DecodeQuantumLength(const QString &value);
// QuantumType of Win32_OperatingSystem.
QString DecodeQuantumType(const QString &value);
// SuiteMask of Win32_OperatingSystem (bit mask).
QString DecodeSuiteMask(const QString &value);
// BiosCharacteristics of Win32_BIOS (list; the codes 40 to 47 and 48 to 63 are the vendor
// ranges).
QString DecodeBiosCharacteristics(const QString &list, const QString &mode);
// Architecture of Win32_Processor.
QString DecodeArchitecture(const QString &value);
// SoftwareElementState of Win32_BIOS.
QString DecodeSoftwareElementState(const QString &value);
// Availability of the device classes (Win32_Processor to Win32_Battery but memory, board and
// slot).
QString DecodeAvailability(const QString &value);
// ConfigManagerErrorCode of the device classes.
QString DecodeConfigManagerErrorCode(const QString &value);
// CpuStatus of Win32_Processor.
QString DecodeCpuStatus(const QString &value);
// Family of Win32_Processor.
QString DecodeProcessorFamily(const QString &value);
// PowerManagementCapabilities of Win32_Processor, Win32_CacheMemory and Win32_DiskDrive, one
// code at a time (a list of several codes comes back unchanged).
QString DecodePowerManagementCapability(const QString &value);
// ProcessorType of Win32_Processor.
QString DecodeProcessorType(const QString &value);
// StatusInfo of the device classes.
QString DecodeStatusInfo(const QString &value);
// UpgradeMethod of Win32_Processor.
QString DecodeUpgradeMethod(const QString &value);
// VoltageCaps of Win32_Processor (bit mask).
QString DecodeVoltageCaps(const QString &value);

// The decoders above with their forms and tables.
std::span<const DecoderTable> SystemDecoderTables();

} // namespace qm
