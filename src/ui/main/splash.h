#pragma once

// The start-up splash window: white, borderless, without caption buttons, 473 by 337 pixels,
// centred on the screen, showing the program's name.

#include <QWidget>

#include <functional>

namespace qm {

class TSplash98Form : public QWidget
{
    Q_OBJECT
public:
    explicit TSplash98Form(QWidget *parent = nullptr);

    static constexpr int SplashWidth = 473;
    static constexpr int SplashHeight = 337;

    // Shows the window, paints it at once and blocks the calling thread for the given time
    // without handling any event; stops early when `interrupt` says so (checked every few
    // milliseconds). Hides the window afterwards.
    void showFor(int milliseconds, const std::function<bool()> &interrupt = {});

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace qm
