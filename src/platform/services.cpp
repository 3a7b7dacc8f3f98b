/*
 * Lists kernel module names from text files below a root folder. ListKernelDrivers uses
 * /proc/modules when it exists and otherwise the release's modules.builtin. Both readers share
 * ReadFirstFields, which takes the first blank-separated field of each line and shapes it with a
 * per-file function before appending it.
 */
#include "platform/services.h"

#include <QFile>
#include <QFileInfo>

#include <sys/utsname.h>

namespace qm {

namespace {

QString UnderRoot(const QString &rootFolder, const char *path)
{
    QString root = rootFolder;
    // Trailing slashes are dropped so that a root of "/" gives "/proc/modules" rather than
    // "//proc/modules"; an empty root gives the same.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QLatin1String(path);
}

// Appends the first blank-separated field of every non-empty line, shaped by `name`.
template <typename NameOf>
bool ReadFirstFields(const QString &path, QStringList &names, NameOf name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // /proc files report size 0: read until the end rather than by size.
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    for (const QByteArray &line : content.split('\n')) {
        // simplified() turns tabs and runs of blanks into single spaces, so splitting on one space
        // finds the first field; a blank line gives an empty field and is skipped.
        const QByteArray field = line.simplified().split(' ').value(0);
        if (!field.isEmpty())
            names.append(name(QString::fromUtf8(field)));
    }
    return true;
}

} // namespace

bool ReadLoadedKernelModules(const QString &rootFolder, QStringList &names)
{
    return ReadFirstFields(UnderRoot(rootFolder, "/proc/modules"), names, [](const QString &field) { return field; });
}

bool ReadBuiltinKernelModules(const QString &rootFolder, const QString &kernelRelease, QStringList &names)
{
    // The release becomes one path component, so a text with a slash, or "..", is refused before
    // any file is opened.
    if (kernelRelease.isEmpty() || kernelRelease.contains(QLatin1Char('/')) || kernelRelease == QLatin1String(".."))
        return false;
    const QString path = UnderRoot(rootFolder, "/lib/modules/") + kernelRelease + QLatin1String("/modules.builtin");
    return ReadFirstFields(path, names, [](const QString &field) {
        // Example: "kernel/fs/ext4/ext4.ko" becomes "ext4"; without a slash lastIndexOf gives -1
        // and the whole field is kept.
        QString name = field.mid(field.lastIndexOf(QLatin1Char('/')) + 1);
        if (name.endsWith(QLatin1String(".ko")))
            name.chop(3);
        return name;
    });
}

QString KernelRelease()
{
    utsname info{};
    if (uname(&info) != 0)
        return QString();
    return QString::fromLocal8Bit(info.release);
}

bool ListKernelDrivers(const QString &rootFolder, const QString &kernelRelease, QStringList &names)
{
    // Only existence picks the source: an existing but unreadable /proc/modules reports failure
    // and does not fall back to the built-in list.
    if (QFileInfo::exists(UnderRoot(rootFolder, "/proc/modules")))
        return ReadLoadedKernelModules(rootFolder, names);
    return ReadBuiltinKernelModules(rootFolder, kernelRelease, names);
}

} // namespace qm
