#pragma once

// The About window: the program's name and version. It gives the main menu and the tool
// buttons back when it closes.

#include <QDialog>

namespace qm {

class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

protected:
    void done(int result) override;
};

} // namespace qm
