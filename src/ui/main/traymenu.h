#pragma once

// The pop-up menu of the tray icon and of the main window: its items are drawn right of a
// green band that carries the maker's web address, written upwards.

#include <QMenu>

namespace qm {

class TTrayMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TTrayMenu(QWidget *parent = nullptr);

    // The band: the rectangle (0, 0)-(20, 170) of the menu in the colour $002CC20C.
    static QColor BandColor();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qm
