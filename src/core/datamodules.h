#pragma once

// The two data modules of the main thread: DUZuvaduRezodez owns the main thread's database
// connection and its work queries; DataModuleQuillmark holds an XML document component.
// Both are created by the entry before the main window and live until the program ends.

#include <QDomDocument>
#include <QObject>

namespace qm {

class TDUZuvaduRezodez : public QObject
{
    Q_OBJECT
public:
    explicit TDUZuvaduRezodez(QObject *parent = nullptr);
    ~TDUZuvaduRezodez() override;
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
