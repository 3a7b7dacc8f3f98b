// The main window's database failures: each operation that reads the database through the main
// connection reports a failing statement with its own code and the failure's text, in an error
// box and an ERROR line (one group's computers: the line alone).

#include "core/messageboxes.h"
#include "core/messages.h"
#include "ui/main/mainwindowdbtest.h"
#include "ui/common/uitestsupport.h"
#include "ui/views/placeholderview.h"

#include <QAction>
#include <functional>
#include <gtest/gtest.h>

using namespace qm;
using qmtest::MainWindowDbTest;

TEST_F(MainWindowDbTest, DatabaseFailuresAreReportedWithTheirCodes)
{
    createInventoryDatabase();
    const int group = addGroup(QStringLiteral("Accounts"), 1);
    addComputer(QStringLiteral("10.0.0.5"), group);
    addComputer(QStringLiteral("10.0.0.6"));
    createForm();
    form->SetInventoryView(InventoryViewSlot::AllSoftware, new TFailingSoftwareView);
    form->BuildComputerTree();

    const QString tableGone = QStringLiteral("Table 'zelvar_db.%1' doesn't exist");
    const QString away = QStringLiteral("RENAME TABLE zelvar_db.%1 TO zelvar_db.%1_away");
    const QString back = QStringLiteral("RENAME TABLE zelvar_db.%1_away TO zelvar_db.%1");
    struct Case
    {
        const char *code;
        QString breakSql;                    // makes the operation's statement fail
        QString restoreSql;
        std::function<void()> operation;
        QString reason;                      // the failure's own text after the code
        const char *loggedOnly;              // a code logged without a box, or nullptr
    };
    const Case cases[] = {
        {"ERR90001", away.arg("scheduling"), back.arg("scheduling"),
         [&] { form->SchedulerEnabled = true; form->TimerTimer(); }, tableGone.arg("scheduling"), nullptr},
        {"ERR90002", away.arg("computer"), back.arg("computer"), [&] { form->TimerServiceTimer(); },
         tableGone.arg("computer"), nullptr},
        {"ERR90003", away.arg("computer"), back.arg("computer"), [&] { form->BuildComputerTree(); },
         tableGone.arg("computer"), "ERR90003-1"},
        // The software refresh after the last scan of a pass fails.
        {"ERR00403", QStringLiteral("DO 0"), QStringLiteral("DO 0"),
         [&] { form->WorkItemDone(qmtest::ScanOutcome(WorkItemKind::WmiScan, 0, QStringLiteral("10.0.0.5"), true)); },
         QString(), nullptr},
        // The computer is found by its address, and then its row cannot be read.
        {"ERR90002-1", QStringLiteral("ALTER TABLE zelvar_db.computer CHANGE _method _method_away VARCHAR(10)"),
         QStringLiteral("ALTER TABLE zelvar_db.computer CHANGE _method_away _method VARCHAR(10) NOT NULL DEFAULT 'tcp'"),
         [&] { select(QStringLiteral("10.0.0.6 [Active]")); form->RetrievePCInfoClick(); },
         QStringLiteral("Field '_method' not found"), nullptr},
        // The software refresh after a removal fails.
        {"ERR90014", QStringLiteral("DO 0"), QStringLiteral("DO 0"),
         [&] { select(QStringLiteral("10.0.0.6 [Active]")); form->RemovePCClick(); },
         QStringLiteral("Server has gone away"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        form->BuildComputerTree();
        boxes->boxes.clear();
        db->exec(c.breakSql);
        const qsizetype logBefore = logText().size();
        c.operation();
        db->exec(c.restoreSql);

        // ERR00403 stands alone, without the failure's text.
        const QString expected = c.reason.isEmpty() ? QString::fromUtf8(ERR00403)
                                                    : QString::fromLatin1(c.code) + QStringLiteral(" : ") + c.reason;
        QList<qmtest::RecordingBoxes::Box> errors;
        for (const auto &box : boxes->boxes)
            if (box.kind == BoxKind::Error)
                errors.append(box);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].text, expected);
        const QString log = logText().mid(logBefore);
        EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] ") + expected + QLatin1Char('\n'))) << log.toStdString();
        if (c.loggedOnly) {
            EXPECT_TRUE(log.contains(QStringLiteral("[ERROR] %1 : ").arg(QString::fromLatin1(c.loggedOnly)) + c.reason
                                     + QLatin1Char('\n')))
                << log.toStdString();
        }
    }
    // Only the removal whose refresh failed removed its computer.
    EXPECT_EQ(db->value(QStringLiteral("SELECT COUNT(*) FROM zelvar_db.computer")), QStringLiteral("1"));
}
