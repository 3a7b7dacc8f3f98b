#pragma once

// A WMI provider for tests that answers from recorded class tables: one file per class,
// <folder>/<class>.tsv, in UTF-8. The first line holds the property names, each further line
// one instance's values, all separated by tabs; in a value "\t", "\n", "\r" and "\\" stand for
// a tab, a line feed, a carriage return and a backslash. Values are given as the WMI
// rendering writes them ("NULL", "True", "12", "20240115093000.000000+060", "3|4"). A class
// without a file, or with the header line alone, has no instance.
//
// Register it for a computer name with RegisterWmiProvider (or as this machine's provider
// with SetLocalWmiProvider). A class can be made to fail (-1) or to have no instance, or be
// replaced by data built in the test; the provider may be changed between scans and is safe
// to query from a pool thread.

#include "platform/wmi.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace qmtest {

class FixtureWmiProvider : public qm::WmiProvider
{
public:
    // The recorded classes of tests/data/wmi/<name>/.
    explicit FixtureWmiProvider(const QString &name);
    // The folder of the recorded sample of a name.
    static QString Folder(const QString &name);

    bool query(const QString &nameSpace, const QString &user, const QString &password, const QString &className,
               qm::WmiClassData &data, QString &errorText) override;

    // The class's query fails (-1).
    void failClass(const QString &className);
    // The class has no instance.
    void emptyClass(const QString &className);
    // The class answers with this data instead of its file.
    void setClass(const QString &className, const qm::WmiClassData &data);
    // The class as recorded (its file, or data set before), for a test to change and set.
    qm::WmiClassData recorded(const QString &className) const;
    // The classes asked for so far, in order.
    QStringList queriedClasses() const;

private:
    qm::WmiClassData load(const QString &className) const;

    QString m_folder;
    mutable QMutex m_mutex;
    QSet<QString> m_failing;
    QHash<QString, qm::WmiClassData> m_overrides;
    QStringList m_queried;
};

// Registers a fixture provider for a computer name while it lives.
class RegisteredFixture
{
public:
    RegisteredFixture(const QString &computer, const QString &name);
    ~RegisteredFixture();
    FixtureWmiProvider &provider() { return *m_provider; }

private:
    QString m_computer;
    std::shared_ptr<FixtureWmiProvider> m_provider;
};

} // namespace qmtest
