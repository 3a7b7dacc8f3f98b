// The tab widget whose tabs wrap into rows: every visible tab shown whole inside the bar, rows
// that follow the width and the tabs' visibility, the current tab's row next to the pages, and
// clicks that reach the tab under the mouse.

#include "ui/views/wrappingtabbar.h"

#include <QApplication>
#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qm::WrappingTabBar;
using qm::WrappingTabWidget;

class WrappingTabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 12; ++i) {
            auto *page = new QWidget;
            page->setObjectName(QStringLiteral("Sheet%1").arg(i));
            pages.addTab(page, QStringLiteral("Category %1").arg(i));
        }
        pages.resize(320, 240);
        pages.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    }

    WrappingTabBar *bar() const { return pages.wrappingTabBar(); }

    // Every visible tab inside the bar, at least as wide as its caption needs, none over
    // another; the bar above the pages. Returns the rows' tops.
    QList<int> checkLayout()
    {
        QApplication::processEvents();
        QList<QRect> shown;
        QList<int> tops;
        for (int i = 0; i < pages.count(); ++i) {
            const QRect rect = bar()->wrappedTabRect(i);
            if (!pages.isTabVisible(i)) {
                EXPECT_TRUE(rect.isEmpty()) << i;
                continue;
            }
            EXPECT_TRUE(bar()->rect().contains(rect)) << i;
            EXPECT_GE(rect.width(), bar()->wholeTabSize(i).width()) << i;
            for (const QRect &other : shown)
                EXPECT_FALSE(other.intersects(rect)) << i;
            shown.append(rect);
            if (!tops.contains(rect.top()))
                tops.append(rect.top());
        }
        EXPECT_EQ(bar()->rowCount(), tops.size());
        EXPECT_GE(pages.currentWidget()->mapTo(&pages, QPoint(0, 0)).y(), bar()->geometry().bottom());
        return tops;
    }

    WrappingTabWidget pages;
};

TEST_F(WrappingTabs, EveryTabShowsWholeInRowsThatFollowTheWidth)
{
    EXPECT_FALSE(bar()->usesScrollButtons());
    const int narrowRows = int(checkLayout().size());
    EXPECT_GE(narrowRows, 3);
    // The rows are filled evenly: no short last row under full ones.
    QMap<int, int> perRow;
    for (int i = 0; i < pages.count(); ++i)
        ++perRow[bar()->wrappedTabRect(i).top()];
    const QList<int> counts = perRow.values();
    EXPECT_LE(*std::max_element(counts.begin(), counts.end()) - *std::min_element(counts.begin(), counts.end()), 1);
    EXPECT_GE(bar()->height(), narrowRows * bar()->wholeTabSize(0).height());

    pages.resize(2000, 240);
    EXPECT_EQ(checkLayout().size(), 1);
    EXPECT_LT(bar()->height(), 2 * bar()->wholeTabSize(0).height());

    pages.resize(320, 240);
    EXPECT_EQ(checkLayout().size(), narrowRows);
}

TEST_F(WrappingTabs, HiddenTabsLeaveTheRowsAndTheCurrentTabsRowStandsNextToThePages)
{
    for (int i = 3; i < pages.count(); ++i)
        pages.setTabVisible(i, false);
    EXPECT_EQ(checkLayout().size(), 1);
    EXPECT_EQ(bar()->wrappedTabAt(bar()->wrappedTabRect(2).center()), 2);

    for (int i = 3; i < pages.count(); ++i)
        pages.setTabVisible(i, true);
    const QList<int> tops = checkLayout();
    ASSERT_GE(tops.size(), 2);
    // The first tab is current: its row is the lowest; choosing a tab of another row brings
    // that row down.
    EXPECT_EQ(bar()->wrappedTabRect(0).top(), *std::max_element(tops.begin(), tops.end()));
    pages.setCurrentIndex(11);
    checkLayout();
    EXPECT_EQ(bar()->wrappedTabRect(11).top(), *std::max_element(tops.begin(), tops.end()));
    EXPECT_NE(bar()->wrappedTabRect(0).top(), bar()->wrappedTabRect(11).top());
}

TEST_F(WrappingTabs, AClickChoosesTheTabUnderTheMouse)
{
    QSignalSpy clicked(bar(), &QTabBar::tabBarClicked);
    for (int tab : {7, 2, 11}) {
        const QPoint at = bar()->wrappedTabRect(tab).center();
        QTest::mouseClick(bar(), Qt::LeftButton, {}, at);
        EXPECT_EQ(pages.currentIndex(), tab);
        EXPECT_EQ(pages.currentWidget()->objectName(), QStringLiteral("Sheet%1").arg(tab));
        EXPECT_TRUE(pages.currentWidget()->isVisible());
        EXPECT_EQ(clicked.takeLast().at(0).toInt(), tab);
    }
}

} // namespace
