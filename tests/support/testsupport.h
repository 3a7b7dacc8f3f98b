#pragma once

// Shared test helpers: a recorder for message boxes, a temporary program folder, a fixed
// clock, and the private MariaDB server that the test script starts.

#include "core/messageboxes.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qmtest {

// Records every box instead of showing it; answers questions with `answer` and the other boxes
// with `otherAnswer`.
class RecordingBoxes : public qm::MessageBoxSink
{
public:
    struct Box
    {
        qm::BoxKind kind;
        QString text;
    };
    RecordingBoxes();
    ~RecordingBoxes() override;
    qm::BoxAnswer show(qm::BoxKind kind, const QString &text) override;
    // The texts of the boxes shown, in order.
    QStringList texts() const;

    QList<Box> boxes;
    qm::BoxAnswer answer = qm::BoxAnswer::Yes;
    qm::BoxAnswer otherAnswer = qm::BoxAnswer::Ok;
};

// A temporary program folder that AppPath points at (restored on destruction), with the
// path globals cleared.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const { return m_dir.path(); }
    QString sub(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    // Creates the sub-folders bin (with the start-up animation), conf, log, report and runs
    // their checks.
    void prepare();

private:
    QTemporaryDir m_dir;
    QString m_oldAppPath;
};

// Fixes the clock of the log and the scheduler while it lives.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &now);
    ~FixedClock();
    void set(const QDateTime &now);

private:
    QDateTime m_now;
};

// The private test server (set up by scripts/test.sh): host 127.0.0.1, user root, no password.
QString TestDbHost();
int TestDbPort();          // fails the test (0) when the variable is missing
QString TestDbPortText();

// Reads a whole file as UTF-8 text.
QString ReadTextFile(const QString &path);
// The permission bits of a file (0600 and so on), -1 when it does not exist.
int FileMode(const QString &path);
// Writes bytes to a file (creating folders as needed), and UTF-8 text.
void WriteFile(const QString &path, const QByteArray &content);
void WriteTextFile(const QString &path, const QString &text);

// A value of a plain struct with the fields `fill` sets (the others keep their defaults).
template <typename T, typename Fill>
T Filled(Fill fill)
{
    T value;
    fill(value);
    return value;
}

} // namespace qmtest
