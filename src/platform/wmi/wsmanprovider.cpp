#include "platform/wmi/wsmanprovider.h"

#include "platform/wmi/wsmanclient.h"

namespace qm {

namespace {

class WsManWmiProvider : public WmiProvider
{
public:
    explicit WsManWmiProvider(const QString &computer)
        : m_endpoints(WsManEndpoints(computer))
    {
    }

    bool query(const QString &nameSpace, const QString &user, const QString &password, const QString &className,
               WmiClassData &data, QString &errorText) override
    {
        const QString resource = WsManResourceUri(nameSpace, className);
        QStringList refused;
        for (const QString &endpoint : m_endpoints) {
            WsManClient client(endpoint, user, password);
            QString error;
            const WsManOutcome outcome = client.enumerate(resource, data, error);
            if (outcome == WsManOutcome::Ok)
                return true;
            errorText = client.endpoint() + QLatin1String(": ") + error;
            if (outcome != WsManOutcome::Refused)
                return false;
            refused.append(client.endpoint());
        }
        if (refused.size() > 1)
            errorText = QStringLiteral("connection refused at %1").arg(refused.join(QStringLiteral(" and ")));
        return false;
    }

private:
    QStringList m_endpoints;
};

} // namespace

bool IsWsManAddress(const QString &computer)
{
    const QString name = computer.trimmed();
    return name.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)
           || name.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

QStringList WsManEndpoints(const QString &computer)
{
    const QString name = computer.trimmed();
    if (IsWsManAddress(name))
        return {name};
    // An IPv6 address stands in brackets in a URL.
    const QString host = name.contains(QLatin1Char(':')) && !name.startsWith(QLatin1Char('['))
                             ? QLatin1Char('[') + name + QLatin1Char(']')
                             : name;
    return {QStringLiteral("https://%1:5986/wsman").arg(host), QStringLiteral("http://%1:5985/wsman").arg(host)};
}

QString WsManResourceUri(const QString &nameSpace, const QString &className)
{
    QString path = nameSpace.toLower();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QLatin1String("http://schemas.microsoft.com/wbem/wsman/1/wmi/") + path + QLatin1Char('/') + className;
}

std::shared_ptr<WmiProvider> CreateWsManWmiProvider(const QString &computer)
{
    return std::make_shared<WsManWmiProvider>(computer);
}

} // namespace qm
