// The one-computer general view over the seeded inventory: its label and value rows for a
// scanned computer, one never scanned and an unknown address, the Show flags, the export of
// heading rows, and the failure box.

#include "core/categories.h"
#include "ui/views/framegeneral.h"
#include "ui/common/viewloader.h"
#include "viewdbtest.h"
#include "viewtestsupport.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>

namespace {

using namespace qm;

class FrameGeneralTest : public qmtest::SeededViewTest
{
protected:
    FrameGeneralTest() : SeededViewTest(false) {}
    // The rows as "caption|value" after loading an address.
    QStringList load(const QString &address)
    {
        QSignalSpy spy(&frame, &TFrameGeneralInformation::loaded);
        frame.LoadComputer(address);
        EXPECT_TRUE(spy.wait(30000));
        QStringList texts;
        for (int row = 0; row < frame.list()->rowCountShown(); ++row)
            texts << frame.list()->shownRow(row).caption + QLatin1Char('|') + frame.list()->shownRow(row).text(1);
        return texts;
    }

    TFrameGeneralInformation frame;

};

const QStringList kFixedUnknown{"Computer|", "|", "IP|", "|", "Operation System|", "| ", "Serial Number|", "|",
                                "Register User|", "|"};

TEST_F(FrameGeneralTest, RowsOfAScannedComputerOneNeverScannedAndAnUnknownAddress)
{
    for (int category : {5, 6, 8, 9, 10, 18, 22})   // BIOS, CPU, Memory, Harddisk, Logical Disk, Network, Printer
        InventoryCategories[std::size_t(category)].Show = true;
    EXPECT_EQ(load(QStringLiteral("10.0.0.1")),
              (QStringList{"Computer|", "|PC-A", "IP|", "|10.0.0.1", "Operation System|",
                           "|Windows XP Professional 5.1.2600", "Serial Number|", "|SN-A", "Register User|", "|alice",
                           "BIOS|", "|Award BIOS  v1.2 ", "CPU|", "|Aldane Quadra X4", "|", "|Aldane Duo", "Memory|",
                           "|5.00G", "Harddisk|", "|74.5G", "Logical Disk|", "|C:10.0G", "|D:0", "Network Adapter|",
                           "|", "Printer|"}));
    QStringList unknown = kFixedUnknown;
    unknown << "BIOS|" << "| " << "CPU|" << "Memory|" << "|0M" << "Harddisk|" << "|0" << "Logical Disk|"
            << "Network Adapter|" << "Printer|";
    EXPECT_EQ(load(QStringLiteral("10.0.0.99")), unknown);
    unknown[1] = QStringLiteral("|PC-B");
    unknown[3] = QStringLiteral("|10.0.0.2");
    EXPECT_EQ(load(QStringLiteral("10.0.0.2")), unknown);
    // Headings are drawn bold and underlined, values plainly.
    const QFont heading = frame.list()->model()->index(0, 0).data(Qt::FontRole).value<QFont>();
    EXPECT_TRUE(heading.bold() && heading.underline());
}

TEST_F(FrameGeneralTest, WithoutShownCategoriesOnlyTheFixedBlocksAndHeadingsExportAsNumbersOnly)
{
    EXPECT_EQ(load(QStringLiteral("10.0.0.99")), kFixedUnknown);
    EXPECT_EQ(frame.list()->popupMenu()->findChild<QAction *>(QStringLiteral("ExportAllToExcel")), nullptr);
    load(QStringLiteral("10.0.0.3"));
    qmtest::ExportChooser chooser;
    chooser.answer = folder->sub(QStringLiteral("report/pc"));
    frame.list()->popupMenu()->findChild<QAction *>(QStringLiteral("ExportAllToCSV"))->trigger();
    EXPECT_EQ(qmtest::ReadTextFile(folder->sub(QStringLiteral("report/pc.csv"))),
              QStringLiteral("\"1\",\r\n\"2\",PC-C\r\n\"3\",\r\n\"4\",10.0.0.3\r\n\"5\",\r\n\"6\",\"Windows 7 6.1\"\r\n"
                             "\"7\",\r\n\"8\",SN-C\r\n\"9\",\r\n\"10\",carol\r\n"));
}

TEST_F(FrameGeneralTest, FailureKeepsTheRowsReadAndReports)
{
    InventoryCategories[6].Show = true;
    load(QStringLiteral("10.0.0.1"));
    db->exec(QStringLiteral("DROP TABLE zelvar_db.ci_processor"));
    const QStringList rows = load(QStringLiteral("10.0.0.3"));
    EXPECT_EQ(rows.size(), 10);   // the fixed blocks, then the failing CPU statement
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_TRUE(boxes->boxes[0].text.startsWith(QStringLiteral("ERR90015 : ")));
    EXPECT_TRUE(systemLogText().contains(QStringLiteral("[ERROR] ERR90015 : ")));

    // No computer table: the list keeps the previous computer.
    db->exec(QStringLiteral("DROP TABLE zelvar_db.computer"));
    EXPECT_EQ(load(QStringLiteral("10.0.0.1")), rows);
    EXPECT_EQ(boxes->boxes.size(), 2);
}

} // namespace
