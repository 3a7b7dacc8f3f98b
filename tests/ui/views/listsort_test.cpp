// Sorting and shading of the inventory lists: the collation, the per-class flag table shared
// by every list of a class, the model as Qt's model tester sees it, and the column header.

#include "core/messages.h"
#include "core/paths.h"
#include "ui/views/inventorylistview.h"
#include "ui/views/listsort.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qm::ListRow;
using qm::ListRows;

QList<qm::ListColumn> Columns(int count)
{
    QList<qm::ListColumn> columns{{QStringLiteral("Key"), 1, true}};
    for (int c = 1; c < count; ++c)
        columns.append({QStringLiteral("C%1").arg(c)});
    return columns;
}

// The texts of one column position, top to bottom as shown.
QStringList Shown(const qm::InventoryListView &view, int position)
{
    QStringList texts;
    for (int row = 0; row < view.rowCountShown(); ++row)
        texts << view.shownRow(row).text(position);
    return texts;
}

TEST(ListSort, CollationIsTextualCaseSensitiveAndFixed)
{
    // Each pair sorts first < second.
    const struct { const char *first, *second; } pairs[] = {
        {"10", "9"},          // numbers compare as text
        {"1.5G", "500M"},     // so do formatted sizes
        {"a", "A"},           // lower case first
        {"A", "b"},           // but letters before case
        {"apple", "Banana"},
        {"", "a"},            // the empty text first
        {"PC-01", "PC-1"},
        {"\xc3\xa4", "b"},    // a with umlaut among the a's
    };
    for (const auto &pair : pairs) {
        const QString a = QString::fromUtf8(pair.first), b = QString::fromUtf8(pair.second);
        EXPECT_LT(qm::CompareListTexts(a, b), 0) << pair.first << " / " << pair.second;
        EXPECT_GT(qm::CompareListTexts(b, a), 0) << pair.first << " / " << pair.second;
    }
    EXPECT_EQ(qm::CompareListTexts(QStringLiteral("Same"), QStringLiteral("Same")), 0);
}

// Texts where a collation key might part from the comparison: case, accents, digits, the empty
// text, blanks, punctuation, ignorable and composed characters, texts equal but for them.
const QStringList &TrickyTexts()
{
    static const QStringList texts = [] {
        QStringList t;
        for (const char *text : {"", "", "a", "A", "a ", " a", "ab", "aB", "Ab", "AB", "\xc3\xa4", "\xc3\x84", "a\xcc\x88",
                                 "\xc3\xa1", "b", "B", "10", "9", "09", "1.5G", "500M", "PC-1", "PC-01", "PC_1", "pc-1",
                                 "\x01", "a\x01", "\xe2\x80\x8b", "-", "--", "\xef\xbc\xa1", "z", "\xc3\x9f", "ss",
                                 "Processor model 3 @ 3.10GHz", "Processor model 3 @ 3.20GHz", "\xe6\x97\xa5\xe6\x9c\xac"})
            t << QString::fromUtf8(text);
        return t;
    }();
    return texts;
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(ListSort, RanksOrderTextsExactlyAsTheComparisonDoes)
{
    const QStringList &texts = TrickyTexts();
    const std::vector<int> ranks = qm::ListSortRanks(texts);
    ASSERT_EQ(ranks.size(), std::size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = 0; j < texts.size(); ++j) {
            EXPECT_EQ(Sign(ranks[std::size_t(i)] - ranks[std::size_t(j)]), Sign(qm::CompareListTexts(texts[i], texts[j])))
                << texts[i].toStdString() << " / " << texts[j].toStdString();
        }
    }
    EXPECT_TRUE(qm::ListSortRanks({}).empty());
}

// The captions of the rows as a stable sort by the comparison orders them.
QStringList StableSorted(const qm::ListRows &rows, bool descending)
{
    qm::ListRows sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [descending](const ListRow &a, const ListRow &b) {
        const int r = qm::CompareListTexts(a.text(1), b.text(1));
        return descending ? r > 0 : r < 0;
    });
    QStringList captions;
    for (const ListRow &row : sorted)
        captions << row.caption;
    return captions;
}

