/*
 * Sets up a program folder (conf, report, report/sub) and a separate backup folder. It fills them
 * with files, links, a folder and a FIFO whose names do or do not match the program's
 * temporary-copy form. It then checks which of them RemoveReplacementLeftoversAtStart removes. The
 * expected form is a dot, a name the program replaces in that folder, ".quillmark-tmp." and a mark
 * of six letters or digits, on a regular file with one link, owned by the user. The same entries
 * are checked twice: once with a backup folder of its own, and once with backups falling back to
 * the report folder.
 */
#include "core/paths.h"

#include "core/settings.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qm;

namespace {

// Conf, Report and ReportSub are beneath AppPath; Backup is beneath BackupFilePath.
enum class Folder { Conf, Report, ReportSub, Backup };
// The kind of filesystem object created under an entry's name.
enum class Kind { File, Link, HardLink, SubFolder, Fifo, OtherUsersFile };

// One object to create and the outcome to expect for it.
struct Entry
{
    Folder folder;
    const char *name;
    Kind kind;
    // True when the cleanup must leave the object in place.
    bool stays;
};

} // namespace

// The entry list is the specification. Each group shows one reason for removal or for keeping.
TEST(ReplacementLeftovers, OnlyTheProgramsOwnTemporaryCopiesBesideItsTargetsAreRemoved)
{
    const Entry entries[] = {
        // What replacements cut off by a crash leave: removed.
        {Folder::Conf, ".SysInit.ini.quillmark-tmp.XiAl2m", Kind::File, false},
        {Folder::Report, ".Detail Software Info.html.quillmark-tmp.CTKtVR", Kind::File, false},
        {Folder::Report, ".All General.report.quillmark-tmp.abcdef", Kind::File, false},
        {Folder::Report, ".Summary.html.quillmark-tmp.123456", Kind::File, false},
        {Folder::Backup, ".QuillMk_127.0.0.5.xml.quillmark-tmp.q1W2e3", Kind::File, false},
        // The targets themselves.
        {Folder::Conf, "SysInit.ini", Kind::File, true},
        {Folder::Report, "Detail Software Info.html", Kind::File, true},
        {Folder::Report, "All General.report", Kind::File, true},
        {Folder::Backup, "QuillMk_127.0.0.5.xml", Kind::File, true},
        // A user's copies, whatever their suffix; among them the leftovers of earlier builds,
        // which cannot be told from them.
        {Folder::Conf, "SysInit.ini.Backup", Kind::File, true},
        {Folder::Conf, "SysInit.ini.BACKUP", Kind::File, true},
        {Folder::Conf, "SysInit.ini.bak001", Kind::File, true},
        {Folder::Conf, "SysInit.ini.old123", Kind::File, true},
        {Folder::Conf, "SysInit.ini.backup", Kind::File, true},
        {Folder::Conf, "SysInit.ini.XiAl2m", Kind::File, true},
        {Folder::Conf, ".SysInit.ini.Ab3dE9", Kind::File, true},
        {Folder::Report, "All General.html.Draft1", Kind::File, true},
        {Folder::Report, "Summary.report.Copy01", Kind::File, true},
        {Folder::Report, "page.html.201912", Kind::File, true},
        {Folder::Backup, "data.xml.bak001", Kind::File, true},
        {Folder::Backup, "export.xml.Final2", Kind::File, true},
        {Folder::Backup, "pom.xml.Orig01", Kind::File, true},
        // Near misses of the program's form: no leading dot, a mark too short, too long or of
        // other characters, another word, no target name.
        {Folder::Conf, "SysInit.ini.quillmark-tmp.Ab3dE9", Kind::File, true},
        {Folder::Conf, ".SysInit.ini.quillmark-tmp.Ab3dE", Kind::File, true},
        {Folder::Report, ".page.html.quillmark-tmp.Ab3dE9x", Kind::File, true},
        {Folder::Report, ".page.html.quillmark-tmp.Ab-dE9", Kind::File, true},
        {Folder::Backup, ".data.xml.quillmark-old.Ab3dE9", Kind::File, true},
        {Folder::Report, "..quillmark-tmp.Ab3dE9", Kind::File, true},
        // The program's form beside names it does not replace in that folder.
        {Folder::Report, ".notes.txt.quillmark-tmp.Ab3dE9", Kind::File, true},
        {Folder::Conf, ".secret.key.quillmark-tmp.Ab3dE9", Kind::File, true},
        {Folder::Report, ".QuillMk_127.0.0.9.xml.quillmark-tmp.Ab3dE9", Kind::File, true},
        {Folder::Backup, ".Detail Software Info.html.quillmark-tmp.CTKtVR", Kind::File, true},
        // The program's form on what is not a regular file of the program's with one name, or
        // not in the folder itself.
        {Folder::Conf, ".SysInit.ini.quillmark-tmp.Zz9Yy8", Kind::Link, true},
        {Folder::Report, ".Summary.html.quillmark-tmp.Q7rT2x", Kind::SubFolder, true},
        {Folder::Report, ".Summary.html.quillmark-tmp.F1f0F0", Kind::Fifo, true},
        {Folder::ReportSub, ".Old.html.quillmark-tmp.K3mN8p", Kind::File, true},
        {Folder::Conf, ".SysInit.ini.quillmark-tmp.Pq4Rs6", Kind::OtherUsersFile, true},
        {Folder::Backup, ".data.xml.quillmark-tmp.Hl1nk2", Kind::HardLink, true},
    };

    // Everything lives in a temporary directory that is deleted when root goes out of scope.
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString backup = root.filePath(QStringLiteral("backup"));
    // Target of the symbolic and hard links. Its content is checked afterwards to confirm the
    // cleanup never wrote through or removed it.
    const QString linkTarget = root.filePath(QStringLiteral("linked"));
    qmtest::WriteFile(linkTarget, "linked");
    // Maps an entry to its full path, mirroring the folder layout the cleanup is expected to scan.
    const auto path = [&](const Entry &e) {
        switch (e.folder) {
        case Folder::Conf:
            return program + QStringLiteral("/conf/") + QLatin1String(e.name);
        case Folder::Report:
            return program + QStringLiteral("/report/") + QLatin1String(e.name);
        case Folder::ReportSub:
            return program + QStringLiteral("/report/sub/") + QLatin1String(e.name);
        case Folder::Backup:
            return backup + QLatin1Char('/') + QLatin1String(e.name);
        }
        return QString();
    };
    // Only the superuser can chown a file to another user, so the other-user case is created and
    // checked only when running as root.
    const bool asRoot = ::geteuid() == 0;
    for (const Entry &e : entries) {
        const QString p = path(e);
        // Creates each entry's folder first, including report/sub for the nested entry.
        QDir().mkpath(QFileInfo(p).absolutePath());
        const QByteArray native = QFile::encodeName(p);
        switch (e.kind) {
        case Kind::File:
            qmtest::WriteFile(p, "content");
            break;
        case Kind::Link:
            ASSERT_TRUE(QFile::link(linkTarget, p));
            break;
        case Kind::HardLink:
            // A hard link raises the file's link count to two. The matching name must then be
            // kept.
            ASSERT_EQ(::link(QFile::encodeName(linkTarget).constData(), native.constData()), 0);
            break;
        case Kind::SubFolder:
            ASSERT_TRUE(QDir().mkdir(p));
            break;
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
            break;
        case Kind::OtherUsersFile:
            // Only root can give a file to another user.
            if (asRoot) {
                qmtest::WriteFile(p, "content");
                // Gives the file to another user and group id so that it is not owned by the
                // running user.
                ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
            }
            break;
        }
    }

    // lstat does not follow symbolic links, so a link counts as present even if its target is
    // removed.
    const auto there = [](const QString &p) {
        struct stat status{};
        return ::lstat(QFile::encodeName(p).constData(), &status) == 0;
    };
    // backupInReport tells whether backup files are being looked for in the report folder, which
    // changes the expected outcome of one report entry.
    const auto check = [&](bool backupInReport) {
        for (const Entry &e : entries) {
            if (e.kind == Kind::OtherUsersFile && !asRoot)
                continue;
            // This report entry has the backup form. It is kept while backups have their own
            // folder and removed once the report folder takes their place.
            const bool removedAsBackup = backupInReport && e.folder == Folder::Report
                                         && QByteArray(e.name) == ".QuillMk_127.0.0.9.xml.quillmark-tmp.Ab3dE9";
            EXPECT_EQ(there(path(e)), e.stays && !removedAsBackup) << e.name;
        }
        // The link target must survive both passes with its content unchanged.
        EXPECT_EQ(qmtest::ReadTextFile(linkTarget), QStringLiteral("linked"));
    };

    // Points the program's global paths at the temporary tree. The old backup path is saved so it
    // can be restored for later tests.
    AppPath = program;
    const QString oldBackupPath = BackupFilePath;
    BackupFilePath = backup + QLatin1Char('/');
    RemoveReplacementLeftoversAtStart();
    check(false);

    // Without a backup folder of its own the backup files are written to the report folder.
    BackupFilePath.clear();
    // The entries removed in the first pass stay removed, and their stays flag is false, so the
    // same check still holds for them.
    RemoveReplacementLeftoversAtStart();
    check(true);

    // Restores the globals so that other tests do not see the temporary tree.
    BackupFilePath = oldBackupPath;
    AppPath.clear();
}
