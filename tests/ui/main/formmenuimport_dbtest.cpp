// The XML import through the whole program: the main window's "Import from XML" queues the
// chosen file on the real pool, the item stores it into the test database, and the computer
// it registered appears in the tree; a failed import is logged and adds no node.

#include "collect/inventory/inventorysections.h"
#include "ui/main/mainwindowdbtest.h"

#include "collect/inventory/inventoryfixture.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>

using namespace qm;
using namespace qmtest;

namespace {

class ImportWindowTest : public MainWindowDbTest
{
protected:
    void TearDown() override
    {
        SetImportFileChooser({});
        MainWindowDbTest::TearDown();
    }

    // Lets the pool's completions reach the window until `done` holds or a minute passed.
    static bool waitFor(const std::function<bool()> &done)
    {
        QDeadlineTimer deadline(std::chrono::minutes(1));
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            QThread::msleep(10);
        }
        return done();
    }
};

} // namespace

TEST_F(ImportWindowTest, TheChosenFileIsImportedAndItsNewComputerAppears)
{
    createInventoryDatabase();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + QStringLiteral("/QuillMk_newpc.xml");
    QByteArray document = agenttest::AllSectionsDocument(QStringLiteral("n"), 1, QStringLiteral("NEWPC"));
    document.replace("<IP_Address>127.0.0.1</IP_Address>", "<IP_Address>10.0.0.77</IP_Address>");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document);
    }
    QString chosen = path;
    SetImportFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return chosen; });

    createForm(false);
    form->TimerInitTimer();
    const QStringList before = treeCaptions();
    QAction *import = Find<QAction>(*form, "ActionImportFromXML");
    ASSERT_TRUE(import->isEnabled());
    import->trigger();
    ASSERT_EQ(boxes->boxes.size(), 1);
    EXPECT_EQ(boxes->boxes[0].text,
              QStringLiteral("Please be patient... it will take a few second to import file %1.").arg(path));
    EXPECT_EQ(Find<QLabel>(*form, "StatusPanelText")->text(),
              QStringLiteral("Please be patient... importing %1.").arg(path));

    ASSERT_TRUE(waitFor([&] { return treeCaptions().contains(QStringLiteral("10.0.0.77 [Active]")); }))
        << treeCaptions().join('|').toStdString() << logText().toStdString();
    EXPECT_EQ(treeCaptions().size(), before.size() + 1);
    const QString id = db->value(QStringLiteral("select __id from zelvar_db.computer where _ip='10.0.0.77'"));
    EXPECT_EQ(db->value(QStringLiteral("select concat_ws('|',_computer_name,_method,_status,_cpu_number) "
                                       "from zelvar_db.computer where __id=%1").arg(id)),
              QStringLiteral("NEWPC|tcp|1|2"));
    for (const InventorySection &section : InventorySections())
        EXPECT_EQ(db->value(QStringLiteral("select count(*) from zelvar_db.%1 where _computer_id=%2 and _mostupdate=1")
                                .arg(section.table, id)),
                  QStringLiteral("1"))
            << section.table.toStdString();

    // A file that is gone: its text goes to the log, and no node is added.
    chosen = dir.path() + QStringLiteral("/gone.xml");
    const QStringList after = treeCaptions();
    import->trigger();
    ASSERT_TRUE(waitFor([&] { return logText().contains(QStringLiteral("[gone.xml : Loading XML Error: ERR10001]")); }))
        << logText().toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("[ERROR] [gone.xml : Loading XML Error: ERR10001]")));
    EXPECT_EQ(treeCaptions(), after);
}
