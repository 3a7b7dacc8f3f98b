/*
 * Shows the weekly schedule as a grid of check boxes, one row per hour and one column per weekday,
 * in a group box that scrolls on low screens, with Clear All, Apply and Cancel below. The check
 * boxes are the only state. Grid() copies them into a ScheduleGrid, the schedule functions
 * (SetScheduleCell, SetScheduleHourRow, ClearScheduleGrid, LoadScheduleRow) change that copy, and
 * ShowGrid writes it back. While ShowGrid writes, m_showingGrid makes CellClick return. FormShow
 * reloads the grid from the table, and Apply checks it with ScheduleIsValid before writing it.
 */
#include "ui/dialogs/formscheduling.h"

#include "core/messageboxes.h"
#include "core/messages.h"
#include "core/store/schedulestore.h"
#include "ui/common/desktopseams.h"
#include "ui/common/formmenusupport.h"
#include "ui/common/windowhelpers.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr char kCaption[] = "Scheduling";
constexpr char ERR90155[] = "ERR90155";   // loading the schedule
constexpr char ERR90021[] = "ERR90021";   // storing the schedule
// The weekdays are ordered Monday first and indexed by weekday 0..6. The names serve both as
// header captions and inside cell object names, so renaming one changes the name tests look for.
constexpr const char *kWeekdayNames[ScheduleDayCount] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// Returns a sunken line for the grid's separators; the caller sets its row and column span when
// adding it.
QFrame *Rule(QFrame::Shape shape, QWidget *parent, const QString &objectName)
{
    auto *rule = new QFrame(parent);
    rule->setObjectName(objectName);
    rule->setFrameShape(shape);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

// Both %1 take the same zero-padded hour. For example, hour 7 gives "07:00 - 07:59".
QString HourCaption(int hour)
{
    return QStringLiteral("%1:00 - %1:59").arg(hour, 2, 10, QLatin1Char('0'));
}

} // namespace

