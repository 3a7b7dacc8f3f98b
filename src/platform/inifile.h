#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace qm {

// A settings file with the semantics of a Windows profile file: sections and keys compared
// without regard to case, the value is everything after the first "=" with blanks (and one
// pair of enclosing quotes) removed, backslashes are ordinary characters, integers read as
// TryParseInteger reads them, booleans written "1"/"0" and read as integers. Rewriting keeps
// the file's order, foreign keys, comments and blank lines.
//
// The file is 8-bit text: a file that is valid UTF-8 is read and written as UTF-8, any other
// file as Windows-1252, and it is written back in the encoding it was read in. Every line keeps
// the line end it had (CR LF, LF or CR); a line added later takes the file's first line end (LF
// for a new file). Lines the program does not write stay byte for byte. The file is replaced
// through a temporary file that takes its place only once it is written whole and on the disk
// (FreshFile), and made readable by its owner only (it holds passwords).
class ProfileIniFile
{
public:
    enum class Encoding { Utf8, Windows1252 };

    ProfileIniFile() = default;
    explicit ProfileIniFile(const QString &path);

    // Reads the file; a missing file reads as empty. Returns false (and the reason in
    // errorText) when it exists but cannot be read.
    bool load(const QString &path, QString *errorText = nullptr);
    // Writes the file; on failure (a full disk among them) returns false with the system's
    // reason in errorText and leaves the old file as it was.
    bool save(QString *errorText = nullptr) const;

    const QString &path() const { return m_path; }
    Encoding encoding() const { return m_encoding; }

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // The file's bytes as save() would write them.
    QByteArray bytes() const;

private:
    struct Line
    {
        QString text;
        QByteArray end;   // the line end as read: "\r\n", "\n", "\r", or empty for a last line without one
    };

    int findSection(const QString &section) const;          // line index of the header, or -1
    int sectionEnd(int headerLine) const;                   // index after the section's last line
    int findKey(int headerLine, const QString &key) const;  // line index of the key, or -1
    void insertLine(int index, const QString &text);
    static bool parseHeader(const QString &line, QString *name);
    static bool parseKey(const QString &line, QString *key, QString *value);

    QString m_path;
    QList<Line> m_lines;
    Encoding m_encoding = Encoding::Utf8;
    bool m_byteOrderMark = false;
    QByteArray m_newLineEnd = "\n";
};

// Windows-1252 for the settings file: every byte maps to one character and back (the five bytes
// the code page leaves undefined map to the C1 controls of the same value), so a file read and
// written unchanged keeps its bytes. A character the code page lacks is written as "?".
QString DecodeWindows1252(const QByteArray &bytes);
QByteArray EncodeWindows1252(const QString &text);

} // namespace qm
