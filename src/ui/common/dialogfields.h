#pragma once

// Small pieces the computer dialogs build their forms from: plain-text labels (outside texts are
// never read as rich text), the red mark of a required field, edits limited to their column's
// width, the required-field check, and the help file.

#include <QList>
#include <QString>
#include <QValidator>

class QComboBox;
class QGridLayout;
class QTreeWidget;
class QLabel;
class QLineEdit;
class QWidget;

namespace qm {

QLabel *PlainLabel(const QString &text, QWidget *parent, const QString &objectName = QString());
// The red "*" beside a required field.
QLabel *RequiredMark(QWidget *parent, const QString &objectName = QString());

// Accepts a text of at most `maxBytes` bytes in UTF-8 (the stored form of a value whose column
// counts bytes, such as an encrypted password).
class Utf8LengthValidator : public QValidator
{
    Q_OBJECT
public:
    Utf8LengthValidator(int maxBytes, QObject *parent) : QValidator(parent), m_maxBytes(maxBytes) {}
    State validate(QString &input, int &pos) const override;

private:
    int m_maxBytes;
};

// A password edit: masked, and holding no longer password than its encrypted form can be stored.
void LimitToStoredPassword(QLineEdit *edit);
// An edit that holds at most the width of the column (when the column has one).
void LimitToColumn(QLineEdit *edit, const QString &table, const QString &column);

// True when the edit holds a text; otherwise shows "%s field is empty." with the field's name in
// an information box, moves the focus to the edit and gives false.
bool CheckFieldNotEmpty(QLineEdit *edit, const QString &fieldName);

// A labelled row of a form: the caption, the red mark when the field is required, the field.
// The caption and the mark are named after the field ("<field>Label", "<field>Mark"), so the
// field must have its object name first.
void AddFormRow(QGridLayout *grid, int &row, const QString &caption, QWidget *field, bool required);

// The four WMI edits of the find and update dialogs (computer name or address, namespace, user,
// password), enabled and disabled together.
struct WmiFields
{
    QLineEdit *comp = nullptr;
    QLineEdit *nameSpace = nullptr;
    QLineEdit *userName = nullptr;
    QLineEdit *password = nullptr;

    QList<QLineEdit *> edits() const { return {comp, nameSpace, userName, password}; }
    void setEnabled(bool on) const;
    void clear() const;
};
// Creates the WMI edits (limited to their columns, the password masked) as rows of the form.
WmiFields AddWmiFields(QGridLayout *grid, int &row, QWidget *parent);

// Fills a group combo box: "Please select..." (no group), then the names of the active groups,
// and selects "Please select..."; a failing query is shown and logged under the code.
void FillGroupCombo(QComboBox *combo, const char *failureCode);
// The group a group combo box names: empty for "Please select..." or no entry at all.
QString ChosenGroupName(const QComboBox *combo);

// A report list of the dialogs: no root decoration, whole rows selected, read-only, odd rows in
// AlternateRowColor and even rows in the window's colour.
void PrepareReportList(QTreeWidget *list);

} // namespace qm