TFormScheduling::TFormScheduling(QWidget *parent)
    : TModelessDialog("FormScheduling", kCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    TntGroupBoxFacility = new QGroupBox(this);
    TntGroupBoxFacility->setObjectName(QStringLiteral("TntGroupBoxFacility"));
    auto *grid = new QGridLayout(TntGroupBoxFacility);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(1);

    // Columns: the hour check boxes, a rule, then the seven weekdays. Rows: the header, a rule,
    // then each hour followed by a rule.
    QFont bold = font();
    bold.setBold(true);
    // Eight labels: i = 0 is "Time" in grid column 0, and weekday label i goes to column i + 1
    // because column 1 holds the vertical rule. For example, i = 1 puts "Mon" in column 2.
    for (int i = 0; i < 8; ++i) {
        auto *label = new QLabel(i == 0 ? QStringLiteral("Time") : QString::fromLatin1(kWeekdayNames[i - 1]),
                                 TntGroupBoxFacility);
        label->setObjectName(QStringLiteral("TntLabel%1").arg(i + 1));
        label->setTextFormat(Qt::PlainText);
        label->setFont(bold);
        label->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        label->setMinimumWidth(i == 0 ? 0 : 44);
        grid->addWidget(label, 0, i == 0 ? 0 : i + 1);
        HeaderLabels[i] = label;
    }
    // Hour h sits in row 2 + 2h, so the last hour (23) is in row 48. The vertical rule spans rows
    // 0..lastRow, which is lastRow + 1 rows.
    const int lastRow = 2 + 2 * ScheduleHourCount - 2;
    grid->addWidget(Rule(QFrame::HLine, TntGroupBoxFacility, QStringLiteral("RuleBelowHeader")), 1, 0, 1,
                    ScheduleDayCount + 2);
    grid->addWidget(Rule(QFrame::VLine, TntGroupBoxFacility, QStringLiteral("RuleAfterHours")), 0, 1, lastRow + 1, 1);
    for (int hour = 0; hour < ScheduleHourCount; ++hour) {
        // Hour rows are even (hour 0 is row 2, hour 1 is row 4); the odd rows between them hold
        // the horizontal rules.
        const int row = 2 + 2 * hour;
        auto *hourBox = new QCheckBox(HourCaption(hour), TntGroupBoxFacility);
        hourBox->setObjectName(QStringLiteral("TntCheckBox%1").arg(hour + 1));
        grid->addWidget(hourBox, row, 0);
        HourCheckBoxes[hour] = hourBox;
        // toggled also fires on programmatic setChecked, so FormShow's unchecking of an hour box
        // runs HourRowClick(hour, false) as well.
        connect(hourBox, &QCheckBox::toggled, this, [this, hour](bool checked) { HourRowClick(hour, checked); });
        for (int weekday = 0; weekday < ScheduleDayCount; ++weekday) {
            auto *cell = new QCheckBox(TntGroupBoxFacility);
            // The chained arg calls fill %1 with the weekday name and %2 with the hour. For
            // example, weekday 2 at hour 5 gives "TntCheckBoxWed5".
            cell->setObjectName(QStringLiteral("TntCheckBox%1%2").arg(QLatin1String(kWeekdayNames[weekday])).arg(hour));
            cell->setAccessibleName(QStringLiteral("%1 %2").arg(QLatin1String(kWeekdayNames[weekday]), HourCaption(hour)));
            grid->addWidget(cell, row, weekday + 2, Qt::AlignCenter);
            Cells[hour][weekday] = cell;
            // CellClick takes the weekday first, while Cells is indexed [hour][weekday].
            connect(cell, &QCheckBox::toggled, this,
                    [this, weekday, hour](bool checked) { CellClick(weekday, hour, checked); });
        }
        // Only the gaps between hours get a rule; nothing follows the last hour.
        if (hour + 1 < ScheduleHourCount)
            grid->addWidget(Rule(QFrame::HLine, TntGroupBoxFacility, QStringLiteral("RuleBelowHour%1").arg(hour)),
                            row + 1, 0, 1, ScheduleDayCount + 2);
    }
    // Column 1 holds only the vertical rule; the minimum width keeps a gap between the hour
    // captions and the cells.
    grid->setColumnMinimumWidth(1, 12);
    // The hours scroll where the screen is too low for all 24 of them (800 by 600).
    auto *hours = new QScrollArea(this);
    hours->setObjectName(QStringLiteral("ScrollBoxFacility"));
    hours->setFrameShape(QFrame::NoFrame);
    // There is no horizontal scroll bar; FitHoursToScreen widens the area by the vertical bar's
    // width instead.
    hours->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hours->setWidget(TntGroupBoxFacility);
    layout->addWidget(hours);

    TntButtonClearAll = NewButton("TntButtonClearAll", "Clear All", "Click to unselect all options");
    TntButtonOK = NewButton("TntButtonOK", "Apply", "Click to save the alarming options");
    TntButtonCancel = NewButton("TntButtonCancel", "Cancel", "Click to cancel changes and close the window");
    AddButtonPanelAndStatusBar(layout, {TntButtonClearAll, TntButtonOK, TntButtonCancel});

    connect(TntButtonClearAll, &QPushButton::clicked, this, &TFormScheduling::TntButtonClearAllClick);
    connect(TntButtonOK, &QPushButton::clicked, this, &TFormScheduling::TntButtonOKClick);
    connect(TntButtonCancel, &QPushButton::clicked, this, &TFormScheduling::TntButtonCancelClick);

    // The buttons first, then the cells, the hour check boxes last.
    QWidget *previous = TntButtonClearAll;
    auto chain = [&previous](QWidget *next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    chain(TntButtonOK);
    chain(TntButtonCancel);
    // The cells are chained hour by hour, Monday to Sunday within each hour.
    for (const auto &row : Cells)
        for (QCheckBox *cell : row)
            chain(cell);
    for (QCheckBox *hourBox : HourCheckBoxes)
        chain(hourBox);

    // Entering any check box of the grid or Clear All enables Apply.
    EnableApplyOnFocus(TntButtonClearAll);
    for (const auto &row : Cells)
        for (QCheckBox *cell : row)
            EnableApplyOnFocus(cell);
    for (QCheckBox *hourBox : HourCheckBoxes)
        EnableApplyOnFocus(hourBox);

    TntButtonOK->setEnabled(false);
    // This runs before adjustSize so that the dialog's size takes in the scroll area's fixed size.
    FitHoursToScreen(hours);
    adjustSize();
    CentreOnScreen(this);
}

// First fixes the area at the group's full size. If the whole layout is then taller than the
// screen allows, the area loses the excess in height, but never more than down to a quarter of the
// group. It also gains the scroll bar's width so the bar does not cover the Sunday column. For
// example, with a 900-pixel group, a 1000-pixel layout and 700 pixels of room, the excess is 300
// and the area becomes 600 high.
void TFormScheduling::FitHoursToScreen(QScrollArea *hours)
{
    const QSize whole = TntGroupBoxFacility->sizeHint();
    hours->setFixedSize(whole);
    const int excess = layout()->sizeHint().height() - ScreenRoomForWindow().height();
    if (excess > 0) {
        const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, hours);
        hours->setFixedSize(whole.width() + scrollBar, qMax(whole.height() / 4, whole.height() - excess));
    }
}

