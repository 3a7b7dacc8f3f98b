#pragma once

// WMI-style inventory queries. GetWmiInfo reads every instance of one class of a computer and
// returns it as a table of texts; a WmiSession reads several classes of one computer (a scan)
// the same way, on one connection and one login where the provider keeps them. A provider
// answers the queries for a computer: a provider registered for its name first; then this
// machine (by a bare name or address) is answered by the Linux provider (platform/wmi/), and
// any other computer, or any full WS-Management address, by the WS-Management client
// (platform/wmi/wsmanprovider.h).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace qm {

// A two-dimensional array of texts [row][column]: row 0 holds "Instance" and the property
// names, row i holds i and the values of instance i.
using T2DimStrArray = QList<QStringList>;

// One class as a provider answers it: the property names, in the order they are reported,
// and one value map per instance. A property missing from a map, or a null QVariant, is a
// null value ("NULL").
struct WmiClassData
{
    QStringList properties;
    QList<QVariantHash> instances;
};

// Renders a property value as text: "NULL" for a null or invalid value, "True"/"False" for a
// boolean, numbers in decimal, a list as its elements joined by "|", texts as they are.
QString WmiPropertyToText(const QVariant &value);

// Fills the result table from class data; returns the property count, 0 when the class has
// no instance.
int WmiClassDataToTable(const WmiClassData &data, T2DimStrArray &table);

class WmiProvider
{
public:
    virtual ~WmiProvider() = default;
    // Reads every instance of one class; false with an error text when the query fails (then
    // `data` may hold the instances read before the failure).
    virtual bool query(const QString &nameSpace, const QString &user, const QString &password,
                       const QString &className, WmiClassData &data, QString &errorText) = 0;
    // The provider that answers the queries of one session (the classes of one computer scan):
    // a provider that keeps a connection and a login from one query to the next makes a new one
    // for each session. nullptr (the default): this provider answers each query by itself.
    virtual std::unique_ptr<WmiProvider> openSession() { return nullptr; }
    // Why the scan that a session serves must end at once, before it writes anything (the
    // memory that all scans share had no room for it); empty while the scan may go on.
    virtual QString stopReason() const { return QString(); }
};

// Registers the provider that answers for a computer name (compared without regard to case);
// an empty pointer removes it. Safe to call from any thread.
void RegisterWmiProvider(const QString &computer, std::shared_ptr<WmiProvider> provider);
// Replaces the provider of this machine (tests point it at a fixture tree); an empty pointer
// restores the Linux provider over the real system.
void SetLocalWmiProvider(std::shared_ptr<WmiProvider> provider);
// Whether a computer name means this machine: empty, ".", "localhost", the host name or one
// of this machine's addresses.
bool IsLocalComputerName(const QString &computer);

// Reads all instances of one class of a computer. Returns the property count (> 0 with
// instances, 0 without any, -1 on failure); instanceCount receives the number of instances
// (on failure those read before it, 0 when none was). errorText receives the reason of a
// failure; it never holds the password. Never throws. Each call connects and logs in anew.
int GetWmiInfo(const QString &computer, const QString &nameSpace, const QString &user,
               const QString &password, const QString &className, T2DimStrArray &result,
               int *instanceCount = nullptr, QString *errorText = nullptr);

// The queries of one computer scan: the classes of one computer, namespace, user and
// password, read one after the other with one provider and, over WS-Management, one
// connection and one login. Each query keeps GetWmiInfo's contract. Used by one thread.
class WmiSession
{
public:
    WmiSession(const QString &computer, const QString &nameSpace, const QString &user, const QString &password);
    ~WmiSession();
    WmiSession(const WmiSession &) = delete;
    WmiSession &operator=(const WmiSession &) = delete;

    // As GetWmiInfo for the session's computer.
    int query(const QString &className, T2DimStrArray &result, int *instanceCount = nullptr,
              QString *errorText = nullptr);
    // After a failed query: why the scan must end at once (WmiProvider::stopReason), else empty.
    // What the session has read stays counted in the memory of all scans while the session
    // lives, so a scan keeps its session until it has let go of the results.
    QString stopReason() const;

private:
    QString m_computer;
    QString m_nameSpace;
    QString m_user;
    QString m_password;
    std::shared_ptr<WmiProvider> m_provider;   // chosen at the first query
    std::unique_ptr<WmiProvider> m_session;    // the provider's session, when it keeps one
};

// The Linux provider over a root folder ("" for the real system): /proc, /sys, /etc and the
// dpkg database are read below it.
std::shared_ptr<WmiProvider> CreateLinuxWmiProvider(const QString &root = QString());

} // namespace qm
