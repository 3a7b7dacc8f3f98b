#pragma once

// The inventory document: one computer's inventory as XML, written by the WMI scans as the
// computer's backup file and read back by the document writer of the agent scan and the
// import. Layout:
//   <?xml version="1.0" encoding="UTF-8" standalone="no"?>
//   <!DOCTYPE data>
//   <config><Computer>...ten summary children...</Computer><Record no="1">...</Record>...</config>
// with no whitespace between elements and every line of the file ended by CR LF.

#include "collect/inventory/computersummary.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <stdexcept>

namespace qm {

// A failure of the document or of saving it; the message is the scan's failure text.
class InventoryDocumentError : public std::runtime_error
{
public:
    explicit InventoryDocumentError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// Whether a text is an XML name (XML 1.0, fifth edition): element names taken from property
// names are checked with it, so that a property name cannot add markup.
bool IsXmlName(const QString &name);
// The text without the characters XML 1.0 cannot hold (controls other than tab, line feed
// and carriage return, U+FFFE, U+FFFF and unpaired surrogates), so that the file reads back.
QString XmlSafeText(const QString &text);

// The backup file of an address: folder + prefix + the address + ".xml", joined without
// anything between them. The address comes from outside: every "/", "\", ".." and control
// character in it is replaced by "_", so that the name can never leave the folder.
QString BackupFileName(const QString &folder, const QString &prefix, const QString &address);

class InventoryDocument
{
public:
    InventoryDocument();

    // Appends the Computer element with its ten children; every value passes through
    // ReplaceSeparators. Throws InventoryDocumentError.
    void addComputer(const ComputerSummary &summary, const QString &address);
    // Appends a record element with the attribute no. Throws InventoryDocumentError.
    QDomElement addRecord(const QString &recordName, int no);
    // Appends a child with its text to a record. False, and nothing added, when the name is
    // not an XML name (the property is skipped).
    bool addChild(QDomElement &record, const QString &name, const QString &value);

    // The document as the file holds it.
    QByteArray toByteArray() const;
    // Writes the file: a temporary file in the same folder, renamed over the old file when it
    // is complete and on the disk, so that a failed save (a full disk too) leaves the previous
    // file as it was. Throws InventoryDocumentError: "Cannot create file" or "Cannot write file",
    // the file's name in quotes, ". " and the system's reason.
    void save(const QString &fileName) const;

    const QDomDocument &document() const { return m_document; }

private:
    QDomDocument m_document;
    QDomElement m_root;
};

} // namespace qm
