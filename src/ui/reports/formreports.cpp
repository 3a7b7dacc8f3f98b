/*
 * The report window. The left list holds the built-in reports followed by the templates found in
 * the folder. The Reports tab shows a report's rendered page through a ReportViewer and can
 * preview, print or save it. The Editor tab edits a custom template with elements from the field
 * list and the picker. Opening, creating, copying or renaming a report sets CurrentReportName,
 * fills the editor and starts ReportPageWork; its callback then points the viewer at the page
 * file. Built-in reports keep their editor tools disabled and are never saved. Only a tab change
 * made by hand saves the editor text and renders it again.
 */
#include "ui/reports/formreports.h"

#include "core/categories.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/systemlog.h"
#include "reports/builtinreports.h"
#include "reports/reportfiles.h"
#include "ui/common/desktopseams.h"
#include "ui/common/windowhelpers.h"
#include "ui/reports/formreportfields.h"
#include "ui/reports/formreportrename.h"
#include "ui/reports/reportpagework.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

namespace qm {

namespace {

// A template file is named after its report plus this suffix. templatePath and templateBaseNames
// rely on it, and its length is what gets stripped.
const char ReportSuffix[] = ".report";
// Used when the viewer shows the page only in part. Preview and print are refused with this
// reason, while Save As still works.
const char TooLargeToPrint[] = "This page is too large to print or preview: it is shown in part. Save As copies the "
                               "whole page file.";

// Empty by default, which means the standard file dialog is used. A chooser set through
// SetSaveAsChooser applies to every report window.
TFormReports::SaveAsChooser g_saveAsChooser;

// Returns an empty string on cancel. QFileDialog gives the same result, and the caller then does
// nothing.
QString ChooseSaveAsPath(QWidget *parent, const QString &startPath)
{
    if (g_saveAsChooser)
        return g_saveAsChooser(parent, startPath);
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save report as..."), startPath,
                                        QStringLiteral("Web page (*.html *.htm)"));
}

// One column with no tree decoration, no sorting and no clickable header, so items stay in the
// order they were added.
QTreeWidget *MakeList(QWidget *parent, const char *objectName, const char *column, const char *hint)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromUtf8(objectName));
    list->setColumnCount(1);
    list->setHeaderLabels({QString::fromUtf8(column)});
    list->setRootIsDecorated(false);
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setToolTip(QString::fromUtf8(hint));
    return list;
}

QAction *AddTool(QToolBar *bar, const char *objectName, const char *text, const char *hint)
{
    QAction *action = bar->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromUtf8(objectName));
    action->setToolTip(QString::fromUtf8(hint));
    return action;
}

} // namespace

