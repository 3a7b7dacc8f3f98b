#pragma once

// The "Scheduling" dialog: the weekly schedule of table scheduling as a grid of 24 hours by 7
// weekdays, at most one hour per weekday. Every showing reloads the grid from the table; Apply
// stores all 24 hours at once. The main window's minute check reads the stored schedule, so
// nothing else needs to be told. Created by the main window on first use, shown modeless;
// closing hides it and gives the main window its menu bar and tool buttons back.

#include "core/store/schedulegrid.h"
#include "ui/common/modelessdialog.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QScrollArea;
class QLabel;
class QPushButton;

namespace qm {

class TFormScheduling : public TModelessDialog
{
    Q_OBJECT
public:
    explicit TFormScheduling(QWidget *parent = nullptr);

    // The grid as the check boxes hold it (the check boxes are the dialog's only state).
    ScheduleGrid Grid() const;

    void FormShow() override;
    void TntButtonClearAllClick();
    void TntButtonOKClick();
    void TntButtonCancelClick();
    void enableApplyButton() override;

private:
    void CellClick(int weekday, int hour, bool checked);
    void HourRowClick(int hour, bool checked);
    // Puts the grid into the cells.
    void ShowGrid(const ScheduleGrid &grid);
    // Shows every hour where the screen is high enough; on a lower one the hours scroll and
    // the dialog stays within the screen.
    void FitHoursToScreen(QScrollArea *hours);

    bool m_showingGrid = false;

    // ---- Controls (tests find them by object name)
    QGroupBox *TntGroupBoxFacility = nullptr;
    std::array<QLabel *, 8> HeaderLabels{};                  // TntLabel1 .. TntLabel8
    std::array<QCheckBox *, ScheduleHourCount> HourCheckBoxes{};   // TntCheckBox1 .. TntCheckBox24
    // Cells[hour][weekday]: TntCheckBoxMon0 .. TntCheckBoxSun23
    std::array<std::array<QCheckBox *, ScheduleDayCount>, ScheduleHourCount> Cells{};
    QPushButton *TntButtonClearAll = nullptr;
    QPushButton *TntButtonOK = nullptr;
    QPushButton *TntButtonCancel = nullptr;
};

} // namespace qm
