#include "ui/main/formabout.h"

#include "core/entry.h"
#include "ui/main/windowhelpers.h"
#include "ui/main/formmenu.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qm {

TFormAbout::TFormAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About..."));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(MainWindowCaption, this);
    title->setObjectName(QStringLiteral("LabelTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    auto *application = new QLabel(QString::fromLatin1(ApplicationTitle), this);
    application->setTextFormat(Qt::PlainText);
    layout->addWidget(application);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
}

void TFormAbout::done(int result)
{
    QDialog::done(result);
    EnableMainMenu(true);
    EnableToolButtons(true);
}

} // namespace qm
