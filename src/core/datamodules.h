#pragma once

// The two data modules of the main thread: DUZuvaduRezodez owns the main thread's database
// connection and its work queries; DataModuleQuillmark holds an XML document component.
// Both are created by the entry before the main window and live until the program ends.

#include "core/db/dbconnection.h"
#include "core/db/dbquery.h"
#include "core/db/schedulingtable.h"

#include <QDomDocument>
#include <QObject>

namespace qm {

class TDUZuvaduRezodez : public QObject
{
    Q_OBJECT
public:
    explicit TDUZuvaduRezodez(QObject *parent = nullptr);
    ~TDUZuvaduRezodez() override;

    // The main thread's one connection; ConnectDatabase sets its parameters before every connect.
    DbConnection SQLConnection;
    // Every SELECT, "show" and "desc" of the core functions.
    DbQuery SQLQuery_select_tmp{&SQLConnection};
    // A second read query for nested reads.
    DbQuery SQLQuery_select_tmp2{&SQLConnection};
    // Every INSERT, UPDATE, DELETE and schema statement of the core functions.
    DbQuery SQLQuery_update_tmp{&SQLConnection};
    // The weekly schedule.
    SchedulingTable SQLTable_scheduling{&SQLConnection};
};

class TDataModuleQuillmark : public QObject
{
    Q_OBJECT
public:
    explicit TDataModuleQuillmark(QObject *parent = nullptr);

    QDomDocument XMLDocument;   // kept for its owner's interface; nothing uses it
};

inline TDUZuvaduRezodez *DUZuvaduRezodez = nullptr;
inline TDataModuleQuillmark *DataModuleQuillmark = nullptr;

} // namespace qm
