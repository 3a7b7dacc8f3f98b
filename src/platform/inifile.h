#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// A settings file with the semantics of a Windows profile file: sections and keys compared
// without regard to case, the value is everything after the first "=" with blanks (and one
// pair of enclosing quotes) removed, backslashes are ordinary characters, integers read as
// TryParseInteger reads them, booleans written "1"/"0" and read as integers. Rewriting keeps
// the file's order, foreign keys, comments and blank lines. CRLF and LF are both read; LF is
// written. The file is replaced atomically and made readable by its owner only (it holds
// passwords).
class ProfileIniFile
{
public:
    ProfileIniFile() = default;
    explicit ProfileIniFile(const QString &path);

    // Reads the file; a missing file reads as empty. Returns false when it exists but cannot be read.
    bool load(const QString &path);
    // Writes the file; on failure returns false and leaves the old file as it was.
    bool save(QString *errorText = nullptr) const;

    const QString &path() const { return m_path; }

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // The file's text as save() would write it.
    QString text() const;

private:
    int findSection(const QString &section) const;          // line index of the header, or -1
    int sectionEnd(int headerLine) const;                   // index after the section's last line
    int findKey(int headerLine, const QString &key) const;  // line index of the key, or -1
    static bool parseHeader(const QString &line, QString *name);
    static bool parseKey(const QString &line, QString *key, QString *value);

    QString m_path;
    QStringList m_lines;
};

} // namespace qm
