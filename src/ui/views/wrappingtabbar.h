#pragma once

// Tabs in rows: a tab widget whose tabs wrap into as many rows as its width needs, so that
// every visible tab shows at once, however many there are, and none hides behind scroll
// buttons. The tabs stay the QTabWidget's own: captions, order, pages, visibility and the
// current tab are set and read through QTabWidget as usual; only the bar that shows them is
// ours, and it lays them out anew from the tab widget's state whenever that changes.

#include <QList>
#include <QRect>
#include <QTabBar>
#include <QTabWidget>

namespace qm {

class WrappingTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit WrappingTabBar(QWidget *parent = nullptr);

    // Where each tab stands in a bar of the given width, by tab index; a hidden tab has an
    // empty rectangle. Tabs keep their order in as few rows as the width needs, the rows filled
    // evenly; with more than one row, every row spans the whole width and the current tab's row
    // stands last, next to the pages.
    QList<QRect> wrappedTabRects(int width) const;
    // The rectangle of a tab in the bar as it stands (empty for a hidden tab).
    QRect wrappedTabRect(int index) const;
    // The visible tab at a point of the bar, -1 where there is none.
    int wrappedTabAt(const QPoint &point) const;
    // The number of rows the bar shows.
    int rowCount() const;
    // The size a tab needs to show its caption whole (one row is as high as its highest tab).
    QSize wholeTabSize(int index) const { return tabSizeHint(index); }

    // As wide as the tab widget, as high as its rows.
    QSize sizeHint() const override;
    // The widest tab in one row: the tab widget may become as narrow as that.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void tabLayoutChange() override;

private:
    // The width the rows are laid out for: the tab widget's (the bar's own before it has one).
    int layoutWidth() const;
    int rowHeight() const;
    int rowsFor(const QList<QRect> &rects) const;
    // Asks the tab widget for a new place when the number of rows has changed.
    void checkRows();

    int m_hovered = -1;
    int m_rows = 0;
};

class WrappingTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit WrappingTabWidget(QWidget *parent = nullptr);

    WrappingTabBar *wrappingTabBar() const;
};

} // namespace qm
