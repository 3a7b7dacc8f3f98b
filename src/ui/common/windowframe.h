#pragma once

// A window's outer size: its client area with the frame that the window manager draws around
// it (title bar and borders). The sizes the program gives and stores for its windows are outer
// sizes, as the desktop shows them; the toolkit sizes and reports the client area. The
// arithmetic is pure; the frame margins of a real window come from the window system once it
// has framed the window (none before, and none without a window manager).

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace qm {

// The client size that gives a window of the outer size `outer` with the frame `frame` (never
// negative).
QSize ClientSizeForFrame(const QSize &outer, const QMargins &frame);
// The outer size of a window whose client area is `client`.
QSize FrameSizeForClient(const QSize &client, const QMargins &frame);
// The outer rectangle `frame` held within `available`: no larger than it, and moved into it as
// little as needed.
QRect HoldFrameWithin(const QRect &frame, const QRect &available);
// An outer rectangle of the size `outer` (no larger than `available`) in the middle of
// `available`.
QRect CentreFrameIn(const QSize &outer, const QRect &available);

// The frame the window system has put around the window: zero before it is framed (never
// shown) and where nothing frames it. The source set for tests when one is.
QMargins WindowFrameMargins(const QWidget *window);
void SetWindowFrameMarginsSource(std::function<QMargins(const QWidget *)> source);
// The window's outer size: its size with its frame.
QSize OuterWindowSize(const QWidget *window);
// Gives the window the outer rectangle `frame`, supposing the frame margins `margins`.
void PlaceWindowFrame(QWidget *window, const QRect &frame, const QMargins &margins);

// Gives a window an outer size within the available screen area, and gives it once more when
// the window system has framed the window (a window's frame is known only once it is shown; it
// says so by a move). A child of the window, watching it.
class WindowFrameSizer : public QObject
{
public:
    explicit WindowFrameSizer(QWidget *window);

    // The outer size `outer`, centred in the available screen area, or else held within it
    // where the window is (moved as little as needed).
    void setFrameSize(const QSize &outer, bool centred);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    // The outer size asked last while the frame was not known, and the frame it was given with.
    QSize m_asked;
    bool m_centred = false;
    QMargins m_margins;
};

} // namespace qm