// An empty folder falls back to ReportTemplateDirectory. A null viewer is replaced inside
// buildControls, so m_viewer is set from then on.
TFormReports::TFormReports(std::unique_ptr<ReportViewer> viewer, const QString &folder, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_viewer(std::move(viewer)),
      m_folder(folder.isEmpty() ? ReportTemplateDirectory : folder)
{
    setObjectName(QStringLiteral("FormReports"));
    // The designed size as far as the screen holds it, with room for the window's frame.
    resize(QSize(935, 607).boundedTo(ScreenRoomForWindow()));
    // Must run before the steps below, which use the tab widget, status label, tools and viewer it
    // creates.
    buildControls();
    CentreOnScreen(this);
    // FormCreate
    selectTab(0);
    setStatus(QString::fromUtf8(MsgSelectReport));
    SetReportCaption(QString());
    EnableReportTools(false);
    // A viewer that cannot work replaces the select-a-report status with its reason.
    if (!m_viewer->unavailableReason().isEmpty())
        setStatus(m_viewer->unavailableReason());
}

// The picker and the rename dialog are created without a parent, so Qt does not delete them; they
// are deleted here. Deleting a null pointer does nothing when either was never opened.
TFormReports::~TFormReports()
{
    // A page still being rendered is stopped (its page is never shown) before the window goes.
    m_pageWork->stop(ReportPageWork::StopWaitMilliseconds);
    delete m_picker;
    delete m_rename;
}

void TFormReports::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);

    // The report list's right-click menu. Its four entries are enabled per selection in
    // TntPopupMenuReportPopup just before it appears.
    m_reportList = MakeList(splitter, "ListViewReport", "List of reports",
                            "Right click to select, add or delete any report...");
    m_reportList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("TntPopupMenuReport"));
    const auto addItem = [this](const char *name, const char *text, void (TFormReports::*handler)()) {
        QAction *action = m_popup->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromUtf8(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    m_newReport = addItem("NewReport", "New Report", &TFormReports::NewReportClick);
    m_deleteReport = addItem("DeleteReport", "Delete Report", &TFormReports::DeleteReportClick);
    m_copyReportAs = addItem("CopyReportAs", "Copy Report As", &TFormReports::CopyReportAsClick);
    m_renameReport = addItem("RenameReport", "Rename Report", &TFormReports::RenameReportClick);
    connect(m_popup, &QMenu::aboutToShow, this, &TFormReports::TntPopupMenuReportPopup);
    // The click point arrives in viewport coordinates and is mapped to the screen for popup.
    connect(m_reportList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(m_reportList->viewport()->mapToGlobal(at)); });
    connect(m_reportList, &QTreeWidget::itemDoubleClicked, this, &TFormReports::ListViewReportDblClick);

    m_pages = new QTabWidget(splitter);
    m_pages->setObjectName(QStringLiteral("TntPageControlReports"));
    // Only the tab side grows with the window. The list starts 160 pixels wide, and the two sizes
    // add up to the designed width of 935.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({160, 775});

    auto *reportsPage = new QWidget(m_pages);
    reportsPage->setObjectName(QStringLiteral("TntTabSheetReports"));
    auto *reportsLayout = new QVBoxLayout(reportsPage);
    reportsLayout->setContentsMargins(0, 0, 0, 0);
    m_reportTools = new QToolBar(reportsPage);
    m_reportTools->setObjectName(QStringLiteral("ToolBarReport"));
    // The tools, and the same entries in the page's right-click menu.
    const std::tuple<const char *, const char *, const char *, const char *, void (TFormReports::*)()> tools[] = {
        {"ToolButtonPrintPreview", "PopupPrintPreview", "Preview", "Preview report...",
         &TFormReports::ToolButtonPrintPreviewClick},
        {"ToolButtonPrint", "PopupPrint", "Print", "Print report...", &TFormReports::ToolButtonPrintClick},
        {"ToolButtonSaveAs", "PopupSaveAs", "Save As", "Save report as...", &TFormReports::ToolButtonSaveAsClick},
    };
    // Each tool gets a toolbar action and a twin menu action with the same handler. The twins go
    // into m_viewerMenu, the viewer's right-click menu, and EnableReportTools enables or disables
    // them together with the toolbar.
    for (const auto &[toolName, menuName, text, hint, handler] : tools) {
        connect(AddTool(m_reportTools, toolName, text, hint), &QAction::triggered, this, handler);
        auto *entry = new QAction(QString::fromUtf8(text), this);
        entry->setObjectName(QString::fromUtf8(menuName));
        connect(entry, &QAction::triggered, this, handler);
        m_viewerMenu.append(entry);
    }
    reportsLayout->addWidget(m_reportTools);
    // The web-engine viewer is made only when the constructor was given none. Either viewer's
    // widget is reparented into the Reports page.
    if (!m_viewer)
        m_viewer = CreateWebEngineReportViewer(reportsPage);
    m_viewer->widget()->setParent(reportsPage);
    reportsLayout->addWidget(m_viewer->widget(), 1);
    m_viewer->setContextActions(m_viewerMenu);
    // Failures the viewer detects by itself: the box and the status show the code with the reason,
    // while the log records only the code.
    m_viewer->setFailureHandler([this](const QString &failure) {
        ShowErrorBox(WithFailure(ERR01304, failure));
        WriteSystemLog(QString::fromUtf8(ERR01304), LogLevelError);
        setStatus(WithFailure(ERR01304, failure));
    });
    m_pages->addTab(reportsPage, QStringLiteral("Reports"));

    auto *editorPage = new QWidget(m_pages);
    editorPage->setObjectName(QStringLiteral("TntTabSheetEditor"));
    auto *editorLayout = new QVBoxLayout(editorPage);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    m_editorTools = new QToolBar(editorPage);
    m_editorTools->setObjectName(QStringLiteral("ToolBarEditor"));
    editorLayout->addWidget(m_editorTools);
    auto *editorSplitter = new QSplitter(editorPage);
    editorLayout->addWidget(editorSplitter, 1);
    m_fieldList = MakeList(editorSplitter, "ListViewField", "Available data", "Please double click to select any data...");
    // Three summary captions come first, then one caption per category. ListViewFieldDblClick and
    // the picker's catalogue lookup both match on these captions.
    for (const char *summary : {SummaryCaptionAllGeneral, SummaryCaptionAllSoftware, SummaryCaptionAllHardware})
        m_fieldList->addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(summary)}));
    for (const CategorySpec &category : CategorySpecs)
        m_fieldList->addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(category.DisplayName)}));
    connect(m_fieldList, &QTreeWidget::itemDoubleClicked, this, &TFormReports::ListViewFieldDblClick);
    m_editor = new QPlainTextEdit(editorSplitter);
    m_editor->setObjectName(QStringLiteral("TntRichEditEditor"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editorSplitter->setStretchFactor(1, 1);
    editorSplitter->setSizes({160, 600});

    connect(AddTool(m_editorTools, "ClearButton", "Clear", "Clear the editor..."), &QAction::triggered, m_editor,
            &QPlainTextEdit::clear);
    connect(AddTool(m_editorTools, "SaveButton", "Save", "Save current report..."), &QAction::triggered, this,
            &TFormReports::SaveButtonClick);
    m_editorTools->addSeparator();
    connect(AddTool(m_editorTools, "CutButton", "Cut", "Delete selected item..."), &QAction::triggered, m_editor,
            &QPlainTextEdit::cut);
    connect(AddTool(m_editorTools, "CopyButton", "Copy", "Copy selected item..."), &QAction::triggered, m_editor,
            &QPlainTextEdit::copy);
    connect(AddTool(m_editorTools, "PasteButton", "Paste", "Paste contents..."), &QAction::triggered, m_editor,
            &QPlainTextEdit::paste);
    connect(AddTool(m_editorTools, "UndoButton", "Undo", "Undo the last action..."), &QAction::triggered, m_editor,
            &QPlainTextEdit::undo);
    m_editorTools->addSeparator();
    m_fontSize = new QSpinBox(m_editorTools);
    m_fontSize->setObjectName(QStringLiteral("FontSize"));
    m_fontSize->setRange(0, 100);
    m_fontSize->setToolTip(QStringLiteral("Font Size..."));
    // Both the spin box and its inner line edit are filtered. eventFilter tells them apart to
    // react to keys on one and double-clicks on the other.
    m_fontSize->findChild<QLineEdit *>()->installEventFilter(this);
    m_fontSize->installEventFilter(this);
    m_editorTools->addWidget(m_fontSize);
    m_editorTools->addSeparator();
    for (const auto &[name, text, markup] : {std::tuple{"BoldButton", "Bold", "<b></b>"},
                                             std::tuple{"ItalicButton", "Italic", "<i></i>"},
                                             std::tuple{"UnderlineButton", "Underline", "<u></u>"}}) {
        QAction *action = AddTool(m_editorTools, name, text, text);
        action->setCheckable(true);
        const QString inserted = QString::fromUtf8(markup);
        // The tag pair is inserted at the cursor, replacing any selection. The button's checked
        // state plays no part in this.
        connect(action, &QAction::triggered, this, [this, inserted] { InsertTemplateText(inserted); });
    }
    m_pages->addTab(editorPage, QStringLiteral("Editor"));
    // Changes made through selectTab set m_changingTabInCode, so only a tab change made by hand
    // saves and renders again.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        if (!m_changingTabInCode)
            TntPageControlReportsChange();
    });

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("TntStatusBar"));
    m_status = new QLabel(m_statusBar);
    m_status->setObjectName(QStringLiteral("TntStatusBarText"));
    m_status->setMinimumWidth(500);
    m_statusBar->addWidget(m_status, 1);
    layout->addWidget(m_statusBar);

    // Parented to the window, so it lives exactly as long as the window. The destructor stops it
    // before the window goes.
    m_pageWork = new ReportPageWork(this);
    m_pageWork->setObjectName(QStringLiteral("ReportPageWork"));
}

