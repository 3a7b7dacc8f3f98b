#pragma once

// The PC information window: the whole inventory of one computer in a window of its own, with
// its own general, software and hardware views, one shown at a time (three tool buttons). The
// main window opens a new one for each request; several can be open at once, and closing one
// frees it.
//
// The window loads in one go: one worker reads the general rows, the software and every
// hardware category; then, on the main thread, each step reports its failure under the
// window's code (ERR90084 general, ERR90085 software, ERR90086 hardware; the software
// categories ERR90087 to ERR90094, the hardware ones ERR90095 to ERR90146) and the others
// still load. A double click inside the
// window afterwards is the frame's own and reports with the frame's code.

#include <QPointer>
#include <QWidget>

class QToolButton;

namespace qm {

class TFrameGeneralInformation;
class TFrameHardwareInformation;
class TFrameSoftwareInformation;

class TFormPCInformation : public QWidget
{
    Q_OBJECT
public:
    explicit TFormPCInformation(QWidget *parent = nullptr);

    void ShowGeneralFrame();
    void ShowSoftwareFrame();
    void ShowHardwareFrame();

    // Loads the general, software and hardware information of the computer with that address.
    void LoadInformation(const QString &address);

    TFrameGeneralInformation *generalFrame() const { return m_general; }
    TFrameSoftwareInformation *softwareFrame() const { return m_software; }
    TFrameHardwareInformation *hardwareFrame() const { return m_hardware; }
    bool isLoading() const { return m_loading; }

signals:
    // The window's load has ended (its failures reported).
    void loaded();

private:
    void showOnly(QWidget *frame);

    TFrameGeneralInformation *m_general;
    TFrameSoftwareInformation *m_software;
    TFrameHardwareInformation *m_hardware;
    bool m_loading = false;
};

// The most recently opened window (null once it is closed).
inline QPointer<TFormPCInformation> FormPCInformation;

// Opens a new window for the address: shown, captioned address + " - PC Information", loading.
TFormPCInformation *OpenPCInformationWindow(const QString &address);

// Makes a double click on a row of an all-computer list open the window for the row's address,
// when the view's widget is such a list (nothing for the other views).
void ConnectPCInformationOpener(QWidget *viewWidget);

} // namespace qm
