// The main window's refresh and "ALL PC" over the seeded inventory with the real views: the
// closing status text only once the rebuilt counts are committed and the three views show them,
// a failed rebuild's own box before the reload, and the boxes of views that fail together one
// after another in the order of the views.

#include "core/messageboxes.h"
#include "core/messages.h"
#include "support/viewseed.h"
#include "ui/main/mainwindowdbtest.h"
#include "ui/common/uitestsupport.h"
#include "ui/views/frameallgeneral.h"
#include "ui/views/frameallhardware.h"
#include "ui/views/frameallsoftware.h"
#include "ui/common/viewloader.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using qmtest::Find;
using qmtest::MainWindowDbTest;

namespace {

// Boxes that behave like modal ones: the event loop runs while a box is open, so that results
// arriving meanwhile are delivered, and whatever the test wants to know of that moment is noted.
class ModalBoxes : public MessageBoxSink
{
public:
    struct Box
    {
        QString text;
        int depth;       // boxes open at once, this one included
        QString note;    // what `noteOf` said when the box opened
    };
    BoxAnswer show(BoxKind, const QString &text) override
    {
        ++m_open;
        shown.append({text, m_open, noteOf ? noteOf() : QString()});
        QTest::qWait(80);
        --m_open;
        return BoxAnswer::Ok;
    }
    QStringList codes() const
    {
        QStringList codes;
        for (const Box &box : shown)
            codes << box.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }

    std::function<QString()> noteOf;
    QList<Box> shown;

private:
    int m_open = 0;
};

class RefreshTest : public MainWindowDbTest
{
protected:
    void SetUp() override
    {
        MainWindowDbTest::SetUp();
        createInventoryDatabase();
        qmtest::SeedViewDatabase(*db);
        // PC-A and PC-C have the same product; PC-D another one.
        db->exec(QStringLiteral("INSERT INTO zelvar_db.ci_installedsoftwares "
                                "(_computer_id,_DisplayName,_DisplayVersion,_Publisher,_mostupdate) VALUES "
                                "(1,\"Office\",\"1.0\",\"Larkspur\",1),(3,\"Office\",\"1.0\",\"Larkspur\",1),"
                                "(4,\"Viewer\",\"2\",\"Thistle\",1),(4,\"Old\",\"1\",\"O\",0)"));
        createForm();
        form->BuildComputerTree();
        general = Find<TFrameAllGeneralInformation>(*form, "FrameAllGeneralInformation");
        software = Find<TFrameAllSoftwareInformation>(*form, "FrameAllSoftwareInformation");
        hardware = Find<TFrameAllHardwareInformation>(*form, "FrameAllHardwareInformation");
        SetMessageBoxSink(&modal);
    }
    void TearDown() override
    {
        SetMessageBoxSink(boxes.get());
        SetViewDbSettingsSource({});
        MainWindowDbTest::TearDown();
    }

    QString status() const { return Find<QLabel>(*form, "StatusPanelText")->text(); }
    bool viewsBusy() const { return general->isLoading() || software->isBusy() || hardware->isLoading(); }
    // The used count the product list shows for a product.
    QString usedShown(const QString &name) const
    {
        const InventoryListView *list = software->productList();
        for (int row = 0; row < list->rowCountShown(); ++row) {
            if (list->shownRow(row).text(1) == name)
                return list->shownRow(row).text(5);
        }
        return QStringLiteral("<none>");
    }

    ModalBoxes modal;
    TFrameAllGeneralInformation *general = nullptr;
    TFrameAllSoftwareInformation *software = nullptr;
    TFrameAllHardwareInformation *hardware = nullptr;
};

const QString kPreparing = QString::fromUtf8(MsgPreparingInformation);
const QString kPrepared = QString::fromUtf8(MsgPreparedInformation);

} // namespace

