#pragma once

// Opening an inventory file for reading that may come from anywhere (a file the administrator
// chose, a received file in a shared folder): only a regular file is opened, never through a
// symbolic link, and the open never waits (a FIFO would hold an open for reading until a
// writer came, a device may do anything).

#include <QString>

#include <sys/stat.h>

namespace qm {

// The descriptor of the regular file at `path`, open for reading (close-on-exec; reads block as
// usual), with its status in `status` when given; -1 with errno set when the path does not
// name a regular file (ELOOP for a symbolic link, EINVAL for anything else but a regular file)
// or it cannot be opened. The file opened is the one looked at, not one put in its place
// meanwhile.
int OpenRegularFile(const QString &path, struct stat *status = nullptr);

} // namespace qm
