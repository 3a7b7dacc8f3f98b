/*
 * Builds the pieces of the computer dialogs' forms: plain-text labels, the red required mark,
 * length-limited edits and the grid rows that join them. AddFormRow puts the caption in column 0,
 * the mark in column 1 and the field in column 2, then advances the caller's row counter, so
 * consecutive calls stack rows. AddWmiFields creates its four edits through one local helper,
 * which names, limits and adds each edit in that order. The group combo reads the main database
 * connection, and the report list reads the row colours.
 */
#include "ui/common/dialogfields.h"

#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/secretstore.h"
#include "core/store/computerfields.h"
#include "ui/common/formmenusupport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace qm {

QLabel *PlainLabel(const QString &text, QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Plain text keeps any markup in a caption from being rendered.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *RequiredMark(QWidget *parent, const QString &objectName)
{
    QLabel *mark = PlainLabel(QStringLiteral("*"), parent, objectName);
    mark->setStyleSheet(QStringLiteral("color: red;"));
    return mark;
}

QValidator::State Utf8LengthValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    // Counts bytes, not characters: "é" is one character but two UTF-8 bytes, so with a limit of 3
    // the text "éé" is refused. An Invalid result makes the edit reject the change.
    return input.toUtf8().size() <= m_maxBytes ? Acceptable : Invalid;
}

void LimitToStoredPassword(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    // The character limit alone would let multi-byte text through, so the validator also enforces
    // the byte count.
    edit->setMaxLength(StoredPasswordMaxBytes());
    edit->setValidator(new Utf8LengthValidator(StoredPasswordMaxBytes(), edit));
}

void LimitToColumn(QLineEdit *edit, const QString &table, const QString &column)
{
    // A width of zero or less leaves the edit's default maximum length.
    if (const int width = TextColumnWidth(table, column); width > 0)
        edit->setMaxLength(width);
}

bool CheckFieldNotEmpty(QLineEdit *edit, const QString &fieldName)
{
    if (!edit->text().isEmpty())
        return true;
    ShowInformationBox(FormatMessage(MsgFieldEmpty, fieldName));
    edit->setFocus();
    return false;
}

void AddFormRow(QGridLayout *grid, int &row, const QString &caption, QWidget *field, bool required)
{
    QWidget *parent = grid->parentWidget();
    grid->addWidget(PlainLabel(caption, parent, field->objectName() + QLatin1String("Label")), row, 0);
    if (required)
        grid->addWidget(RequiredMark(parent, field->objectName() + QLatin1String("Mark")), row, 1);
    grid->addWidget(field, row, 2);
    ++row;
}

void WmiFields::setEnabled(bool on) const
{
    for (QLineEdit *edit : edits())
        edit->setEnabled(on);
}

void WmiFields::clear() const
{
    for (QLineEdit *edit : edits())
        edit->clear();
}

WmiFields AddWmiFields(QGridLayout *grid, int &row, QWidget *parent)
{
    const QString table = QStringLiteral("computer");
    auto newEdit = [&](const char *objectName, const char *hint, const char *caption, const char *column,
                       bool required) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(objectName));
        edit->setToolTip(QString::fromLatin1(hint));
        // A null column marks the password edit, which gets the byte limit instead of a column
        // width.
        if (column)
            LimitToColumn(edit, table, QString::fromLatin1(column));
        else
            LimitToStoredPassword(edit);
        AddFormRow(grid, row, QString::fromLatin1(caption), edit, required);
        return edit;
    };
    WmiFields fields;
    fields.comp = newEdit("TntEditWMIComp", "Computer Name or IP of the checking PC...", "Computer Name or IP", "_comp",
                          true);
    fields.nameSpace = newEdit("TntEditWMINamespace", "'root\\CIMV2' as default value...", "Namespace", "_namespace",
                               false);
    fields.userName = newEdit("TntEditWMIUsername", "Username for WMI connection...", "Username", "_username", false);
    fields.password = newEdit("TntEditWMIPassword", "Password for WMI connection...", "Password", nullptr, false);
    return fields;
}

void FillGroupCombo(QComboBox *combo, const char *failureCode)
{
    combo->clear();
    combo->addItem(QStringLiteral("Please select..."));
    try {
        combo->addItems(ActiveGroupNames(MainDbConnection()));
    } catch (const std::exception &e) {
        // When the query fails, the combo holds only the placeholder entry, and it is still
        // selected.
        ReportFailure(failureCode, e);
    }
    combo->setCurrentIndex(0);
}

QString ChosenGroupName(const QComboBox *combo)
{
    // Index 0 is the placeholder and an empty combo has index -1, so both give an empty name.
    return combo->currentIndex() > 0 ? combo->currentText() : QString();
}

void PrepareReportList(QTreeWidget *list)
{
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAlternatingRowColors(true);
    QPalette palette = list->palette();
    // An invalid AlternateRowColor falls back to RowColor.
    palette.setColor(QPalette::AlternateBase, AlternateRowColor.isValid() ? AlternateRowColor : RowColor);
    list->setPalette(palette);
}

} // namespace qm