void TFormReports::setStatus(const QString &text)
{
    m_status->setText(text);
}

QString TFormReports::statusText() const
{
    return m_status->text();
}

bool TFormReports::isRenderingPage() const
{
    return m_pageWork->isBusy();
}

// currentChanged is emitted synchronously inside setCurrentIndex, so the flag covers that emission
// and is cleared right after.
void TFormReports::selectTab(int index)
{
    m_changingTabInCode = true;
    m_pages->setCurrentIndex(index);
    m_changingTabInCode = false;
}

QString TFormReports::templatePath(const QString &name) const
{
    return ReportTemplatePath(m_folder, name);
}

// QDir name filters ignore case by default. The endsWith test keeps only names with the exact
// lower-case suffix. For example, "sales.report" gives "sales" and "old.REPORT" is skipped. The
// names come sorted by name.
QStringList TFormReports::templateBaseNames() const
{
    QStringList names;
    const QDir folder(m_folder);
    for (const QString &file : folder.entryList({QStringLiteral("*.report")}, QDir::Files, QDir::Name)) {
        if (file.endsWith(QLatin1String(ReportSuffix)))
            names.append(file.chopped(int(qstrlen(ReportSuffix))));
    }
    return names;
}

void TFormReports::LoadReportList()
{
    m_reportList->clear();
    // Built-in names come first, then the folder's templates in name order.
    for (const QString &name : BuiltInReportNames() + templateBaseNames())
        m_reportList->addTopLevelItem(new QTreeWidgetItem({name}));
}