TEST(ListSort, ClicksShowTheOrderOfAStableSortByTheComparison)
{
    // The tricky texts twice in a shuffled order, so that equal texts meet.
    const QStringList &texts = TrickyTexts();
    qm::ListRows rows;
    for (qsizetype i = 0; i < 2 * texts.size(); ++i)
        rows.push_back({QString::number(i), {texts[(i * 7) % texts.size()]}});

    qm::SortFlagTable flags;
    qm::InventoryListView view{{&flags, true}};
    view.setColumns(Columns(2));
    view.setRows(rows);
    for (int pass = 0; pass < 2; ++pass) {
        view.columnClicked(1);
        EXPECT_EQ(Shown(view, 0), StableSorted(rows, false));
        view.columnClicked(1);
        EXPECT_EQ(Shown(view, 0), StableSorted(rows, true));
    }
    // Rows added or loaded anew are sorted by their own texts on the next click.
    const qm::ListRows added{{"x", {"0"}}, {"y", {""}}, {"z", {"A"}}};
    view.appendRows(added);
    rows.insert(rows.end(), added.begin(), added.end());
    view.columnClicked(1);
    EXPECT_EQ(Shown(view, 0), StableSorted(rows, false));
    view.setRows(added);
    view.columnClicked(1);
    EXPECT_EQ(Shown(view, 0), StableSorted(added, true));
}

TEST(ListSort, ALongListHasItsRanksWorkedOutAfterTheLoadAndDropsThemWhenLoadedAnew)
{
    // Long enough for the worker: the tricky texts over and over, in a scrambled order.
    const QStringList &texts = TrickyTexts();
    qm::ListRows rows;
    for (std::size_t i = 0; i < qm::RanksOnWorkerRows; ++i)
        rows.push_back({QString::number(i), {texts[qsizetype((i * 7919) % std::size_t(texts.size()))]}});
    qm::SortFlagTable flags;
    qm::InventoryListView view{{&flags, true}};
    view.setColumns(Columns(2));
    view.setRows(rows);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.sortProxy()->hasRanks(1) && view.sortProxy()->hasRanks(0); }, 30000));
    view.columnClicked(1);
    EXPECT_EQ(Shown(view, 0), StableSorted(rows, false));

    // Loaded anew (a short list) while the ranks of a long one are worked out: those never serve.
    view.setRows(rows);
    const qm::ListRows few{{"a", {"b"}}, {"b", {"a"}}, {"c", {"B"}}};
    view.setRows(few);
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.sortProxy()->hasRanks(1));
    view.columnClicked(1);   // descending now
    EXPECT_EQ(Shown(view, 0), StableSorted(few, true));
}

TEST(ListSort, FlagTableInvertsPerPositionAndGrowsBeyondEight)
{
    qm::SortFlagTable flags;
    EXPECT_FALSE(flags.descending(0));
    EXPECT_FALSE(flags.descending(19));
    flags.invert(19);
    EXPECT_TRUE(flags.descending(19));
    EXPECT_FALSE(flags.descending(18));
    flags.invert(19);
    EXPECT_FALSE(flags.descending(19));
    flags.invert(-1);   // nothing to invert
    EXPECT_FALSE(flags.descending(-1));
}

class ListViewSort : public ::testing::Test
{
protected:
    qm::SortFlagTable flags;   // one frame class
    qm::InventoryListView first{{&flags, true}};
    qm::InventoryListView second{{&flags, true}};

    void SetUp() override
    {
        first.setColumns(Columns(3));
        first.setRows({{"3", {"beta", "10"}}, {"1", {"Alpha", "9"}}, {"2", {"alpha"}}, {"4", {"", "x"}}});
        second.setColumns(Columns(3));
        second.setRows({{"a", {"m", "1"}}, {"b", {"n", "2"}}});
    }
};

TEST_F(ListViewSort, AlternatesDirectionPerClickOnTheSameColumn)
{
    first.columnClicked(1);
    EXPECT_EQ(Shown(first, 1), (QStringList{"", "alpha", "Alpha", "beta"}));
    first.columnClicked(1);
    EXPECT_EQ(Shown(first, 1), (QStringList{"beta", "Alpha", "alpha", ""}));
    first.columnClicked(1);
    EXPECT_EQ(Shown(first, 1), (QStringList{"", "alpha", "Alpha", "beta"}));
}

