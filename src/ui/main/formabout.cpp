/*
 * Builds the About dialog: a drawn product mark beside the program's title, version, window
 * caption and description, then a line, a grid with the Qt and database client versions, and an OK
 * button. All texts are plain selectable labels made by one helper, each with an object name. The
 * layout fixes the dialog's size to what its contents need. Closing through any result first lets
 * QDialog finish, then switches the main menu and the tool buttons back on.
 */
#include "ui/main/formabout.h"

#include "core/entry.h"
#include "core/paths.h"
#include "ui/main/artwork.h"
#include "ui/main/formmenu.h"
#include "ui/common/windowhelpers.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QtGlobal>

namespace qm {

namespace {

// Side in pixels of the square mark, used both for the pixmap's size and for the rectangle the
// mark is drawn into.
constexpr int kMarkSize = 72;

// Each text of the dialog is shown literally, never as rich text, and can be selected with the
// mouse for copying; the object name lets each label be found by name.
QLabel *NewLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The pixmap is cleared to transparent first, so wherever the mark draws nothing the dialog's own
// background shows through.
QPixmap MarkPixmap()
{
    QPixmap pixmap(kMarkSize, kMarkSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawProductMark(painter, QRectF(0, 0, kMarkSize, kMarkSize));
    return pixmap;
}

} // namespace

TFormAbout::TFormAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About ") + QLatin1String(ApplicationTitle));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);
    layout->setSpacing(12);

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    auto *mark = new QLabel(this);
    mark->setObjectName(QStringLiteral("ImageMark"));
    mark->setPixmap(MarkPixmap());
    mark->setAlignment(Qt::AlignTop);
    top->addWidget(mark);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QLabel *name = NewLabel(QStringLiteral("LabelTitle"), QLatin1String(ApplicationTitle), this);
    QFont font = name->font();
    font.setBold(true);
    // Scales the label's current point size by 1.6, so for example 9 pt becomes 14.4 pt.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    name->setFont(font);
    texts->addWidget(name);
    texts->addWidget(NewLabel(QStringLiteral("LabelVersion"), QStringLiteral("Version ") + QLatin1String(ApplicationVersion), this));
    texts->addWidget(NewLabel(QStringLiteral("LabelCaption"), MainWindowCaption, this));
    QLabel *description = NewLabel(QStringLiteral("LabelDescription"), QLatin1String(ProductDescription), this);
    description->setWordWrap(true);
    description->setMinimumWidth(320);
    texts->addSpacing(6);
    texts->addWidget(description);
    texts->addStretch(1);
    top->addLayout(texts, 1);
    layout->addLayout(top);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("LineLibraries"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    // What the program runs on, as the libraries themselves say.
    auto *libraries = new QGridLayout;
    libraries->setHorizontalSpacing(12);
    libraries->addWidget(NewLabel(QStringLiteral("LabelQtCaption"), QStringLiteral("Qt:"), this), 0, 0);
    // qVersion() gives the version of the Qt library loaded at run time, which need not be the one
    // the program was built with.
    libraries->addWidget(NewLabel(QStringLiteral("LabelQtVersion"), QString::fromLatin1(qVersion()), this), 0, 1);
    libraries->addWidget(NewLabel(QStringLiteral("LabelDatabaseClientCaption"), QStringLiteral("Database client:"), this),
                         1, 0);
    libraries->addWidget(NewLabel(QStringLiteral("LabelDatabaseClient"), DatabaseClientVersion(), this), 1, 1);
    libraries->setColumnStretch(1, 1);
    layout->addLayout(libraries);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("ButtonBox"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // With a fixed size constraint the dialog takes its layout's size hint and cannot be resized;
    // the description's 320-pixel minimum width sets how wide the text column is.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormAbout::done(int result)
{
    // The dialog finishes closing first; only then are the main menu and the tool buttons switched
    // back on.
    QDialog::done(result);
    EnableMainMenu(true);
    EnableToolButtons(true);
}

} // namespace qm
