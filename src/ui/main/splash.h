#pragma once

// The start-up splash window: white, borderless, without caption buttons, centred on the
// screen, sized to the one picture it shows (473 by 337 pixels: the program's mark, name,
// version and what it does).

#include <QImage>
#include <QWidget>

#include <functional>

namespace qm {

class TSplash98Form : public QWidget
{
    Q_OBJECT
public:
    explicit TSplash98Form(QWidget *parent = nullptr);

    // Shows the window and waits until it is painted on the screen (a window manager maps it
    // first; at most ExposeWaitMs, handling only the window system's events: no user input,
    // no timer, no socket), then blocks the calling thread for the given time without
    // handling any event; stops early when `interrupt` says so (checked every few
    // milliseconds). Hides the window afterwards.
    void showFor(int milliseconds, const std::function<bool()> &interrupt = {});
    static constexpr int ExposeWaitMs = 1000;

    // Whether the picture has been painted into the window while the screen showed it.
    bool paintedOnScreen() const { return m_paintedOnScreen; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Handles the window system's events until the window is painted on the screen, at most
    // ExposeWaitMs; false when `interrupt` asked to stop meanwhile.
    bool waitUntilPainted(const std::function<bool()> &interrupt);

    QImage m_picture;
    bool m_paintedOnScreen = false;
};

} // namespace qm
