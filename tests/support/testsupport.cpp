/*
 * Test helpers that swap process-wide settings for the length of a scope. A box recorder and a
 * fixed clock pass themselves to qm setters in their constructors and clear those setters in their
 * destructors. A temporary program folder points qm::AppPath at a fresh temporary directory and
 * clears the path globals while it lives. The free functions read the test database port from the
 * environment, and they read, write and inspect files, reporting write problems as non-fatal gtest
 * expectations.
 */
#include "support/testsupport.h"

#include "core/appcontrol.h"
#include "core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qmtest {

RecordingBoxes::RecordingBoxes()
{
    qm::SetMessageBoxSink(this);
}

RecordingBoxes::~RecordingBoxes()
{
    qm::SetMessageBoxSink(nullptr);
}

qm::BoxAnswer RecordingBoxes::show(qm::BoxKind kind, const QString &text)
{
    boxes.append({kind, text});
    // Each call is recorded first. Only BoxKind::Question gets `answer`; every other kind gets
    // `otherAnswer`.
    return kind == qm::BoxKind::Question ? answer : otherAnswer;
}

QStringList RecordingBoxes::texts() const
{
    QStringList out;
    for (const Box &box : boxes)
        out << box.text;
    return out;
}

TempProgramFolder::TempProgramFolder()
    : m_oldAppPath(qm::AppPath)
{
    // The path globals are cleared after AppPath changes, so no value set while an earlier AppPath
    // was in place survives into the test.
    qm::AppPath = m_dir.path();
    qm::IniFilePath.clear();
    qm::LogDirectory.clear();
    qm::ReportDirectory.clear();
    qm::ReportTemplateDirectory.clear();
    qm::HelpFilePath.clear();
}

TempProgramFolder::~TempProgramFolder()
{
    // Restores the saved AppPath and clears the path globals again, so none of them still names
    // the temporary folder that m_dir removes when it is destroyed.
    qm::AppPath = m_oldAppPath;
    qm::IniFilePath.clear();
    qm::LogDirectory.clear();
    qm::ReportDirectory.clear();
    qm::ReportTemplateDirectory.clear();
    qm::HelpFilePath.clear();
}

void TempProgramFolder::prepare()
{
    for (const char *sub : {"bin", "conf", "log", "report"})
        QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
    // The program's own files of bin/, as an installed program has them.
    QFile::copy(QStringLiteral(QUILLMARK_PROGRAM_BIN_DIR "/zelVar.avi"), sub(QStringLiteral("bin/zelVar.avi")));
    // The checks run only after the sub-folders exist and AppPath points at the temporary folder.
    qm::CheckLogDirectory();
    qm::CheckConfigDirectory();
    qm::CheckReportDirectory();
    qm::CheckReportTemplateDirectory();
}

FixedClock::FixedClock(const QDateTime &now)
    : m_now(now)
{
    // The lambda captures this and reads m_now on each call. set() therefore changes the time
    // without registering again, and the destructor must clear the clock before the object goes
    // away.
    qm::SetClock([this] { return m_now; });
}

FixedClock::~FixedClock()
{
    qm::SetClock({});
}

void FixedClock::set(const QDateTime &now)
{
    m_now = now;
}

QString TestDbHost()
{
    return QStringLiteral("127.0.0.1");
}

int TestDbPort()
{
    bool ok = false;
    const int port = qEnvironmentVariable("QUILLMARK_TEST_DB_PORT").toInt(&ok);
    // A missing, non-numeric or non-positive value records a non-fatal failure and returns 0, so
    // the test keeps running.
    if (!ok || port <= 0) {
        ADD_FAILURE() << "QUILLMARK_TEST_DB_PORT is not set: run the tests through scripts/test.sh";
        return 0;
    }
    return port;
}

QString TestDbPortText()
{
    return QString::number(TestDbPort());
}

QString ReadTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

int FileMode(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Keeps the permission, setuid, setgid and sticky bits. For example, a file created with mode
    // 0600 yields 384.
    return int(st.st_mode & 07777);
}

void WriteFile(const QString &path, const QByteArray &content)
{
    // Creates the parent folder first. A failed open or a short write is a non-fatal expectation
    // that names the path.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(file.write(content), content.size()) << path.toStdString();
}

void WriteTextFile(const QString &path, const QString &text)
{
    WriteFile(path, text.toUtf8());
}

} // namespace qmtest
