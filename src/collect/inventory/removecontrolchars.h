#pragma once

// The cleaning of a received or imported inventory file before it is parsed: the file is
// rewritten without the control bytes 1-7, 14-26 and 28-31 (0, 8-13, 27 and 32-255 pass, in
// order; the encoding is not interpreted). The copy goes to folder + "temp_" + file name,
// which then replaces the file, with the file's permission bits and, where the process may
// change it, its owner; the copy is synced to the disk before the file is deleted. The file is streamed in chunks: memory use does not depend on its size.
// Only a regular file is cleaned: a symbolic link (even to a regular file), a FIFO, a device or
// a folder is refused before anything is read or written, and nothing waits on it.

#include <QString>

#include <stdexcept>

namespace qm {

inline constexpr char RemoveCharFailure[] = "EIdRemoveChar";   // the copy failed; the file is as it was
inline constexpr char DeleteFileFailure[] = "EIdDeleteFile";   // the file could not be deleted
inline constexpr char RenameFileFailure[] = "EIdRenameFile";   // the copy could not take its name

// The failure of a cleaning; what() is exactly one of the three texts above, which the callers
// compare.
class FileCleaningError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Whether the cleaning keeps a byte value.
bool KeepsByte(unsigned char byte);

// Cleans folder + fileName (joined without a separator). An empty folder or file name does
// nothing. Steps, each only after the one before succeeded:
// 1. copy the kept bytes into folder + "temp_" + fileName (an old copy is replaced); any
//    failure, a file that is not a regular file included, leaves the file as it was and raises
//    EIdRemoveChar (a copy begun is removed again);
// 2. delete the file if it exists, else EIdDeleteFile;
// 3. move the copy to the file's name if the copy exists, else EIdRenameFile.
// After a failure of step 2 or 3 the complete copy stays under its temporary name.
void RemoveControlChars(const QString &folder, const QString &fileName);

} // namespace qm
