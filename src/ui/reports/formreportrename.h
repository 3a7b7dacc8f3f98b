#pragma once

// The dialog "Rename report as..." of the report window: a new name of at most 10 characters.
// "Rename" (or Enter) hands the name to the window, which closes the dialog when it took it.

#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

namespace qm {

class TFormReportRename : public QWidget
{
    Q_OBJECT
public:
    explicit TFormReportRename(std::function<bool(const QString &)> rename, QWidget *parent = nullptr);

    void TntButtonChangeClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<bool(const QString &)> m_rename;
    QLineEdit *m_name;
};

} // namespace qm
