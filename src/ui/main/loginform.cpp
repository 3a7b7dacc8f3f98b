/*
 * Builds the login dialog and drives a single connection attempt per click of Connect. FormCreate
 * fills the fields from the settings globals and disables the main window's menu and tool buttons.
 * Connect checks the port, writes the fields back to the globals, and tries the inventory
 * database. When only the server answers, it waits and then creates the database. On success it
 * calls onConnected with RestartStartupInterval, logs the start and hides. Hiding skips
 * closeEvent, so the menus stay disabled until the restarted start-up enables them.
 */
#include "ui/main/loginform.h"

#include "core/appcontrol.h"
#include "core/database.h"
#include "core/entry.h"
#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/schema/createtables.h"
#include "core/settings.h"
#include "core/systemlog.h"
#include "core/texthelpers.h"
#include "ui/common/windowhelpers.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr char kCaption[] = "Login Database";
constexpr char kPortFieldName[] = "Database Port";

// Plain text, so captions are never read as rich text.
QLabel *PlainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Puts the caption in column 0 and the edit in column 1, with a red star in column 2 for required
// fields. The buddy lets the label's mnemonic focus the edit.
QLineEdit *AddField(QGridLayout *grid, int row, const QString &objectName, const QString &caption,
                    const QString &initialText, bool required)
{
    QWidget *parent = grid->parentWidget();
    auto *edit = new QLineEdit(initialText, parent);
    edit->setObjectName(objectName);
    QLabel *label = PlainLabel(caption, parent);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    if (required) {
        QLabel *mark = PlainLabel(QStringLiteral("*"), parent);
        mark->setStyleSheet(QStringLiteral("color: red;"));
        grid->addWidget(mark, row, 2);
    }
    return edit;
}

} // namespace

// CustomizeWindowHint together with WindowTitleHint keeps only the title bar, with no close or
// minimise buttons. The dialog is not modal.
TFormLoginDB::TFormLoginDB(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormLoginDB"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    GroupBoxDatabase = new QGroupBox(QStringLiteral("Database Information"), this);
    GroupBoxDatabase->setObjectName(QStringLiteral("GroupBoxDatabase"));
    auto *grid = new QGridLayout(GroupBoxDatabase);
    TntEditHost = AddField(grid, 0, QStringLiteral("TntEditHost"), QStringLiteral("Host : "),
                           QStringLiteral("localhost"), true);
    TntEditPort = AddField(grid, 1, QStringLiteral("TntEditPort"), QStringLiteral("Port : "),
                           QStringLiteral("3306"), true);
    TntEditUsername = AddField(grid, 2, QStringLiteral("TntEditUsername"), QStringLiteral("Username : "),
                               QStringLiteral("root"), false);
    TntEditPassword = AddField(grid, 3, QStringLiteral("TntEditPassword"), QStringLiteral("Password : "),
                               QString(), false);
    TntEditPassword->setEchoMode(QLineEdit::Password);
    layout->addWidget(GroupBoxDatabase);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    TntButtonConnect = new QPushButton(QStringLiteral("Connect"), this);
    TntButtonConnect->setObjectName(QStringLiteral("TntButtonConnect"));
    // With auto-default off, pressing Enter in a field triggers neither button.
    TntButtonConnect->setAutoDefault(false);
    TntButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    TntButtonCancel->setObjectName(QStringLiteral("TntButtonCancel"));
    TntButtonCancel->setAutoDefault(false);
    buttons->addWidget(TntButtonConnect);
    buttons->addWidget(TntButtonCancel);
    layout->addLayout(buttons);

    for (const char *line : {"Please make sure : ", "- Username and password are correct.",
                             "- MySQL has been installed in this machine.",
                             "- Or it can connect to other machine's MySQL."})
        layout->addWidget(PlainLabel(QString::fromLatin1(line), this));

    TntStatusBar = new QStatusBar(this);
    TntStatusBar->setObjectName(QStringLiteral("TntStatusBar"));
    TntStatusBar->setSizeGripEnabled(false);
    StatusPanel = PlainLabel(QString(), TntStatusBar);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    TntStatusBar->addWidget(StatusPanel, 1);
    layout->addWidget(TntStatusBar);

    connect(TntButtonConnect, &QPushButton::clicked, this, &TFormLoginDB::TntButtonConnectClick);
    connect(TntButtonCancel, &QPushButton::clicked, this, &TFormLoginDB::TntButtonCancelClick);

    // Overwrites the default texts above with the stored settings.
    FormCreate();
}

TFormLoginDB::~TFormLoginDB() = default;

void TFormLoginDB::FormCreate()
{
    EnableMainMenu(false);
    EnableToolButtons(false);
    TntEditHost->setText(DBHost);
    TntEditPort->setText(DBPort);
    TntEditUsername->setText(DBUsername);
    TntEditPassword->setText(DBPassword);
    setStatus(QString::fromUtf8(MsgLoginInputParameters));
}

void TFormLoginDB::FormClose()
{
    EnableMainMenu(true);
    EnableToolButtons(true);
}

void TFormLoginDB::setStatus(const QString &text)
{
    StatusPanel->setText(text);
}

void TFormLoginDB::TntButtonConnectClick()
{
    // A port such as "33a6" is rejected before any setting changes, and focus returns to the port
    // field.
    if (!IsInteger(TntEditPort->text())) {
        ShowInformationBox(FormatMessage(MsgInvalidInteger, QString::fromLatin1(kPortFieldName)));
        TntEditPort->setFocus();
        return;
    }

    // Stored before connecting because ConnectDatabase reads the globals. The values are kept even
    // if the attempt fails.
    DBHost = TntEditHost->text();
    DBPort = TntEditPort->text();
    DBUsername = TntEditUsername->text();
    DBPassword = TntEditPassword->text();

    if (ConnectDatabase(ConnectInventoryDatabase)) {
        CreateDatabaseTables();
        finishConnected();
        return;
    }
    if (ConnectDatabase(ConnectServerDatabase)) {
        const QString patience = QString::fromUtf8(MsgFirstStartPatience);
        setStatus(patience);
        SetStatusText(patience);
        // The repaint shows the patience text before msleep blocks the main thread. A negative
        // FirstStartWait is clamped to 0.
        StatusPanel->repaint();
        QThread::msleep(static_cast<unsigned long>(qMax(0, FirstStartWait)));
        // A database that was made but cannot be reached afterwards is no success: the form
        // stays open for another try.
        if (CreateDatabase()) {
            finishConnected();
            return;
        }
    }
    TntEditHost->setFocus();
    setStatus(QString::fromUtf8(MsgLoginWrongParameters));
}

void TFormLoginDB::finishConnected()
{
    // Start-up is restarted first, then the start is logged.
    if (onConnected)
        onConnected(RestartStartupInterval);
    WriteSystemLog(QString::fromUtf8(MsgApplicationStarts), LogLevelInfo);
    hide();
}

void TFormLoginDB::TntButtonCancelClick()
{
    RequestTerminate();
}

// Left empty so that Esc leaves the form open.
void TFormLoginDB::reject()
{
}

void TFormLoginDB::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentreOnScreen(this);
}

void TFormLoginDB::closeEvent(QCloseEvent *event)
{
    // The window system cannot close the form (it has no close button); the program can.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

// The form has no parent widget and returns at once. FormLoginDB follows it only while the form
// exists.
TFormLoginDB *ShowLoginForm(std::function<void(int interval)> onConnected)
{
    auto *form = new TFormLoginDB;
    AdoptByApplication(form);
    form->onConnected = std::move(onConnected);
    FormLoginDB = form;
    form->show();
    return form;
}

} // namespace qm
