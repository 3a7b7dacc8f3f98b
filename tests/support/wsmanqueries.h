#pragma once

// Queries of the WS-Management tests: one class of a loopback endpoint through GetWmiInfo,
// and every recorded class compared with its recorded table.

#include "platform/wmi.h"

#include <QString>
#include <QStringList>

namespace qmtest {

inline const QString WsManUser = QStringLiteral("FINANCE\\scanner");
inline const QString WsManPassword = QStringLiteral("S3cret-Pa55");
inline const QString WsManNamespace = QStringLiteral("root\\CIMV2");

struct WmiQueryResult
{
    int properties = 0;
    int instances = 0;
    qm::T2DimStrArray table;
    QString error;
};

WmiQueryResult QueryWmi(const QString &address, const QString &className, const QString &user = WsManUser,
                        const QString &password = WsManPassword, const QString &nameSpace = WsManNamespace);

// The classes recorded for the computer "finsrv01".
QStringList RecordedWsManClasses();

// Every recorded class read from `url` equals its recorded table (gtest expectations).
void ExpectEveryClassAsRecorded(const QString &url, const QString &user = WsManUser,
                                const QString &password = WsManPassword);

} // namespace qmtest
