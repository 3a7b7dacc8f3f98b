#pragma once

// Helpers for the tests of the Linux WMI readers: a fake root folder built file by file, a
// host whose name, clock and file-system answers the test sets, and SMBIOS tables built as
// bytes.

#include "platform/wmi.h"
#include "platform/wmi/hostcalls.h"
#include "platform/wmi/linuxwmiprovider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "support/qstringprint.h"

namespace qmtest {

// A temporary folder that stands for "/": paths are given as paths of the real system.
class FixtureRoot
{
public:
    qm::linuxwmi::SysRoot sysRoot() const { return qm::linuxwmi::SysRoot{m_dir.path()}; }
    QString path(const QString &absolute) const { return m_dir.path() + absolute; }

    void write(const QString &absolute, const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(path(absolute)).path());
        QFile file(path(absolute));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(absolute);
        file.write(content);
    }
    // Writes several files of one folder: {"size", "976773168\n"}, ...
    void writeAll(const QString &folder, const QList<std::pair<QString, QByteArray>> &files) const
    {
        for (const auto &[name, content] : files)
            write(folder + QLatin1Char('/') + name, content);
    }
    void mkdir(const QString &absolute) const { QDir().mkpath(path(absolute)); }
    // A symbolic link holding `target` as written (relative to the link's folder, or absolute).
    void link(const QString &absolute, const QString &target) const
    {
        QDir().mkpath(QFileInfo(path(absolute)).path());
        ASSERT_TRUE(QFile::link(target, path(absolute))) << qPrintable(absolute);
    }

private:
    QTemporaryDir m_dir;
};

// Host answers fixed by the test.
class FakeHostCalls : public qm::linuxwmi::HostCalls
{
public:
    QString name = QStringLiteral("testhost");
    qm::linuxwmi::KernelInfo kernelInfo{QStringLiteral("6.1.0-18-amd64"), QStringLiteral("#1 SMP PREEMPT_DYNAMIC Debian 6.1.76-1"),
                                        QStringLiteral("x86_64")};
    // 2024-03-17 10:00:05 at one hour east of UTC.
    QDateTime clock{QDate(2024, 3, 17), QTime(10, 0, 5), QTimeZone(3600)};
    QHash<QString, qm::linuxwmi::FileSystemStats> stats;   // by path as the reader asks
    mutable QStringList remoteStats;                         // paths asked with `remote` set
    QStringList sessions;
    QString user = QStringLiteral("svcuser");
    QString cpuId = QStringLiteral("BFEBFBFF000906EA");

    QString hostName() const override { return name; }
    qm::linuxwmi::KernelInfo kernel() const override { return kernelInfo; }
    QDateTime now() const override { return clock; }
    std::optional<qm::linuxwmi::FileSystemStats> fileSystemStats(const QString &path, bool remote) const override
    {
        if (remote)
            remoteStats.append(path);
        const auto found = stats.constFind(path);
        return found == stats.cend() ? std::nullopt : std::optional(*found);
    }
    QStringList sessionUsers() const override { return sessions; }
    QString effectiveUserName() const override { return user; }
    long clockTicksPerSecond() const override { return 100; }
    QString processorId() const override { return cpuId; }
};

// Installs a fake host for the life of a test.
class FakeHost
{
public:
    FakeHost() { qm::linuxwmi::SetHostCalls(fake); }
    ~FakeHost() { qm::linuxwmi::SetHostCalls(nullptr); }
    FakeHostCalls *operator->() const { return fake.get(); }

    std::shared_ptr<FakeHostCalls> fake = std::make_shared<FakeHostCalls>();
};

// The formatted area of one SMBIOS structure, written at the offsets of the standard (the
// 4-byte header included, so the first field is at 0x04).
class SmbiosFields
{
public:
    explicit SmbiosFields(int length) : m_bytes(length, '\0') {}
    SmbiosFields &byte(int offset, quint8 value) { return put(offset, value, 1); }
    SmbiosFields &word(int offset, quint16 value) { return put(offset, value, 2); }
    SmbiosFields &dword(int offset, quint32 value) { return put(offset, value, 4); }
    SmbiosFields &qword(int offset, quint64 value) { return put(offset, value, 8); }
    QByteArray bytes() const { return m_bytes; }

private:
    SmbiosFields &put(int offset, quint64 value, int size)
    {
        for (int i = 0; i < size; ++i)
            m_bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
        return *this;
    }
    QByteArray m_bytes;
};

// A table of structures in the kernel's raw form.
class SmbiosBuilder
{
public:
    SmbiosBuilder &add(int type, int handle, const SmbiosFields &fields, const QStringList &strings = {})
    {
        QByteArray structure = fields.bytes();
        structure[0] = char(type);
        structure[1] = char(structure.size());
        structure[2] = char(handle & 0xFF);
        structure[3] = char(handle >> 8);
        for (const QString &text : strings)
            structure += text.toUtf8() + '\0';
        structure += strings.isEmpty() ? QByteArray(2, '\0') : QByteArray(1, '\0');
        m_table += structure;
        return *this;
    }
    QByteArray table() const
    {
        return m_table + QByteArray("\x7f\x04\xff\xfe\0\0", 6);   // end of table
    }
    // Writes the table and a 64-bit entry point of the version below the root folder.
    void writeTo(const FixtureRoot &root, int major = 3, int minor = 2) const
    {
        QByteArray entry("_SM3_");
        entry += char(0);       // checksum
        entry += char(0x18);    // length
        entry += char(major);
        entry += char(minor);
        entry += QByteArray(15, '\0');
        root.write(QStringLiteral("/sys/firmware/dmi/tables/smbios_entry_point"), entry);
        root.write(QStringLiteral("/sys/firmware/dmi/tables/DMI"), table());
    }

private:
    QByteArray m_table;
};

// The value of a property of an instance as the WMI table renders it.
inline QString Text(const QVariantHash &instance, const QString &property)
{
    return qm::WmiPropertyToText(instance.value(property));
}

// Compares several properties of an instance with their expected texts.
inline void ExpectTexts(const QVariantHash &instance, const QList<std::pair<const char *, const char *>> &expected)
{
    for (const auto &[property, value] : expected)
        EXPECT_EQ(Text(instance, QLatin1String(property)), QLatin1String(value)) << property;
}

// The instance whose property has the given text; a failure and an empty instance when none has.
inline QVariantHash InstanceWhere(const qm::WmiClassData &data, const QString &property, const QString &value)
{
    for (const QVariantHash &instance : data.instances) {
        if (Text(instance, property) == value)
            return instance;
    }
    ADD_FAILURE() << "no instance with " << qPrintable(property) << " " << qPrintable(value);
    return {};
}

// Every value an instance carries is one of the class's reported properties (a value under
// any other name would be lost on the way to the table).
inline void ExpectWellFormed(const qm::WmiClassData &data)
{
    for (const QVariantHash &instance : data.instances) {
        for (auto it = instance.cbegin(); it != instance.cend(); ++it) {
            EXPECT_TRUE(data.properties.contains(it.key())) << "unreported property " << qPrintable(it.key());
            EXPECT_NE(Text(instance, it.key()), QString()) << "empty value of " << qPrintable(it.key());
        }
    }
    EXPECT_EQ(data.properties.size(), QSet<QString>(data.properties.cbegin(), data.properties.cend()).size())
        << "a property is listed twice";
}

} // namespace qmtest
