#pragma once

// The export command of a list: asks where to write (one filter, no question before replacing
// a file, the initial folder ReportTemplateDirectory), appends the format's extension unless
// the name already has it, writes the document through a temporary file that replaces the
// target only when it is complete, and shows "Export data completed successfully." in the
// status bar. An empty list opens no dialog; a cancelled dialog does nothing. A failure shows
// the format's error text, " : " and the failure's message in an error box and writes the same
// text to the system log at ERROR; no file is left half written.

#include "ui/views/listexport.h"

#include <QString>
#include <functional>

class QWidget;

namespace qm {

// The save dialog of the exports: title, initial folder and filter ("description (pattern)").
// Returns the chosen path, or an empty text when the user cancelled. Tests replace it (an
// empty function restores the dialog).
QString ChooseExportFile(QWidget *parent, const QString &title, const QString &folder, const QString &filter);
void SetExportFileChooser(std::function<QString(QWidget *, const QString &, const QString &, const QString &)> chooser);

// Runs the command for a table; returns the path written, or an empty text when nothing was.
QString ExportListCommand(QWidget *parent, ExportKind kind, const ExportTable &table);

} // namespace qm
