/*
 * Lays the tabs of a QTabBar out in rows, and takes over everything the base class would do with
 * its own single-row geometry. wrappedTabRects is the one source of the layout. Painting, hit
 * testing for hover, tool tips and clicks, the row count and the size hints all compute it again
 * from the current tab sizes and a width, so only the row count is kept between calls. checkRows
 * runs after every tab layout change and every resize, and calls updateGeometry only when that
 * count changes, so the tab widget then gives the bar a new height.
 */
#include "ui/views/wrappingtabbar.h"

#include <QHelpEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolTip>

namespace qm {

namespace {

// The visible tabs of each row, by index, left to right.
using TabRows = QList<QList<int>>;

// Recovers the rows from rectangles made by wrappedTabRects: a tab's row is its top divided by the
// row height, since that function places row r at r * height. Hidden tabs (empty rectangles) are
// skipped; with no visible tab the row height is 0 and no rows come back.
TabRows RowsOf(const QList<QRect> &rects, int rowHeight)
{
    TabRows rows;
    if (rowHeight <= 0)
        return rows;
    for (int index = 0; index < rects.size(); ++index) {
        if (rects[index].isEmpty())
            continue;
        const int row = rects[index].top() / rowHeight;
        while (rows.size() <= row)
            rows.append(QList<int>());
        rows[row].append(index);
    }
    return rows;
}

// Tells the style where a tab sits within its own row, so that each row gets its own ends: for a
// row of 3 tabs, places 0, 1 and 2 give Beginning, Middle and End.
QStyleOptionTab::TabPosition PositionInRow(qsizetype place, qsizetype count)
{
    if (count == 1)
        return QStyleOptionTab::OnlyOneTab;
    if (place == 0)
        return QStyleOptionTab::Beginning;
    return place + 1 == count ? QStyleOptionTab::End : QStyleOptionTab::Middle;
}

} // namespace

WrappingTabBar::WrappingTabBar(QWidget *parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("WrappingTabBar"));
    // Every tab shows whole: no scroll buttons, no cut captions.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setDrawBase(false);
    // WA_Hover makes the bar receive the hover events that event() maps to tabs.
    setAttribute(Qt::WA_Hover);
}

// One height for every row, the tallest visible tab's hint, so that rows of mixed tabs line up.
int WrappingTabBar::rowHeight() const
{
    int height = 0;
    for (int index = 0; index < count(); ++index)
        if (isTabVisible(index))
            height = qMax(height, tabSizeHint(index).height());
    return height;
}

QList<QRect> WrappingTabBar::wrappedTabRects(int width) const
{
    QList<QRect> rects(count());
    const int height = rowHeight();
    // Clamped to 1 so that a bar not yet laid out still wraps; each tab's width is capped at the
    // bar's width, so a tab wider than the bar still fits a row of its own.
    width = qMax(1, width);
    QList<int> widths(count());
    int total = 0;
    for (int index = 0; index < count(); ++index) {
        if (isTabVisible(index)) {
            widths[index] = qMin(tabSizeHint(index).width(), width);
            total += widths[index];
        }
    }
    // Rows that take tabs while they fit a limit.
    const auto wrap = [&](int limit) {
        TabRows rows;
        int used = 0;
        for (int index = 0; index < count(); ++index) {
            if (!isTabVisible(index))
                continue;
            // A tab opens a new row only when the row already holds one (used > 0), so a tab wider
            // than the limit takes a row by itself instead of leaving an empty row behind.
            if (rows.isEmpty() || (used > 0 && used + widths[index] > limit)) {
                rows.append(QList<int>());
                used = 0;
            }
            rows.last().append(index);
            used += widths[index];
        }
        return rows;
    };
    TabRows rows = wrap(width);
    // As few rows as the width needs, filled evenly: the smallest limit that needs no more rows.
    if (rows.size() > 1) {
        // Starts at the average row width and grows by 4 pixels; the first limit that gives as
        // many rows as the greedy wrap wins, and if none does below the full width, the greedy
        // rows stay. Example: widths 50, 50, 50, 50, 100 at width 250 wrap greedily into 200 +
        // 100; total 300 over 2 rows gives limit 150, which wraps into 150 + 150.
        for (int limit = int(total / rows.size()); limit < width; limit += 4) {
            TabRows even = wrap(limit);
            if (even.size() == rows.size()) {
                rows = even;
                break;
            }
        }
    }
    // The row of the current tab stands last, next to the pages it belongs to.
    for (qsizetype row = 0; row + 1 < rows.size(); ++row) {
        if (rows[row].contains(currentIndex())) {
            // Only the rows before the last are checked; with no current tab (-1) nothing moves.
            rows.append(rows.takeAt(row));
            break;
        }
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const QList<int> &tabs = rows[row];
        // Several rows each span the whole width.
        int extra = 0;
        if (rows.size() > 1) {
            extra = width;
            for (int index : tabs)
                extra -= widths[index];
        }
        int x = 0;
        for (qsizetype place = 0; place < tabs.size(); ++place) {
            const int index = tabs[place];
            // The free width of the row is shared out, and the first extra % n tabs take one pixel
            // more. Example: width 200 with tabs of 60 and 70 leaves 70 free, so each gets 35,
            // giving 95 and 105. A single row has extra 0 and keeps the natural widths.
            const int tabWidth = widths[index] + int(extra / tabs.size()) + (place < extra % tabs.size() ? 1 : 0);
            rects[index] = QRect(x, int(row) * height, tabWidth, height);
            x += tabWidth;
        }
    }
    return rects;
}

QRect WrappingTabBar::wrappedTabRect(int index) const
{
    // Uses the bar's current width, unlike sizeHint, which lays the tabs out for the tab widget's
    // width.
    const QList<QRect> rects = wrappedTabRects(width());
    return index >= 0 && index < rects.size() ? rects[index] : QRect();
}

