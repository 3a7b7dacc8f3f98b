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

#include <functional>

namespace qm {

enum class CimType;

// The instances of one class as the pages of its enumeration bring them, properties in the
// order they first appear.
//
// It keeps count of the bytes the instances take: an estimate of the memory of their texts
// (two bytes a character and a fixed overhead for each value and each property name) and of
// the cells of the class's table (one for every instance and property). With a byte limit,
// the parser stops reading a page as soon as the instances take more; so it does when they
// grow and the room asked for them is refused.
class WsManInstances
{
public:
    // The bytes the instances may take at most; -1 (the default) sets no limit.
    void setByteLimit(qint64 bytes) { m_byteLimit = bytes; }
    qint64 byteLimit() const { return m_byteLimit; }
    // Asked, whenever the instances have grown, whether there is room for the bytes they take
    // now; once it answers false the instances count as over their limit (noRoom).
    void setRoom(std::function<bool(qint64 bytes)> room) { m_room = std::move(room); }
    bool noRoom() const { return m_noRoom; }
    qint64 keptBytes() const;
    bool overLimit() const { return m_noRoom || (m_byteLimit >= 0 && keptBytes() > m_byteLimit); }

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
    // Asks for room for the bytes the instances take now.
    void askRoom();

    QHash<QString, int> m_index;
    QList<Slot> m_current;
    qint64 m_byteLimit = -1;
    std::function<bool(qint64)> m_room;
    bool m_noRoom = false;
    qint64 m_textBytes = 0;         // values of the instances so far, the current one included
    QList<qint64> m_textBytesAt;    // m_textBytes at the end of each instance
    qint64 m_nameBytes = 0;         // property names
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
// the body is not a SOAP envelope holding an enumeration reply or a fault, and when the
// instances come to take more bytes than their limit (the reading stops there).
bool ParseWsManReply(const QByteArray &body, WsManInstances &instances, WsManReply &reply, QString &error);

} // namespace qm