TEST_F(ListViewSort, MissingSubItemsSortAsEmptyTextAndPositionZeroSortsCaptions)
{
    first.columnClicked(2);
    EXPECT_EQ(Shown(first, 2), (QStringList{"", "10", "9", "x"}));
    EXPECT_EQ(first.shownRow(0).caption, "2");   // the row without a second sub item
    first.columnClicked(0);
    EXPECT_EQ(Shown(first, 0), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(ListViewSort, OneFlagTableServesEveryListOfTheClass)
{
    first.columnClicked(2);          // ascending, flag of position 2 now set
    second.columnClicked(2);         // so the other list's first click sorts descending
    EXPECT_EQ(Shown(second, 2), (QStringList{"2", "1"}));
    second.columnClicked(1);         // position 1 has its own flag: ascending
    EXPECT_EQ(Shown(second, 1), (QStringList{"m", "n"}));

    qm::SortFlagTable otherClass;
    qm::InventoryListView otherList{{&otherClass, false}};
    otherList.setColumns(Columns(3));
    otherList.setRows({{"a", {"m", "1"}}, {"b", {"n", "2"}}});
    otherList.columnClicked(2);      // another class keeps its own table
    EXPECT_EQ(Shown(otherList, 2), (QStringList{"1", "2"}));
}

TEST_F(ListViewSort, EmptyListStillInvertsAndReloadKeepsTheFlags)
{
    second.clearRows();
    second.columnClicked(1);
    EXPECT_TRUE(flags.descending(1));
    // A reload shows the rows as loaded; the next click goes on with the alternation.
    first.columnClicked(2);
    first.setRows({{"3", {"beta", "10"}}, {"1", {"Alpha", "9"}}});
    EXPECT_EQ(Shown(first, 0), (QStringList{"3", "1"}));
    first.columnClicked(1);
    EXPECT_EQ(Shown(first, 1), (QStringList{"beta", "Alpha"}));
}

TEST_F(ListViewSort, ListsWithoutFlagsDoNotSort)
{
    qm::InventoryListView fixed{{nullptr, false}};
    fixed.setColumns(Columns(2));
    fixed.setRows({{"b", {"2"}}, {"a", {"1"}}});
    fixed.columnClicked(0);
    EXPECT_EQ(Shown(fixed, 0), (QStringList{"b", "a"}));
}

TEST_F(ListViewSort, ShadingFollowsTheShownPosition)
{
    qm::AlternateRowColor = QColor(0xCE, 0xF0, 0xD0);
    const auto background = [&](int row) { return first.model()->index(row, 1).data(Qt::BackgroundRole); };
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(background(0).isValid());
        EXPECT_EQ(background(1).value<QColor>(), QColor(0xCE, 0xF0, 0xD0));
        EXPECT_FALSE(background(2).isValid());
        EXPECT_EQ(background(3).value<QColor>(), QColor(0xCE, 0xF0, 0xD0));
        first.columnClicked(1);   // the same positions after sorting
    }
    qm::InventoryListView plain{{&flags, false}};
    plain.setColumns(Columns(2));
    plain.setRows({{"a", {}}, {"b", {}}});
    EXPECT_FALSE(plain.model()->index(1, 0).data(Qt::BackgroundRole).isValid());
}

TEST(ListModel, PassesTheModelTesterThroughLoadsAndSorts)
{
    qm::SortFlagTable flags;
    qm::InventoryListView view{{&flags, true}};
    QAbstractItemModelTester sourceTester(view.listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester proxyTester(view.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    view.setColumns(Columns(4));
    view.setRows({{"1", {"a", "b", "c"}}, {"2", {"d"}}, {"3", {}}});
    view.appendRows({{"4", {"e", "f"}}});
    view.columnClicked(3);
    view.columnClicked(3);
    view.setColumns(Columns(2));
    view.appendRows({{"5", {"g"}}});
    view.clearRows();
    EXPECT_EQ(view.listModel()->rowCount(), 0);
    EXPECT_EQ(view.listModel()->columnCount(), 2);
}

} // namespace

TEST(ListHeader, ACaptionWiderThanItsColumnEndsInAnEllipsisAndItsToolTipHoldsItWhole)
{
    qm::InventoryListView list({nullptr, true, true});
    list.setColumns({{QStringLiteral("Key"), 1, true},
                     {QStringLiteral("IP"), 100, false},
                     {QStringLiteral("Operation System"), 100, false}});
    list.resize(400, 200);
    list.show();
    auto *header = qobject_cast<qm::InventoryHeaderView *>(list.header());
    ASSERT_NE(header, nullptr);
    // A 100-pixel column too narrow for the whole caption in this font.
    ASSERT_GT(header->fontMetrics().horizontalAdvance(QStringLiteral("Operation System")), 90);
    const QString shown = header->shownCaption(2);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(QStringLiteral("Operation System").startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_LE(header->fontMetrics().horizontalAdvance(shown), 100);
    EXPECT_EQ(header->shownCaption(1), QStringLiteral("IP"));
    for (int column : {1, 2})
        EXPECT_EQ(list.model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole),
                  list.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole));
    // Wide enough, the caption stands whole.
    header->resizeSection(2, 300);
    EXPECT_EQ(header->shownCaption(2), QStringLiteral("Operation System"));
}
