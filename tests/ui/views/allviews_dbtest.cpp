// The two all-computer views as widgets over the seeded database: loading on the worker, the
// rows and columns they show, the hardware filters' lists and selections, exports from the
// pop-up menu, and the failure boxes.

#include "core/categories.h"
#include "ui/views/frameallgeneral.h"
#include "ui/views/frameallhardware.h"
#include "ui/common/viewloader.h"
#include "viewdbtest.h"
#include "viewtestsupport.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace qm;

class AllViewsTest : public qmtest::SeededViewTest
{
protected:
    AllViewsTest() : SeededViewTest(true) {}
    // Reads the captions from the list model's column definitions, so it works before any row has
    // loaded.
    static QStringList captions(const InventoryListView &list)
    {
        QStringList texts;
        for (const ListColumn &column : list.listModel()->columns())
            texts << column.caption;
        return texts;
    }
    // Collects one column's text over the shown rows in their current sorted order. Position 0 is
    // the key column.
    static QStringList column(const InventoryListView &list, int position)
    {
        QStringList texts;
        for (int row = 0; row < list.rowCountShown(); ++row)
            texts << list.shownRow(row).text(position);
        return texts;
    }

};

TEST_F(AllViewsTest, GeneralViewLoadsOnTheWorkerAndShowsTheTreesComputers)
{
    TFrameAllGeneralInformation frame;
    // The frame takes its tree entries from this callback, so the rows follow the seeded tree's
    // entries.
    frame.setTreeSource([] { return qmtest::SeedTreeTexts(); });
    InventoryCategories[16].Show = false;   // Display Card
    frame.LoadAllGeneral();
    // The columns are there at once; the rows come from the worker.
    const QStringList shownCaptions = captions(*frame.list());
    // Nineteen captions once Display Card is hidden. The first seven are the fixed ones checked
    // next.
    EXPECT_EQ(shownCaptions.size(), 19);
    EXPECT_EQ(shownCaptions.mid(0, 7), (QStringList{"Key", "Computer", "IP", "Operation System", "Serial Number",
                                                     "Register User", "BIOS"}));
    EXPECT_FALSE(shownCaptions.contains("Display Card"));
    qmtest::WaitLoaded(frame);
    // The keys come in the seeded tree's order, not sorted by key. Key 1 appears twice because
    // that is what the seeded tree yields.
    EXPECT_EQ(column(*frame.list(), 0), (QStringList{"3", "1", "2", "1", "4"}));
    // There are eighteen sub-items for nineteen columns because the first column's text is the row
    // caption, not a sub-item.
    EXPECT_EQ(frame.list()->shownRow(1).subItems.size(), 18);
    // The key column stays one pixel wide, so it is there for sorting and export but barely
    // visible.
    EXPECT_EQ(frame.list()->header()->sectionSize(0), 1);
    EXPECT_EQ(frame.list()->header()->sectionSize(1), 100);
    EXPECT_TRUE(boxes->boxes.isEmpty());

    // Sorted by "Computer", then exported in that order.
    frame.list()->columnClicked(1);
    // Clicking the Computer header sorts the rows. "Comma, Inc" comes before the "PC-" names by
    // its first letter, and the two PC-A rows sit side by side.
    EXPECT_EQ(column(*frame.list(), 1), (QStringList{"Comma, Inc \"PC\"", "PC-A", "PC-A", "PC-B", "PC-C"}));
    qmtest::ExportChooser chooser;
    chooser.answer = folder->sub(QStringLiteral("report/all"));
    frame.list()->popupMenu()->findChild<QAction *>(QStringLiteral("ExportAllToText"))->trigger();
    // Each of the five rows ends in CRLF, so splitting also yields a sixth, empty piece. That is
    // why six pieces are expected.
    const QStringList lines = qmtest::ReadTextFile(folder->sub(QStringLiteral("report/all.txt"))).split("\r\n");
    ASSERT_EQ(lines.size(), 6);
    // The first field numbers the exported lines from 1 rather than giving the key (the keys were
    // 3, 1, 2, 1, 4). Fields are tab-separated, and quotes are written as they are.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1\tComma, Inc \"PC\"\t10.0.0.4\t")));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("5\tPC-C\t10.0.0.3\tWindows 7 6.1\t")));

    QSignalSpy activated(&frame, &TFrameAllGeneralInformation::computerActivated);
    // The last sorted row is PC-C. Double-clicking its operating system cell still emits its IP,
    // so the signal takes the address from the row, not from the clicked column.
    emit frame.list()->doubleClicked(frame.list()->model()->index(4, 3));
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toString(), QStringLiteral("10.0.0.3"));
}

TEST_F(AllViewsTest, GeneralViewFailureKeepsTheColumnsAndReports)
{
    // Dropping a table the general query reads makes the worker's load fail.
    db->exec(QStringLiteral("DROP TABLE zelvar_db.ci_videocontroller"));
    TFrameAllGeneralInformation frame;
    frame.setTreeSource([] { return qmtest::SeedTreeTexts(); });
    frame.LoadAllGeneral();
    qmtest::WaitLoaded(frame);
    // The columns were set up before the worker ran, so they survive the failure. Only the rows
    // stay empty.
    EXPECT_EQ(captions(*frame.list()).size(), 20);
    EXPECT_EQ(frame.list()->rowCountShown(), 0);
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_TRUE(boxes->boxes[0].text.startsWith(QStringLiteral("ERR90076 : "))) << boxes->boxes[0].text.toStdString();
    EXPECT_TRUE(boxes->boxes[0].text.contains(QStringLiteral("ci_videocontroller")));
    // The same text also goes to the system log behind an [ERROR] tag.
    EXPECT_TRUE(systemLogText().contains(QStringLiteral("[ERROR] ") + boxes->boxes[0].text));
}

