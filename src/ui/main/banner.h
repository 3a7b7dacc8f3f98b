#pragma once

// The banner of the main window, the row under the function bar: the program's mark, name
// and what it does on a blue band, drawn to the window's width.

#include <QWidget>

namespace qm {

class TBanner : public QWidget
{
    Q_OBJECT
public:
    explicit TBanner(QWidget *parent = nullptr);

    static constexpr int BannerHeight = 36;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qm
