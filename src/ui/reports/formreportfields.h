#pragma once

// The field picker "Please select fields...": for one entry of the report window's "Available
// data" list it offers the catalogue's fields with check boxes and, for every entry but
// "All Software", the choice between all computers ("ALL PC") and one active computer's
// address. "Done" (or Enter) hands one core.table element to the report window.

#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QListWidget;

namespace qm {

class TFormReportFields : public QWidget
{
    Q_OBJECT
public:
    explicit TFormReportFields(std::function<void(const QString &)> insert, QWidget *parent = nullptr);

    // The "Available data" caption the field list was last filled for.
    QString CurrentCategory;

    void ShowCategoryFields(const QString &caption);
    void TntButtonDoneClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillAddresses();

    std::function<void(const QString &)> m_insert;
    QGroupBox *m_addressGroup;
    QComboBox *m_addresses;
    QListWidget *m_fields;
};

} // namespace qm
