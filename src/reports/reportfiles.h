#pragma once

// The files of the report folder: templates (name + ".report") and pages (name + ".html").
// Both are UTF-8 without a byte-order mark, lines ended by CR LF. A file is written through a
// temporary file that replaces the old one only when everything was written and is on the
// disk (FreshFile), so a failed write, a full disk among them, keeps the old file whole; the
// failure is shown ("ERR00210 : Cannot save report template." or "ERR00209 : Cannot save
// report." + " : " + the failure with the system's reason) and logged (the bare coded text).
// A new file is readable by its owner and group only; a file that exists keeps its mode.
//
// A page is the page head, CR LF, the rendered body, CR LF, the page foot, CR LF. A template
// file holds the template text ended by one CR LF: the CR LF is added only when the text does
// not already end with a line end, so reading a template and saving it back adds nothing.
//
// Names are taken as they are, but a name that is empty or holds "/", "\", ".." or a control
// character is refused (it could leave the folder), as is an empty folder.

#include "reports/reportrenderer.h"

#include <QByteArray>
#include <QString>

namespace qm {

// Whether a report name can be a file name in the report folder.
bool IsValidReportFileName(const QString &name);
// folder + name + ".report" / ".html" (the folder as ReportTemplateDirectory holds it, ending
// with a separator, or without one).
QString ReportTemplatePath(const QString &folder, const QString &name);
QString ReportPagePath(const QString &folder, const QString &name);

// The text of a template file: UTF-8, or Windows-1252 when the bytes are not valid UTF-8; a
// byte-order mark is dropped.
QString DecodeTemplateBytes(const QByteArray &bytes);
// Reads a template file; false (text empty, reason in `failure`) when it cannot be read.
bool ReadReportTemplateFile(const QString &path, QString &text, QString *failure = nullptr);

// Writes the template file; false after a reported failure.
bool SaveReportTemplate(const QString &name, const QString &templateText);
bool SaveReportTemplate(const QString &folder, const QString &name, const QString &templateText);
// Writes the page file around an already rendered body; false after a reported failure.
bool SaveReportHtml(const QString &name, const QString &body);
bool SaveReportHtml(const QString &folder, const QString &name, const QString &body);

// Copies a page file whole to another file (written through a temporary file); copying a file
// onto itself does nothing. False, with the reason, when it fails.
bool CopyReportPage(const QString &pagePath, const QString &target, QString &failure);

// Renders a template straight into its page file, so that a large page is never held whole.
// The page is written even when the rendering ended early on a failure (`rendering` tells);
// false after a reported failure to write the file, and when the rendering was stopped
// (`rendering.stopped`: the old page file stays, nothing is reported).
bool WriteReportPage(const QString &folder, const QString &name, const QString &templateText,
                     const ReportContext &context, RenderOutcome *rendering = nullptr);

} // namespace qm
