#include "platform/wmi/wsmanprovider.h"

#include "platform/threadpool.h"
#include "platform/wmi/wsmanclient.h"

namespace qm {

namespace {

// The queries of one computer scan: the first query finds the endpoint that answers (https
// first, then http when nothing listens there), and every query after it goes through the same
// client, on its connection and its login. Once the computer has refused the login, the pool
// has asked the thread to stop, or the budget of all scans has had no room for the client, the
// remaining queries fail without a request; the last of these ends the scan (stopReason).
class WsManWmiSession : public WmiProvider
{
public:
    explicit WsManWmiSession(const QStringList &endpoints)
        : m_endpoints(endpoints)
    {
    }

    bool query(const QString &nameSpace, const QString &user, const QString &password, const QString &className,
               WmiClassData &data, QString &errorText) override
    {
        if (PoolStopRequested()) {
            errorText = QString::fromLatin1(PoolStoppedText);
            return false;
        }
        if (m_client && (user != m_user || password != m_password)) {
            m_client.reset();
            m_refusal.clear();
        }
        if (!m_stopReason.isEmpty()) {
            errorText = m_stopReason;
            return false;
        }
        if (!m_refusal.isEmpty()) {
            errorText = m_refusal;
            return false;
        }
        const QString resource = WsManResourceUri(nameSpace, className);
        if (m_client)
            return read(*m_client, resource, data, errorText);
        QStringList refused;
        for (const QString &endpoint : m_endpoints) {
            auto client = std::make_unique<WsManClient>(endpoint, user, password);
            QString error;
            const WsManOutcome outcome = client->enumerate(resource, data, error);
            if (outcome != WsManOutcome::Refused) {
                m_client = std::move(client);
                m_user = user;
                m_password = password;
                return judge(*m_client, outcome, error, errorText);
            }
            errorText = client->endpoint() + QLatin1String(": ") + error;
            refused.append(client->endpoint());
        }
        if (refused.size() > 1)
            errorText = QStringLiteral("connection refused at %1").arg(refused.join(QStringLiteral(" and ")));
        return false;
    }

    QString stopReason() const override { return m_stopReason; }

private:
    bool read(WsManClient &client, const QString &resource, WmiClassData &data, QString &errorText)
    {
        QString error;
        const WsManOutcome outcome = client.enumerate(resource, data, error);
        return judge(client, outcome, error, errorText);
    }

    bool judge(const WsManClient &client, WsManOutcome outcome, const QString &error, QString &errorText)
    {
        if (outcome == WsManOutcome::Ok)
            return true;
        errorText = client.endpoint() + QLatin1String(": ") + error;
        if (outcome == WsManOutcome::Denied)
            m_refusal = errorText;
        if (outcome == WsManOutcome::NoRoom)
            m_stopReason = error;
        return false;
    }

    QStringList m_endpoints;
    std::unique_ptr<WsManClient> m_client;
    QString m_user;
    QString m_password;
    QString m_refusal;   // why the computer refused the login
    QString m_stopReason;   // why the scan must end
};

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
        return WsManWmiSession(m_endpoints).query(nameSpace, user, password, className, data, errorText);
    }

    std::unique_ptr<WmiProvider> openSession() override { return std::make_unique<WsManWmiSession>(m_endpoints); }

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
