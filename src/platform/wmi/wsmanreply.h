#pragma once

// The replies of a WS-Management enumeration (EnumerateResponse, PullResponse, SOAP fault) and
// the class instances they carry.
//
// An instance is an element whose child elements are its properties, in the order the class
// gives them. A property element with xsi:nil="true" is null; a property repeated within one
// instance is an array; a property holding a cim:Datetime, cim:Date, cim:Time or cim:Interval
// element is a point in time or a time span; one holding any other element is an embedded
// object; the text "true" or "false" is a boolean; any other text stands as it is (numbers
// come as decimal texts).

#include "platform/wmi.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

enum class CimType;

// The instances of one class as the pages of its enumeration bring them, properties in the
// order they first appear.
class WsManInstances
{
public:
    void beginInstance();
    // A value of the current instance: null, or the reply's text of its type.
    void addValue(const QString &property, CimType type, const QString &text, bool null);
    void endInstance();

    qsizetype instanceCount() const { return m_data.instances.size(); }
    // Drops the instances after the first `count` (those of a page that could not be read).
    void truncate(qsizetype count);
    // The class data so far (values rendered as WMI texts).
    WmiClassData take();

private:
    struct Slot
    {
        QStringList texts;   // rendered elements; "NULL" for a null one
        bool null = false;   // a single null value
    };
    WmiClassData m_data;
    QHash<QString, int> m_index;
    QList<Slot> m_current;
};

// What one reply says besides its instances.
struct WsManReply
{
    bool fault = false;
    QString faultReason;     // the fault's reason text (or its code when it gives none)
    QString context;         // the enumeration context to pull with
    bool endOfSequence = false;
};

// Parses one reply; its instances are added to `instances`. False with an error text when
// the body is not a SOAP envelope holding an enumeration reply or a fault.
bool ParseWsManReply(const QByteArray &body, WsManInstances &instances, WsManReply &reply, QString &error);

} // namespace qm
