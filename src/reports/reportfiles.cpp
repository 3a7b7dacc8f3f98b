#include "reports/reportfiles.h"

#include "core/messages.h"
#include "core/paths.h"
#include "platform/freshfile.h"
#include "reports/reportnotices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace qm {

namespace {

const QByteArray LineEnd("\r\n");

// A page holds inventory data: a new file of the report folder is readable by its owner and
// group only; a file that exists keeps its permission bits.
constexpr FileReplacement ReportFileReplacement{0640, true};

// The characters of Windows-1252 at 0x80..0x9F (the rest is Latin-1); 0 where it has none.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Writes a file of the report folder through a temporary file that replaces the old one only
// when all of it is written and on the disk; reports its failure.
class ReportFileWriter final : public ReportOutput
{
public:
    ReportFileWriter(const QString &path, const char *codedMessage) : m_code(codedMessage)
    {
        try {
            m_file.emplace(path, ReportFileReplacement);
        } catch (const FileError &e) {
            m_failure = QString::fromLocal8Bit(e.what());
        }
    }

    void write(const QString &text) override
    {
        // Encoded straight into the buffer, which keeps its room from one flush to the next.
        const qsizetype used = m_buffer.size();
        m_buffer.resize(used + text.size() * 3);
        char *end = m_encoder.appendToBuffer(m_buffer.data() + used, text);
        m_buffer.truncate(end - m_buffer.constData());
        if (m_buffer.size() >= 1 << 20)
            flush();
    }
    void writeBytes(const QByteArray &bytes)
    {
        m_buffer += bytes;
    }

    // Puts the file in place of the old one; on any failure the old file stays, and the
    // failure is shown and logged.
    bool finish()
    {
        flush();
        if (m_failure.isEmpty()) {
            try {
                m_file->commit();
                return true;
            } catch (const FileError &e) {
                m_failure = QString::fromLocal8Bit(e.what());
            }
        }
        m_file.reset();
        Report(m_code, m_failure);
        return false;
    }

    // Drops what was written: the old file stays, and nothing is reported.
    void abandon() { m_file.reset(); }

    static void Report(const char *code, const QString &failure)
    {
        NotifyReportFailure(WithFailure(code, failure), QString::fromUtf8(code));
    }

private:
    void flush()
    {
        if (m_failure.isEmpty() && !m_buffer.isEmpty()) {
            try {
                m_file->write(m_buffer);
            } catch (const FileError &e) {
                m_failure = QString::fromLocal8Bit(e.what());
            }
        }
        m_buffer.truncate(0);
    }

    std::optional<FreshFile> m_file;   // removed unless committed
    const char *m_code;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    QByteArray m_buffer;
    QString m_failure;
};

// The path of a report file, or empty after a reported refusal.
QString CheckedPath(const QString &folder, const QString &name, const char *suffix, const char *code)
{
    if (folder.isEmpty()) {
        ReportFileWriter::Report(code, QStringLiteral("The report folder is not set"));
        return QString();
    }
    if (!IsValidReportFileName(name)) {
        ReportFileWriter::Report(code, QStringLiteral("Invalid report name \"%1\"").arg(name));
        return QString();
    }
    return QDir(folder).filePath(name + QLatin1String(suffix));
}

bool EndsWithLineEnd(const QString &text)
{
    return text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
}

} // namespace

bool IsValidReportFileName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    }
    return true;
}

QString ReportTemplatePath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name + QLatin1String(".report"));
}

QString ReportPagePath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name + QLatin1String(".html"));
}

QString DecodeTemplateBytes(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    text.clear();
    text.reserve(data.size());
    for (char byte : data) {
        const uchar b = uchar(byte);
        if (b >= 0x80 && b < 0xA0 && Cp1252High[b - 0x80] != 0)
            text += QChar(Cp1252High[b - 0x80]);
        else
            text += QChar(b);
    }
    return text;
}

bool ReadReportTemplateFile(const QString &path, QString &text, QString *failure)
{
    text.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (failure)
            *failure = file.errorString();
        return false;
    }
    text = DecodeTemplateBytes(file.readAll());
    return true;
}

bool SaveReportTemplate(const QString &name, const QString &templateText)
{
    return SaveReportTemplate(ReportTemplateDirectory, name, templateText);
}

bool SaveReportTemplate(const QString &folder, const QString &name, const QString &templateText)
{
    const QString path = CheckedPath(folder, name, ".report", ERR00210);
    if (path.isEmpty())
        return false;
    ReportFileWriter writer(path, ERR00210);
    writer.write(templateText);
    if (!EndsWithLineEnd(templateText))
        writer.writeBytes(LineEnd);
    return writer.finish();
}

bool SaveReportHtml(const QString &name, const QString &body)
{
    return SaveReportHtml(ReportTemplateDirectory, name, body);
}

namespace {

// `body` writes the page's body; it returns false when the page is no longer wanted (the
// rendering was stopped), which keeps the old page file.
bool WritePage(const QString &folder, const QString &name, const std::function<bool(ReportOutput &)> &body)
{
    const QString path = CheckedPath(folder, name, ".html", ERR00209);
    if (path.isEmpty())
        return false;
    ReportFileWriter writer(path, ERR00209);
    writer.writeBytes(QByteArray(ReportPageHeader) + LineEnd);
    if (!body(writer)) {
        writer.abandon();
        return false;
    }
    writer.writeBytes(LineEnd + QByteArray(ReportPageFooter) + LineEnd);
    return writer.finish();
}

} // namespace

bool SaveReportHtml(const QString &folder, const QString &name, const QString &body)
{
    return WritePage(folder, name, [&](ReportOutput &output) {
        output.write(body);
        return true;
    });
}

bool CopyReportPage(const QString &pagePath, const QString &target, QString &failure)
{
    const QFileInfo from(pagePath);
    const QFileInfo to(target);
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return true;
    QFile source(pagePath);
    if (!source.open(QIODevice::ReadOnly)) {
        failure = source.errorString();
        return false;
    }
    try {
        FreshFile copy(target, ReportFileReplacement);
        for (;;) {
            const QByteArray bytes = source.read(1 << 20);
            if (bytes.isEmpty())
                break;
            copy.write(bytes);
        }
        if (!source.atEnd()) {
            failure = source.errorString();
            return false;
        }
        copy.commit();
    } catch (const FileError &e) {
        failure = QString::fromLocal8Bit(e.what());
        return false;
    }
    return true;
}

bool WriteReportPage(const QString &folder, const QString &name, const QString &templateText,
                     const ReportContext &context, RenderOutcome *rendering)
{
    RenderOutcome outcome;
    const bool saved = WritePage(folder, name, [&](ReportOutput &output) {
        outcome = RenderReportTemplate(templateText, context, output);
        return !outcome.stopped;
    });
    if (rendering)
        *rendering = outcome;
    return saved;
}

} // namespace qm