TEST_F(AllViewsTest, HardwareViewFillsTheListsAndKeepsTheFixedFiltersOnReload)
{
    TFrameAllHardwareInformation frame;
    // The range combos are filled when the frame is built, before any load. Only the CPU list
    // comes from the database later.
    auto *cpu = frame.findChild<QComboBox *>(QStringLiteral("TntComboBoxCPU"));
    auto *memory = frame.findChild<QComboBox *>(QStringLiteral("TntComboBoxPhysicalMemory"));
    auto *space = frame.findChild<QComboBox *>(QStringLiteral("TntComboBoxHDSpace"));
    ASSERT_TRUE(cpu && memory && space);
    EXPECT_EQ(memory->count(), 10);
    EXPECT_EQ(space->count(), 22);
    EXPECT_EQ(frame.findChild<QComboBox *>(QStringLiteral("TntComboBoxNoOfHD"))->count(), 6);

    frame.LoadAll();
    qmtest::WaitLoaded(frame);
    // Five CPU entries: the "Please Select..." prompt plus four processor names from the load.
    EXPECT_EQ(cpu->count(), 5);
    EXPECT_EQ(cpu->itemText(0), QStringLiteral("Please Select..."));
    EXPECT_EQ(frame.list()->rowCountShown(), 6);
    EXPECT_EQ(captions(*frame.list()).size(), 12);

    // A chosen name with quotes filters by containment.
    cpu->setCurrentIndex(cpu->findText(QStringLiteral("Borel \"Q\" 8-Core")));
    // Search starts a new load with the chosen name. Only PC-C's processor contains it.
    frame.findChild<QPushButton *>(QStringLiteral("TntButtonSearch"))->click();
    qmtest::WaitLoaded(frame);
    EXPECT_EQ(column(*frame.list(), 1), QStringList{"PC-C"});

    // Showing "ALL PC" again clears the chosen name but keeps the fixed range.
    memory->setCurrentIndex(1);   // "<= 512"
    frame.LoadAll();
    // LoadAll resets the CPU choice at once, before the worker answers. The memory index is still
    // there after the reload.
    EXPECT_EQ(cpu->currentIndex(), 0);
    qmtest::WaitLoaded(frame);
    EXPECT_EQ(memory->currentIndex(), 1);
    QStringList names = column(*frame.list(), 1);
    names.sort();
    // The names are sorted first so the check does not depend on row order. These two are the
    // computers that pass the chosen memory range.
    EXPECT_EQ(names, (QStringList{"Comma, Inc \"PC\"", "PC-B"}));

    frame.findChild<QPushButton *>(QStringLiteral("TntButtonReset"))->click();
    EXPECT_EQ(memory->currentIndex(), 0);
    EXPECT_FALSE(frame.isLoading());   // reset loads nothing
    // The two filtered rows stay until the next load.
    EXPECT_EQ(frame.list()->rowCountShown(), 2);
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(AllViewsTest, HardwareViewReportsTheFillAndTheLoadSeparately)
{
    // Without the BIOS table both the combo fill and the list load fail. Each is reported under
    // its own code, the fill first.
    db->exec(QStringLiteral("DROP TABLE zelvar_db.ci_bios"));
    TFrameAllHardwareInformation frame;
    frame.LoadAll();
    qmtest::WaitLoaded(frame);
    const QStringList texts = boxes->texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("ERR90077 : ")));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("ERR90078 : ")));
    // The processor names were read before the failing BIOS statement.
    EXPECT_EQ(frame.findChild<QComboBox *>(QStringLiteral("TntComboBoxCPU"))->count(), 5);

    // No server at all: both reported as well.
    boxes->boxes.clear();
    // The source is asked again at the next load, so this LoadAll tries port 1.
    SetViewDbSettingsSource([] {
        DbSettings settings = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
        settings.port = QStringLiteral("1");
        return settings;
    });
    frame.LoadAll();
    qmtest::WaitLoaded(frame);
    EXPECT_EQ(boxes->boxes.size(), 2);
    EXPECT_TRUE(boxes->texts().value(0).startsWith(QStringLiteral("ERR90077 : ")));
    EXPECT_TRUE(boxes->texts().value(1).startsWith(QStringLiteral("ERR90078 : ")));
}

TEST_F(AllViewsTest, OnlyTheNewestLoadIsShownAndADestroyedViewGetsNothing)
{
    auto frame = std::make_unique<TFrameAllGeneralInformation>();
    // The tree is captured by reference, so a change made after the first call is seen by the
    // second.
    QStringList tree{QStringLiteral("ALL PC"), QStringLiteral("10.0.0.1")};
    frame->setTreeSource([&] { return tree; });
    QSignalSpy spy(frame.get(), &TFrameAllGeneralInformation::loaded);
    frame->LoadAllGeneral();
    // The second load sees two entries. Two shown rows therefore prove that its result, not the
    // first load's one-entry result, is displayed.
    tree << QStringLiteral("10.0.0.2");
    frame->LoadAllGeneral();
    ASSERT_TRUE(spy.wait(30000));
    QTest::qWait(300);   // the first load's result, if late, is dropped
    // Only one signal arrives: the load that was superseded emits nothing.
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(frame->list()->rowCountShown(), 2);

    frame->LoadAllGeneral();
    // The frame is destroyed while its third load is still running.
    frame.reset();
    QTest::qWait(1000);   // the worker's result arrives for nobody
}

} // namespace
