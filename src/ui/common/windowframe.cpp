/*
 * Converts between a window's outer and client sizes through its frame margins, keeps outer
 * rectangles within the available screen area, and places windows by their frame. WindowFrameSizer
 * applies an outer size, and while the margins read zero it remembers the request. On a later move
 * with changed margins, with the window neither maximised nor full screen, it applies the request
 * again, so the size still holds once the window manager has framed the window.
 */
#include "ui/common/windowframe.h"

#include "ui/common/desktopseams.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace qm {

namespace {

std::function<QMargins(const QWidget *)> g_frameMargins;

} // namespace

QSize ClientSizeForFrame(const QSize &outer, const QMargins &frame)
{
    // Clamped at zero, e.g. outer width 10 with margins 8 and 8 gives 0.
    return QSize(std::max(0, outer.width() - frame.left() - frame.right()),
                 std::max(0, outer.height() - frame.top() - frame.bottom()));
}

QSize FrameSizeForClient(const QSize &client, const QMargins &frame)
{
    return QSize(client.width() + frame.left() + frame.right(), client.height() + frame.top() + frame.bottom());
}

QRect HoldFrameWithin(const QRect &frame, const QRect &available)
{
    // The size is capped first, then the right and bottom edges are pulled in, then the left and
    // top, e.g. x 900, width 400 in 0..1023 moves to x 624.
    QRect held(frame.topLeft(), frame.size().boundedTo(available.size()));
    if (held.right() > available.right())
        held.moveRight(available.right());
    if (held.bottom() > available.bottom())
        held.moveBottom(available.bottom());
    if (held.left() < available.left())
        held.moveLeft(available.left());
    if (held.top() < available.top())
        held.moveTop(available.top());
    return held;
}

QRect CentreFrameIn(const QSize &outer, const QRect &available)
{
    const QSize size = outer.boundedTo(available.size());
    // The leftover room is halved with integer division, and the size was capped first so the
    // offset is never negative, e.g. 400 wide in 1024 gives left 312.
    return QRect(available.left() + (available.width() - size.width()) / 2,
                 available.top() + (available.height() - size.height()) / 2, size.width(), size.height());
}

QMargins WindowFrameMargins(const QWidget *window)
{
    if (!window)
        return {};
    if (g_frameMargins)
        return g_frameMargins(window);
    const QRect client = window->geometry();
    const QRect frame = window->frameGeometry();
    // geometry() is the client area and frameGeometry() the outer one, both in screen coordinates;
    // their differences at each side are the margins, all zero before framing.
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

void SetWindowFrameMarginsSource(std::function<QMargins(const QWidget *)> source)
{
    g_frameMargins = std::move(source);
}

QSize OuterWindowSize(const QWidget *window)
{
    return window ? FrameSizeForClient(window->size(), WindowFrameMargins(window)) : QSize();
}

void PlaceWindowFrame(QWidget *window, const QRect &frame, const QMargins &margins)
{
    if (!window)
        return;
    // The client is sized so that the client plus the supposed margins equals the frame's size.
    window->resize(ClientSizeForFrame(frame.size(), margins));
    // A window's position is its frame's.
    window->move(frame.topLeft());
}

// As the window's child it is destroyed with the window.
WindowFrameSizer::WindowFrameSizer(QWidget *window) : QObject(window), m_window(window)
{
    m_window->installEventFilter(this);
}

void WindowFrameSizer::setFrameSize(const QSize &outer, bool centred)
{
    const QRect available = AvailableScreenArea();
    const QMargins margins = WindowFrameMargins(m_window);
    // A window that is not centred keeps its current position, moved only as far as needed to stay
    // within the screen.
    PlaceWindowFrame(m_window,
                     centred ? CentreFrameIn(outer, available) : HoldFrameWithin(QRect(m_window->pos(), outer), available),
                     margins);
    // Where nothing frames the window, nothing more happens.
    m_asked = margins.isNull() ? outer : QSize();
    // Centring and margins are kept so a later reapplication repeats the same placement and can
    // tell whether the margins have changed.
    m_centred = centred;
    m_margins = margins;
}

bool WindowFrameSizer::eventFilter(QObject *watched, QEvent *event)
{
    // Once the reapplication reads non-zero margins it clears m_asked, so this happens at most
    // once per request.
    if (watched == m_window && event->type() == QEvent::Move && m_asked.isValid()
        && !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        && WindowFrameMargins(m_window) != m_margins)
        setFrameSize(m_asked, m_centred);
    // Never consumes the event.
    return false;
}

} // namespace qm
