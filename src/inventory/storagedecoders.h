#pragma once

// Decoders of the cache memory, physical memory, disk drive, logical disk and removable drive
// codes.
// Scalar and bit-mask decoders take the stored value text; list decoders take the "|"-joined
// list and the output mode (see decoderforms.h).

#include "inventory/decoderforms.h"

#include <QString>
#include <span>

namespace qm {

// Access of Win32_CacheMemory, Win32_LogicalDisk.
QString DecodeAccess(const QString &value);
// Associativity of Win32_CacheMemory.
QString DecodeCacheAssociativity(const QString &value);
// CacheType of Win32_CacheMemory.
QString DecodeCacheType(const QString &value);
// CurrentSRAM, SupportedSRAM of Win32_CacheMemory (list).
QString DecodeSramTypes(const QString &list, const QString &mode);
// ErrorAccess of Win32_CacheMemory.
QString DecodeErrorAccess(const QString &value);
// ErrorCorrectType of Win32_CacheMemory.
QString DecodeErrorCorrectType(const QString &value);
// ErrorDataOrder of Win32_CacheMemory.
QString DecodeErrorDataOrder(const QString &value);
// ErrorInfo of Win32_CacheMemory.
QString DecodeErrorInfo(const QString &value);
// Level of Win32_CacheMemory.
QString DecodeCacheLevel(const QString &value);
// Location of Win32_CacheMemory.
QString DecodeCacheLocation(const QString &value);
// ReadPolicy of Win32_CacheMemory.
QString DecodeReadPolicy(const QString &value);
// ReplacementPolicy of Win32_CacheMemory.
QString DecodeReplacementPolicy(const QString &value);
// WritePolicy of Win32_CacheMemory.
QString DecodeWritePolicy(const QString &value);
// FormFactor of Win32_PhysicalMemory.
QString DecodeMemoryFormFactor(const QString &value);
// InterleavePosition of Win32_PhysicalMemory.
QString DecodeInterleavePosition(const QString &value);
// MemoryType of Win32_PhysicalMemory.
QString DecodeMemoryType(const QString &value);
// TypeDetail of Win32_PhysicalMemory (bit mask).
QString DecodeMemoryTypeDetail(const QString &value);
// Capabilities of Win32_DiskDrive (list).
QString DecodeDiskCapabilities(const QString &list, const QString &mode);
// DriveType of Win32_LogicalDisk.
QString DecodeDriveType(const QString &value);
// MediaType of Win32_LogicalDisk.
QString DecodeMediaType(const QString &value);
// PowerManagementCapabilities of Win32_LogicalDisk (list).
QString DecodeLogicalDiskPowerCapabilities(const QString &list, const QString &mode);
// Capabilities of Win32_CDROMDrive, Win32_FloppyDrive, Win32_TapeDrive (list).
QString DecodeDriveCapabilities(const QString &list, const QString &mode);

// The decoders above with their forms and tables.
std::span<const DecoderTable> StorageDecoderTables();

} // namespace qm