void TFormReports::SetReportCaption(const QString &name)
{
    setWindowTitle(name.isEmpty() ? QStringLiteral("Reports") : QStringLiteral("Reports [%1]").arg(name));
}

// A true argument enables everything first, then disables the editor toolbar and field list again
// when no report is open or the open one is built in. The editor itself stays enabled, so a
// built-in text can be read and selected.
void TFormReports::EnableReportTools(bool on)
{
    m_reportTools->setEnabled(on);
    for (QAction *entry : m_viewerMenu)
        entry->setEnabled(on);
    m_editorTools->setEnabled(on);
    m_fieldList->setEnabled(on);
    m_editor->setEnabled(on);
    m_viewer->setHintShown(on);
    if (CurrentReportName.isEmpty() || IsBuiltInReportName(CurrentReportName)) {
        m_editorTools->setEnabled(false);
        m_fieldList->setEnabled(false);
    }
}

void TFormReports::ShowReportPage(const QString &name)
{
    if (!m_viewer->unavailableReason().isEmpty()) {
        setStatus(m_viewer->unavailableReason());
        return;
    }
    QString failure;
    // Remembered before navigating and cleared on failure, so Save As has a page to copy only
    // after a successful navigation.
    m_shownPage = ReportPagePath(m_folder, name);
    if (!m_viewer->navigate(m_shownPage, failure)) {
        m_shownPage.clear();
        ShowErrorBox(WithFailure(ERR01304, failure));
        WriteSystemLog(QString::fromUtf8(ERR01304), LogLevelError);
    }
}

// Built-in text comes from the program itself, and a template from its file. A failed read shows
// ERR01305, logs it and returns an empty text, which the callers then open as an empty report.
QString TFormReports::ReadReportText(const QString &name)
{
    if (IsBuiltInReportName(name))
        return BuiltInReportText(name);
    QString text;
    QString failure;
    if (!ReadReportTemplateFile(templatePath(name), text, &failure)) {
        ShowErrorBox(WithFailure(ERR01305, failure));
        WriteSystemLog(QString::fromUtf8(ERR01305), LogLevelError);
        return QString();
    }
    // Every line followed by CR LF.
    QStringList parts = text.split(QLatin1Char('\n'));
    if (parts.constLast().isEmpty())
        parts.removeLast();
    QString lines;
    for (const QString &line : parts)
        lines += (line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line) + QStringLiteral("\r\n");
    return lines;
}

// The editor holds plain LF line breaks, while templates are kept with CR LF. editorTemplateText
// converts back, so a text survives an edit unchanged.
void TFormReports::setEditorText(const QString &templateText)
{
    QString text = templateText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_editor->setPlainText(text);
}

