#pragma once

// The "Reports" window: the built-in and custom reports on the left; on the right the page
// "Reports", which shows the open report's rendered page with its print, preview and save-as
// tools, and the page "Editor", the open report's template with its tools and the list of
// insertable data. Custom reports are the ".report" files of the report folder; every file is
// read, written, renamed and deleted by its absolute path (the process's current folder plays
// no part).

#include "ui/reports/reportviewer.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QTreeWidget;

namespace qm {

class ReportPageWork;
class TFormReportFields;
class TFormReportRename;

class TFormReports : public QWidget
{
    Q_OBJECT
public:
    // The viewer defaults to the web engine viewer, the folder to ReportTemplateDirectory.
    explicit TFormReports(std::unique_ptr<ReportViewer> viewer = {}, const QString &folder = QString(),
                          QWidget *parent = nullptr);
    ~TFormReports() override;

    // The name of the open report, empty when none is open.
    QString CurrentReportName;

    void LoadReportList();
    void SetReportCaption(const QString &name);
    void EnableReportTools(bool on);
    void ShowReportPage(const QString &name);
    // A report's template text: the built-in text, or the custom template's lines each ended
    // by CR LF (ERR01305 shown and logged when it cannot be read; the text read so far stands).
    QString ReadReportText(const QString &name);
    void InsertTemplateText(const QString &text);
    // "new report", "new report1", ...: the first that names no report.
    QString MakeNewReportName();
    bool ReportNameExists(const QString &name);
    // Renames the custom report chosen when the rename dialog was opened; false when refused.
    bool RenameReport(const QString &newName);

    // The handlers of the window's controls.
    void ListViewReportDblClick();
    void TntPageControlReportsChange();
    void ToolButtonPrintPreviewClick();
    void ToolButtonPrintClick();
    void ToolButtonSaveAsClick();
    void SaveButtonClick();
    void NewReportClick();
    void DeleteReportClick();
    void CopyReportAsClick();
    void RenameReportClick();
    void ListViewFieldDblClick();
    void TntPopupMenuReportPopup();

    // Asks where Save As writes the page: the parent, and the path the dialog starts at (the
    // page's name in the report folder); empty when the user cancels. Tests answer it.
    using SaveAsChooser = std::function<QString(QWidget *parent, const QString &startPath)>;
    static void SetSaveAsChooser(SaveAsChooser chooser);

    QString statusText() const;
    // Whether a report page is being rendered (off this thread) and not yet shown.
    bool isRenderingPage() const;
    QString reportFolder() const { return m_folder; }
    ReportViewer *viewer() const { return m_viewer.get(); }
    TFormReportFields *fieldPicker() const { return m_picker; }
    TFormReportRename *renameDialog() const { return m_rename; }
    // The editor's text as the template file holds it (CR LF line ends).
    QString editorTemplateText() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void setStatus(const QString &text);
    void setEditorText(const QString &templateText);
    QString selectedReportName() const;
    QString templatePath(const QString &name) const;
    // Renders a template into the report's page on a worker and shows the page when it is done;
    // meanwhile the window answers, with a busy cursor and a note in the status bar.
    void writeAndShowPage(const QString &name, const QString &templateText);
    void runViewerCommand(ReportViewerCommand command, const char *codedMessage);
    void reportViewerFailure(const char *codedMessage, const QString &reason);
    void insertFontSize(const QString &size);
    void selectTab(int index);
    QStringList templateBaseNames() const;

    std::unique_ptr<ReportViewer> m_viewer;
    QString m_folder;
    QString m_renameSource;
    QString m_shownPage;   // the page file the viewer shows (whole or in part)
    bool m_changingTabInCode = false;

    QTreeWidget *m_reportList = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_newReport = nullptr;
    QAction *m_deleteReport = nullptr;
    QAction *m_copyReportAs = nullptr;
    QAction *m_renameReport = nullptr;
    QTabWidget *m_pages = nullptr;
    QToolBar *m_reportTools = nullptr;
    QList<QAction *> m_viewerMenu;
    QToolBar *m_editorTools = nullptr;
    QSpinBox *m_fontSize = nullptr;
    QTreeWidget *m_fieldList = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_status = nullptr;
    ReportPageWork *m_pageWork = nullptr;
    TFormReportFields *m_picker = nullptr;
    TFormReportRename *m_rename = nullptr;
};

} // namespace qm