int WrappingTabBar::wrappedTabAt(const QPoint &point) const
{
    const QList<QRect> rects = wrappedTabRects(width());
    for (int index = 0; index < rects.size(); ++index)
        if (rects[index].contains(point))
            return index;
    return -1;
}

int WrappingTabBar::rowsFor(const QList<QRect> &rects) const
{
    return int(RowsOf(rects, rowHeight()).size());
}

int WrappingTabBar::rowCount() const
{
    return rowsFor(wrappedTabRects(width()));
}

int WrappingTabBar::layoutWidth() const
{
    // Rows are laid out for the tab widget's width, which the bar's geometry follows, rather than
    // for the bar's current width.
    if (const auto *pages = qobject_cast<const QTabWidget *>(parentWidget()))
        return pages->width();
    return width();
}

QSize WrappingTabBar::sizeHint() const
{
    const int width = layoutWidth();
    // Never narrower than the widest tab; the height is the number of rows times the row height,
    // which is 0 when no tab is visible.
    return QSize(qMax(width, minimumSizeHint().width()), rowsFor(wrappedTabRects(width)) * rowHeight());
}

QSize WrappingTabBar::minimumSizeHint() const
{
    int widest = 0;
    for (int index = 0; index < count(); ++index)
        if (isTabVisible(index))
            widest = qMax(widest, tabSizeHint(index).width());
    return QSize(widest, rowHeight());
}

void WrappingTabBar::checkRows()
{
    // m_rows starts at 0, so the first check with any visible tab asks for a geometry update. A
    // new row count changes sizeHint's height, and only updateGeometry makes the tab widget see
    // that. update runs every time, because tab widths can change while the row count stays the
    // same.
    const int rows = rowsFor(wrappedTabRects(layoutWidth()));
    if (rows != m_rows) {
        m_rows = rows;
        updateGeometry();
    }
    update();
}

void WrappingTabBar::tabLayoutChange()
{
    checkRows();
}

void WrappingTabBar::resizeEvent(QResizeEvent *event)
{
    QTabBar::resizeEvent(event);
    checkRows();
}

bool WrappingTabBar::event(QEvent *event)
{
    // Hover and tool tips by the rows, not by the single row the base class would assume.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        // Hover events are consumed here, so the base class never computes its own hovered tab; a
        // repaint follows only when the hovered tab changes.
        const int hovered = wrappedTabAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        if (hovered != m_hovered) {
            m_hovered = hovered;
            update();
        }
        return true;
    }
    case QEvent::HoverLeave:
        m_hovered = -1;
        update();
        return true;
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int index = wrappedTabAt(help->pos());
        const QString tip = index >= 0 ? tabToolTip(index) : QString();
        // With no tab or no tip, the open tip is hidden and the event ignored, but true is still
        // returned, so the base class shows no tip from its own geometry.
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    default:
        return QTabBar::event(event);
    }
}

void WrappingTabBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    const QList<QRect> rects = wrappedTabRects(width());
    const TabRows rows = RowsOf(rects, rowHeight());
    const int current = currentIndex();
    // Each tab's option gets its wrapped rectangle and its place in its row; the flags for a
    // selected neighbour look only within that row.
    auto draw = [&](int index, qsizetype place, const QList<int> &row) {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        option.rect = rects[index];
        option.position = PositionInRow(place, row.size());
        option.selectedPosition = QStyleOptionTab::NotAdjacent;
        if (place > 0 && row[place - 1] == current)
            option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
        else if (place + 1 < row.size() && row[place + 1] == current)
            option.selectedPosition = QStyleOptionTab::NextIsSelected;
        option.state.setFlag(QStyle::State_MouseOver, index == m_hovered);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    };
    // The current tab last, so that it stands over its neighbours.
    qsizetype currentPlace = -1;
    const QList<int> *currentRow = nullptr;
    for (const QList<int> &row : rows) {
        for (qsizetype place = 0; place < row.size(); ++place) {
            if (row[place] == current) {
                currentPlace = place;
                currentRow = &row;
            } else {
                draw(row[place], place, row);
            }
        }
    }
    if (currentRow)
        draw(current, currentPlace, *currentRow);
}

void WrappingTabBar::mousePressEvent(QMouseEvent *event)
{
    const int index = wrappedTabAt(event->position().toPoint());
    // tabBarClicked is emitted for any mouse button, before the button is checked; only the left
    // button changes the current tab, and a disabled tab is never made current.
    if (index >= 0)
        emit tabBarClicked(index);
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (index >= 0 && isTabEnabled(index))
        setCurrentIndex(index);
    event->accept();
}

void WrappingTabBar::mouseMoveEvent(QMouseEvent *event)
{
    // Tabs are not dragged; the base class would look for them in its own single row.
    event->ignore();
}

void WrappingTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Release is ignored as well, so none of the base class's release handling runs on a layout it
    // did not make.
    event->ignore();
}

void WrappingTabBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The signal carries -1 when no tab is under the point; the double click is then handled as a
    // press, so it still selects the tab.
    emit tabBarDoubleClicked(wrappedTabAt(event->position().toPoint()));
    mousePressEvent(event);
}

WrappingTabWidget::WrappingTabWidget(QWidget *parent) : QTabWidget(parent)
{
    // The bar is set in the constructor, before any tab is added, which is what lets
    // wrappingTabBar cast tabBar() without a check.
    setTabBar(new WrappingTabBar(this));
}

WrappingTabBar *WrappingTabWidget::wrappingTabBar() const
{
    return static_cast<WrappingTabBar *>(tabBar());
}

} // namespace qm
