#pragma once

// Asks a serial port's driver what UART it drives (the TIOCGSERIAL request). The class reader
// uses it only when sysfs does not tell (older kernels keep the port's "type" for root), since
// opening a port raises its modem lines. Tests replace the implementation.

#include <QString>

#include <memory>
#include <optional>

namespace qm::linuxwmi {

struct SerialPortInfo
{
    int type = 0;       // the kernel's UART type: 0 none, 1 8250, 2 16450, 3 16550, 4 16550A, ...
    int baudBase = 0;   // the UART clock / 16; 0 when unknown
};

class SerialPortProbe
{
public:
    virtual ~SerialPortProbe() = default;
    // The port of a device node ("/dev/ttyS0"); nothing when it cannot be opened or asked.
    virtual std::optional<SerialPortInfo> probe(const QString &deviceNode) const = 0;
};

// The implementation in use (the running system unless a test has set another).
std::shared_ptr<const SerialPortProbe> CurrentSerialPortProbe();
// Replaces the implementation; an empty pointer restores the running system.
void SetSerialPortProbe(std::shared_ptr<const SerialPortProbe> probe);

} // namespace qm::linuxwmi