QString TFormReports::editorTemplateText() const
{
    QString text = m_editor->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// The inserted text also replaces the clipboard contents. insertText replaces any selection in the
// editor.
void TFormReports::InsertTemplateText(const QString &text)
{
    QApplication::clipboard()->setText(text);
    m_editor->textCursor().insertText(text);
}

bool TFormReports::ReportNameExists(const QString &name)
{
    // A name counts as taken when it is built in or has a template file. That file test uses the
    // exact-case suffix, like the list.
    return IsBuiltInReportName(name) || templateBaseNames().contains(name);
}

// Tries "new report", then "new report1", "new report2" and so on. For example, with the first two
// taken the result is "new report2".
QString TFormReports::MakeNewReportName()
{
    const QString base = QStringLiteral("new report");
    QString candidate = base;
    for (int count = 1; ReportNameExists(candidate); ++count)
        candidate = base + QString::number(count);
    return candidate;
}

QString TFormReports::selectedReportName() const
{
    const QList<QTreeWidgetItem *> selected = m_reportList->selectedItems();
    // The text of the first selected row, or an empty string when nothing is selected. All callers
    // test for that empty string.
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

void TFormReports::writeAndShowPage(const QString &name, const QString &templateText)
{
    // The note covers the status text until the page is shown; the status text stays as set.
    setCursor(Qt::BusyCursor);
    m_statusBar->showMessage(QString::fromUtf8(MsgPreparingInformation));
    // What the rendering reads of this thread's state is taken now.
    m_pageWork->start(m_folder, name, templateText, ProgramReportContextSnapshot(),
                      m_viewer->preparePage(ReportPagePath(m_folder, name)),
                      [this, name](const ReportPageWork::Result &result) {
                          unsetCursor();
                          m_statusBar->clearMessage();
                          ReplayReportNotices(result.notices);
                          ShowReportPage(name);
                          if (!result.rendering.complete)
                              setStatus(QString::fromUtf8(MsgReportIncomplete) + result.rendering.failure);
                      });
}

// A spontaneous show, such as a restore from the taskbar, keeps the open report. Only a show()
// from code resets the window.
void TFormReports::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // FormShow: no report is open after a new showing, so nothing typed is taken for one.
    CurrentReportName.clear();
    LoadReportList();
    EnableReportTools(false);
    SetReportCaption(QString());
}

// Does nothing without a selection. A built-in report opens read-only, and any other opens for
// editing. In both cases its editor text is what gets rendered.
void TFormReports::ListViewReportDblClick()
{
    const QString name = selectedReportName();
    if (name.isEmpty())
        return;
    m_editor->clear();
    const QString text = ReadReportText(name);
    CurrentReportName = name;
    setEditorText(text);
    SetReportCaption(name);
    EnableReportTools(true);
    const bool builtIn = IsBuiltInReportName(name);
    setStatus(QString::fromUtf8(builtIn ? MsgDefaultReportReadOnly : MsgReportCanUpdate));
    writeAndShowPage(name, text);
}

// Runs only for tab changes made by hand. A custom report is saved to its file first and then
// rendered from the same text, so the page matches the editor.
void TFormReports::TntPageControlReportsChange()
{
    if (CurrentReportName.isEmpty() || IsBuiltInReportName(CurrentReportName)) {
        m_editorTools->setEnabled(false);
        m_fieldList->setEnabled(false);
        return;
    }
    m_editorTools->setEnabled(true);
    m_fieldList->setEnabled(true);
    const QString text = editorTemplateText();
    SaveReportTemplate(m_folder, CurrentReportName, text);
    writeAndShowPage(CurrentReportName, text);
}

// The box and the log get only the coded message. The status shows the reason, unless the reason
// is empty, in which case the previous status stays.
void TFormReports::reportViewerFailure(const char *codedMessage, const QString &reason)
{
    ShowErrorBox(QString::fromUtf8(codedMessage));
    WriteSystemLog(QString::fromUtf8(codedMessage), LogLevelError);
    if (!reason.isEmpty())
        setStatus(reason);
}

void TFormReports::runViewerCommand(ReportViewerCommand command, const char *codedMessage)
{
    // While a page is being prepared the viewer is busy with it.
    if (isRenderingPage() || m_viewer->isBusy() || !m_viewer->commandAvailable(command))
        return;
    // Printing a page of hundreds of thousands of rows is refused: it is shown in part only.
    if (m_viewer->shownInPart()) {
        reportViewerFailure(codedMessage, QString::fromUtf8(TooLargeToPrint));
        return;
    }
    QString failure;
    // The failure text comes from the viewer and becomes the status through reportViewerFailure.
    if (!m_viewer->execute(command, failure))
        reportViewerFailure(codedMessage, failure);
}

void TFormReports::ToolButtonPrintPreviewClick()
{
    runViewerCommand(ReportViewerCommand::PrintPreview, ERR01301);
}

void TFormReports::ToolButtonPrintClick()
{
    runViewerCommand(ReportViewerCommand::Print, ERR01302);
}

// Needs a shown page. The dialog starts in the template folder with the page file's name.
void TFormReports::ToolButtonSaveAsClick()
{
    // The page file is copied whole, also when the viewer shows only a part of it.
    if (isRenderingPage() || m_viewer->isBusy() || !m_viewer->commandAvailable(ReportViewerCommand::SaveAs)
        || m_shownPage.isEmpty())
        return;
    const QString target = ChooseSaveAsPath(this, QDir(m_folder).filePath(QFileInfo(m_shownPage).fileName()));
    if (target.isEmpty())
        return;
    QString failure;
    if (!CopyReportPage(m_shownPage, target, failure))
        reportViewerFailure(ERR01303, failure);
}

void TFormReports::SetSaveAsChooser(SaveAsChooser chooser)
{
    // Static, so it replaces the chooser for every report window.
    g_saveAsChooser = std::move(chooser);
}

// No report, or a built-in one, is never saved. The status changes only when the save succeeds.
void TFormReports::SaveButtonClick()
{
    if (CurrentReportName.isEmpty() || IsBuiltInReportName(CurrentReportName))
        return;
    if (SaveReportTemplate(m_folder, CurrentReportName, editorTemplateText()))
        setStatus(QString::fromUtf8(MsgReportTemplateSaved));
}

// The empty template is written first. If that fails, nothing else changes. On success the name is
// added at the end of the list, without reloading it.
void TFormReports::NewReportClick()
{
    const QString name = MakeNewReportName();
    if (!SaveReportTemplate(m_folder, name, QString()))
        return;
    m_reportList->addTopLevelItem(new QTreeWidgetItem({name}));
    const QString text = ReadReportText(name);
    CurrentReportName = name;
    // The editor starts empty for the new report: nothing of the report open before goes into it.
    setEditorText(text);
    // selectTab switches to the Editor tab without the save-and-render of a manual change. The
    // page is rendered once, just below.
    selectTab(1);
    writeAndShowPage(name, text);
    EnableReportTools(true);
    SetReportCaption(name);
    setStatus(QString::fromUtf8(MsgReportCanUpdate));
}

// Only a custom report with an existing file can be deleted, and only after a Yes. Afterwards no
// report is open, whichever report was open before.
void TFormReports::DeleteReportClick()
{
    const QString name = selectedReportName();
    if (name.isEmpty() || IsBuiltInReportName(name) || !QFile::exists(templatePath(name)))
        return;
    if (!AskYesNo(QString::fromUtf8(MsgConfirmDeleteReportFile) + name + QLatin1Char('?')))
        return;
    QFile::remove(templatePath(name));
    LoadReportList();
    CurrentReportName.clear();
    EnableReportTools(false);
    SetReportCaption(QString());
    setStatus(QString::fromUtf8(MsgReportDeleted));
}

// The source may be a built-in report. The copy gets the next free "new report" name and opens for
// editing.
void TFormReports::CopyReportAsClick()
{
    const QString source = selectedReportName();
    if (source.isEmpty())
        return;
    const QString text = ReadReportText(source);
    const QString name = MakeNewReportName();
    if (!SaveReportTemplate(m_folder, name, text))
        return;
    setEditorText(text);
    LoadReportList();
    writeAndShowPage(name, text);
    CurrentReportName = name;
    EnableReportTools(true);
    SetReportCaption(name);
    setStatus(QString::fromUtf8(MsgReportCanUpdate));
}

// The source name is kept in m_renameSource because the dialog answers later through RenameReport.
// The dialog is created on first use, then shown and raised again each time.
void TFormReports::RenameReportClick()
{
    const QString name = selectedReportName();
    if (name.isEmpty() || IsBuiltInReportName(name))
        return;
    m_renameSource = name;
    if (!m_rename) {
        m_rename = new TFormReportRename([this](const QString &newName) { return RenameReport(newName); });
        m_rename->adjustSize();
        CentreOnScreen(m_rename);
    }
    m_rename->show();
    m_rename->raise();
    SetReportCaption(name);
}

// Answering false keeps the dialog open for another try, while true closes it. The checks run in
// order: an empty or invalid name, then a name already taken, then the remembered source. A
// missing or built-in source closes the dialog with nothing renamed.
bool TFormReports::RenameReport(const QString &newName)
{
    if (newName.isEmpty() || !IsValidReportFileName(newName)) {
        ShowWarningBox(QString::fromUtf8(MsgProvideReportName));
        return false;
    }
    if (ReportNameExists(newName)) {
        ShowWarningBox(QString::fromUtf8(MsgReportNameExists));
        return false;
    }
    const QString old = m_renameSource;
    if (old.isEmpty() || IsBuiltInReportName(old))
        return true;
    // One rename in the folder: the text is never lost on the way.
    QFile file(templatePath(old));
    // If the file rename fails, the error is shown and logged and the dialog still closes.
    // m_renameSource keeps the old name.
    if (!file.rename(templatePath(newName))) {
        ShowErrorBox(WithFailure(ERR01305, file.errorString()));
        WriteSystemLog(QString::fromUtf8(ERR01305), LogLevelError);
        return true;
    }
    // Cleared only after the file has its new name, so a later answer cannot rename it again.
    m_renameSource.clear();
    const QString text = ReadReportText(newName);
    setEditorText(text);
    LoadReportList();
    writeAndShowPage(newName, text);
    CurrentReportName = newName;
    EnableReportTools(true);
    SetReportCaption(newName);
    setStatus(QString::fromUtf8(MsgReportRenamed));
    return true;
}

// Delete and Rename need a selected custom report. New and Copy As are always enabled, and Copy As
// returns early when nothing is selected.
void TFormReports::TntPopupMenuReportPopup()
{
    const QString name = selectedReportName();
    const bool custom = !name.isEmpty() && !IsBuiltInReportName(name);
    m_deleteReport->setEnabled(custom);
    m_renameReport->setEnabled(custom);
    m_newReport->setEnabled(true);
    m_copyReportAs->setEnabled(true);
}

void TFormReports::ListViewFieldDblClick()
{
    const QList<QTreeWidgetItem *> selected = m_fieldList->selectedItems();
    if (selected.isEmpty())
        return;
    const QString caption = selected.first()->text(0);
    // These two captions insert a fixed element directly. Every other caption opens the picker.
    if (caption == QLatin1String("Running Services")) {
        InsertTemplateText(QStringLiteral("<core.table name=\"RunningServices\"><fields name=\"Name\" /></core.table>"));
    } else if (caption == QLatin1String("Drivers")) {
        InsertTemplateText(QStringLiteral("<core.table name=\"Drivers\"><fields name=\"Name\" /></core.table>"));
    } else {
        if (!m_picker) {
            m_picker = new TFormReportFields([this](const QString &element) { InsertTemplateText(element); });
            m_picker->adjustSize();
            CentreOnScreen(m_picker);
        }
        // show() comes before ShowCategoryFields: the non-spontaneous show refills the addresses,
        // then the field list is filled for the caption.
        m_picker->show();
        m_picker->raise();
        m_picker->ShowCategoryFields(caption);
    }
}

// An empty text and "0", the spin box minimum, insert nothing. For example, 3 inserts <font
// size="3"></font>.
void TFormReports::insertFontSize(const QString &size)
{
    if (!size.isEmpty() && size != QLatin1String("0"))
        InsertTemplateText(QStringLiteral("<font size=\"%1\"></font>").arg(size));
}

bool TFormReports::eventFilter(QObject *watched, QEvent *event)
{
    // The text as it stands before the key takes effect.
    if (m_fontSize && watched == m_fontSize && event->type() == QEvent::KeyPress)
        insertFontSize(m_fontSize->text());
    else if (m_fontSize && watched == m_fontSize->findChild<QLineEdit *>()
             && event->type() == QEvent::MouseButtonDblClick)
        insertFontSize(m_fontSize->text());
    // The event always continues to the spin box. The filter only inserts and never consumes the
    // key or the click.
    return QWidget::eventFilter(watched, event);
}

} // namespace qm
