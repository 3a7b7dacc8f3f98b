/*
 * Reads a serial port's UART type and base baud through the TIOCGSERIAL request. The probe sits
 * behind a replaceable process-wide pointer that is created on demand and guarded by a mutex.
 */
#include "platform/wmi/serialportprobe.h"

#include <QMutex>
#include <QMutexLocker>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace qm::linuxwmi {

namespace {

class SystemSerialPortProbe : public SerialPortProbe
{
public:
    std::optional<SerialPortInfo> probe(const QString &deviceNode) const override
    {
        // Non-blocking, so that a port waiting for carrier does not hold the scan.
        const int fd = ::open(deviceNode.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        serial_struct serial {};
        const int result = ::ioctl(fd, TIOCGSERIAL, &serial);
        ::close(fd);
        if (result != 0)
            return std::nullopt;
        return SerialPortInfo{serial.type, serial.baud_base};
    }
};

QMutex g_mutex;
std::shared_ptr<const SerialPortProbe> g_probe;

} // namespace

std::shared_ptr<const SerialPortProbe> CurrentSerialPortProbe()
{
    QMutexLocker lock(&g_mutex);
    // The system probe is created on first use, and again after SetSerialPortProbe was given an
    // empty pointer.
    if (!g_probe)
        g_probe = std::make_shared<SystemSerialPortProbe>();
    return g_probe;
}

void SetSerialPortProbe(std::shared_ptr<const SerialPortProbe> probe)
{
    QMutexLocker lock(&g_mutex);
    g_probe = std::move(probe);
}

} // namespace qm::linuxwmi
