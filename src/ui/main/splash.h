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

    // Shows the window, paints it at once and blocks the calling thread for the given time
    // without handling any event; stops early when `interrupt` says so (checked every few
    // milliseconds). Hides the window afterwards.
    void showFor(int milliseconds, const std::function<bool()> &interrupt = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

} // namespace qm
