#include "ui/views/listexportcommand.h"

#include "core/messages.h"
#include "core/paths.h"
#include "platform/freshfile.h"
#include "ui/common/windowhelpers.h"
#include "ui/views/viewfailure.h"

#include <QFileDialog>

namespace qm {

namespace {

std::function<QString(QWidget *, const QString &, const QString &, const QString &)> &Chooser()
{
    static std::function<QString(QWidget *, const QString &, const QString &, const QString &)> chooser;
    return chooser;
}

// "CSV (*.csv)|*.csv" -> "CSV (*.csv)": the dialog shows the description as it stands, the
// pattern in brackets included, and filters by that pattern.
QString DialogFilter(const char *filter)
{
    return QString::fromUtf8(filter).section(QLatin1Char('|'), 0, 0);
}

} // namespace

QString ChooseExportFile(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    if (Chooser())
        return Chooser()(parent, title, folder, filter);
    return QFileDialog::getSaveFileName(parent, title, folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

void SetExportFileChooser(std::function<QString(QWidget *, const QString &, const QString &, const QString &)> chooser)
{
    Chooser() = std::move(chooser);
}

QString ExportListCommand(QWidget *parent, ExportKind kind, const ExportTable &table)
{
    if (table.rows.empty())
        return {};
    const ExportFormat &format = ExportFormatOf(kind);
    const QString chosen = ChooseExportFile(parent, FormatMessage(MsgSelectExportPath, QString::fromUtf8(format.titleWord)),
                                            ReportTemplateDirectory, DialogFilter(format.filter));
    if (chosen.isEmpty())
        return {};
    const QString path = PathWithExtension(chosen, QString::fromUtf8(format.extension));
    try {
        // A new file holds inventory data: readable by its owner and group only; a file that
        // exists keeps its permission bits.
        ReplaceFileContent(path, ExportDocument(kind, table), FileReplacement{0640, true});
    } catch (const FileError &e) {
        ShowAndLogError(WithFailure(format.errorText, QString::fromLocal8Bit(e.what())));
        return {};
    }
    SetStatusText(QString::fromUtf8(MsgExportCompleted));
    return path;
}

} // namespace qm