TEST_F(RefreshTest, FinishedIsSaidOnceTheRebuildIsCommittedAndTheViewsShowIt)
{
    auto *progress = Find<QProgressBar>(*form, "ProgressBar");
    form->Selection = QStringLiteral("10.0.0.1");
    form->ActionRefreshExecute();

    // Queued, not done: the rebuild runs on its worker while the window waits with the hourglass.
    EXPECT_EQ(status(), kPreparing);
    EXPECT_TRUE(software->isRefreshing());
    EXPECT_FALSE(progress->isHidden());
    EXPECT_EQ(progress->value(), 40);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(form->Selection, QStringLiteral("ALL PC"));

    // As soon as the status says "finished", the counts are in the database and in the views.
    const bool finished = QTest::qWaitFor(
        [&] {
            if (status() != kPrepared)
                return false;
            EXPECT_FALSE(viewsBusy());
            EXPECT_EQ(db->value(QStringLiteral("SELECT _no_of_used_license FROM zelvar_db.software_inventory "
                                               "WHERE _DisplayName=\"Office\"")),
                      QStringLiteral("2"));
            EXPECT_EQ(usedShown(QStringLiteral("Office")), QStringLiteral("2"));
            EXPECT_EQ(usedShown(QStringLiteral("Viewer")), QStringLiteral("1"));
            EXPECT_EQ(general->list()->rowCountShown(), 4);
            EXPECT_EQ(hardware->list()->rowCountShown(), 6);   // a row per distinct processor, system and BIOS
            EXPECT_EQ(progress->value(), 100);
            return true;
        },
        30000);
    ASSERT_TRUE(finished);
    EXPECT_TRUE(progress->isHidden());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(modal.shown.isEmpty());
}

TEST_F(RefreshTest, AFailedRebuildShowsItsBoxThenAllPCIsReloadedAndTheStatusFollows)
{
    db->exec(QStringLiteral("RENAME TABLE zelvar_db.computer_software_mapping TO zelvar_db.mapping_away"));
    QSignalSpy generalLoads(general, &TFrameAllGeneralInformation::loaded);
    modal.noteOf = [&] { return status() + QStringLiteral(" / loads ") + QString::number(generalLoads.count()); };

    form->ActionRefreshExecute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status() == kPrepared; }, 30000));
    db->exec(QStringLiteral("RENAME TABLE zelvar_db.mapping_away TO zelvar_db.computer_software_mapping"));

    const QString expected = QStringLiteral("ERR90080 : Table 'zelvar_db.computer_software_mapping' doesn't exist");
    ASSERT_EQ(modal.shown.size(), 1);
    EXPECT_EQ(modal.shown[0].text, expected);
    EXPECT_EQ(modal.shown[0].note, kPreparing + QStringLiteral(" / loads 0"));   // before the reload
    EXPECT_EQ(generalLoads.count(), 1);
    EXPECT_EQ(general->list()->rowCountShown(), 4);
    EXPECT_FALSE(viewsBusy());
    EXPECT_TRUE(logText().contains(QStringLiteral("[ERROR] ") + expected + QLatin1Char('\n')));
    EXPECT_TRUE(Find<QProgressBar>(*form, "ProgressBar")->isHidden());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RefreshTest, ViewsFailingTogetherShowTheirBoxesOneAfterAnotherInTheOrderOfTheViews)
{
    // One failure for all: the views' connections find no server.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(closed.serverPort());
    closed.close();
    SetViewDbSettingsSource([port] {
        DbSettings settings = qmtest::TestDbSettings(QStringLiteral("zelvar_db"));
        settings.port = port;
        return settings;
    });

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        modal.shown.clear();
        int boxesBeforeLoaded = -1;
        form->ShowSelection(QStringLiteral("ALL PC"), [&] { boxesBeforeLoaded = int(modal.shown.size()); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxesBeforeLoaded >= 0; }, 30000));
        EXPECT_EQ(modal.codes(), (QStringList{"ERR90076", "ERR90081", "ERR90077", "ERR90078"}));
        for (const ModalBoxes::Box &box : modal.shown)
            EXPECT_EQ(box.depth, 1) << box.text.toStdString();
        EXPECT_EQ(boxesBeforeLoaded, 4);
    }
    // Each failure of each round is in the log (written when it was reported, in the order the
    // loads ended).
    const QString log = logText();
    for (const char *code : {"ERR90076 : ", "ERR90081 : ", "ERR90077 : ", "ERR90078 : "})
        EXPECT_EQ(log.count(QString::fromLatin1(code)), 3) << code;
}
