/*
 * Routes WMI-style class queries to a provider and flattens the answer into a text table. g_mutex
 * guards the per-computer registrations and the lazily made local provider, which any thread may
 * read or replace. A WmiSession picks its provider at its first query, first by registration and
 * then by whether the name means this machine, and keeps it and any session it opens for the
 * queries that follow; GetWmiInfo is a one-query session.
 */
#include "platform/wmi.h"

#include "platform/host.h"
#include "platform/wmi/wsmanprovider.h"

#include <QMutex>
#include <QMutexLocker>
#include <QHash>

namespace qm {

namespace {

QMutex g_mutex;
QHash<QString, std::shared_ptr<WmiProvider>> g_providers;   // key: lower-case computer name
std::shared_ptr<WmiProvider> g_localProvider;

std::shared_ptr<WmiProvider> LocalProvider()
{
    // The local provider is created on first use under the lock, so concurrent first queries share
    // one instance.
    QMutexLocker lock(&g_mutex);
    if (!g_localProvider)
        g_localProvider = CreateLinuxWmiProvider();
    return g_localProvider;
}

} // namespace

QString WmiPropertyToText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char('|'));
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant &element : value.toList())
            parts.append(WmiPropertyToText(element));
        return parts.join(QLatin1Char('|'));
    }
    case QMetaType::Double:
        // Seventeen significant digits keep every double distinct, so 0.1 shows as
        // 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}

int WmiClassDataToTable(const WmiClassData &data, T2DimStrArray &table)
{
    table.clear();
    QStringList header{QStringLiteral("Instance")};
    header.append(data.properties);
    table.append(header);
    int row = 0;
    for (const QVariantHash &instance : data.instances) {
        // Rows are numbered from 1; a property missing from an instance yields an invalid QVariant
        // and so "NULL".
        QStringList values{QString::number(++row)};
        for (const QString &property : data.properties)
            values.append(WmiPropertyToText(instance.value(property)));
        table.append(values);
    }
    // The header row is written even without instances, so a class with none gives one row and
    // returns 0.
    return data.instances.isEmpty() ? 0 : int(data.properties.size());
}

void RegisterWmiProvider(const QString &computer, std::shared_ptr<WmiProvider> provider)
{
    QMutexLocker lock(&g_mutex);
    if (provider)
        g_providers.insert(computer.toLower(), std::move(provider));
    else
        g_providers.remove(computer.toLower());
}

void SetLocalWmiProvider(std::shared_ptr<WmiProvider> provider)
{
    QMutexLocker lock(&g_mutex);
    g_localProvider = std::move(provider);
}

bool IsLocalComputerName(const QString &computer)
{
    const QString name = computer.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
        || IsLoopbackIPv4(name) || name == QLatin1String("::1"))
        return true;
    QString hostName;
    int error = 0;
    if (SystemHostName(hostName, error) && name.compare(hostName, Qt::CaseInsensitive) == 0)
        return true;
    return InterfaceIPv4Addresses().contains(name);
}

int GetWmiInfo(const QString &computer, const QString &nameSpace, const QString &user,
               const QString &password, const QString &className, T2DimStrArray &result,
               int *instanceCount, QString *errorText)
{
    return WmiSession(computer, nameSpace, user, password).query(className, result, instanceCount, errorText);
}

WmiSession::WmiSession(const QString &computer, const QString &nameSpace, const QString &user,
                       const QString &password)
    : m_computer(computer)
    , m_nameSpace(nameSpace)
    , m_user(user)
    , m_password(password)
{
}

WmiSession::~WmiSession() = default;

QString WmiSession::stopReason() const
{
    if (m_session)
        return m_session->stopReason();
    return m_provider ? m_provider->stopReason() : QString();
}

int WmiSession::query(const QString &className, T2DimStrArray &result, int *instanceCount, QString *errorText)
{
    result.clear();
    if (instanceCount)
        *instanceCount = 0;
    try {
        if (!m_provider) {
            {
                QMutexLocker lock(&g_mutex);
                // The lookup lowers the name as RegisterWmiProvider does, and also trims it.
                m_provider = g_providers.value(m_computer.trimmed().toLower());
            }
            if (!m_provider)
                m_provider = !IsWsManAddress(m_computer) && IsLocalComputerName(m_computer)
                                 ? LocalProvider()
                                 : CreateWsManWmiProvider(m_computer);
            // openSession is called once per WmiSession; a null result means each later query goes
            // to the shared provider itself.
            m_session = m_provider->openSession();
        }
        WmiProvider &provider = m_session ? *m_session : *m_provider;
        WmiClassData data;
        QString error;
        if (!provider.query(m_nameSpace, m_user, m_password, className, data, error)) {
            // The instances read before the failure stay counted.
            if (instanceCount)
                *instanceCount = int(data.instances.size());
            if (errorText)
                *errorText = error;
            return -1;
        }
        const int properties = WmiClassDataToTable(data, result);
        if (instanceCount)
            *instanceCount = int(data.instances.size());
        return properties;
    } catch (const std::exception &e) {
        // Unlike a provider failure, an exception keeps no partial count: result and instanceCount
        // are reset to empty and 0.
        result.clear();
        if (instanceCount)
            *instanceCount = 0;
        if (errorText)
            *errorText = QString::fromUtf8(e.what());
        return -1;
    }
}

} // namespace qm