void TFormScheduling::FormShow()
{
    // Apply stays disabled until a control is entered again.
    TntButtonOK->setEnabled(false);
    // An hour check box that was checked clears its hour row as it is unchecked.
    for (QCheckBox *hourBox : HourCheckBoxes)
        hourBox->setChecked(false);
    // Unchecking the hour boxes comes before reading Grid(), so the rows they clear are not
    // cleared again over the loaded values. If reading fails, ERR90155 is reported, the cells keep
    // their current states, and the status is still set.
    try {
        ScheduleGrid grid = Grid();
        for (const ScheduleRow &row : ReadScheduleRows(MainDbConnection()))
            LoadScheduleRow(grid, row.hour, row.days);
        ShowGrid(grid);
    } catch (const std::exception &e) {
        ReportFailure(ERR90155, e);
    }
    setStatus(QString::fromUtf8(MsgScheduleCanUpdate));
}

void TFormScheduling::CellClick(int weekday, int hour, bool checked)
{
    // This is true only while ShowGrid writes the cells, so a written cell does not start another
    // round.
    if (m_showingGrid)
        return;
    // The grid is rebuilt from every cell, so any other cells that SetScheduleCell changes are
    // written back too.
    ScheduleGrid grid = Grid();
    SetScheduleCell(grid, weekday, hour, checked);
    ShowGrid(grid);
}

void TFormScheduling::HourRowClick(int hour, bool checked)
{
    // There is no m_showingGrid check here, because ShowGrid sets only cells, never the hour
    // boxes.
    ScheduleGrid grid = Grid();
    SetScheduleHourRow(grid, hour, checked);
    ShowGrid(grid);
}

ScheduleGrid TFormScheduling::Grid() const
{
    ScheduleGrid grid;
    for (int hour = 0; hour < ScheduleHourCount; ++hour)
        for (int weekday = 0; weekday < ScheduleDayCount; ++weekday)
            grid.cells[hour][weekday] = Cells[hour][weekday]->isChecked();
    return grid;
}

void TFormScheduling::ShowGrid(const ScheduleGrid &grid)
{
    m_showingGrid = true;
    for (int hour = 0; hour < ScheduleHourCount; ++hour)
        for (int weekday = 0; weekday < ScheduleDayCount; ++weekday)
            Cells[hour][weekday]->setChecked(grid.cell(weekday, hour));
    m_showingGrid = false;
}

void TFormScheduling::TntButtonClearAllClick()
{
    // The states of the hour check boxes go to ClearScheduleGrid with the grid.
    ScheduleHourChecks hourChecks{};
    for (int hour = 0; hour < ScheduleHourCount; ++hour)
        hourChecks[hour] = HourCheckBoxes[hour]->isChecked();
    ScheduleGrid grid = Grid();
    ClearScheduleGrid(grid, hourChecks);
    ShowGrid(grid);
}

void TFormScheduling::TntButtonOKClick()
{
    const ScheduleGrid grid = Grid();
    // An invalid grid is neither stored nor cleared; Apply stays enabled so the user can correct
    // it and retry.
    if (!ScheduleIsValid(grid)) {
        const QString text = QString::fromUtf8(MsgScheduleOnePerDay);
        ShowInformationBox(text);
        setStatus(text);
        return;
    }
    try {
        WriteSchedule(MainDbConnection(), grid);
    } catch (const std::exception &e) {
        // On a write failure Apply also stays enabled, so pressing it again retries the whole
        // grid.
        ReportFailure(ERR90021, e);
        return;
    }
    setStatus(QString::fromUtf8(MsgScheduleSaved));
    TntButtonOK->setEnabled(false);
}

void TFormScheduling::TntButtonCancelClick()
{
    // Edits are not reverted here; the next FormShow reloads them from the table.
    SetStatusText(QString::fromUtf8(MsgOptionsCancelled));
    close();
}

void TFormScheduling::enableApplyButton()
{
    // Called by EnableApplyOnFocus when a grid check box or Clear All gains focus.
    TntButtonOK->setEnabled(true);
}

} // namespace qm
