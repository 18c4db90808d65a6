/*
 * Answers the questions a burn has about a drive by talking to its device node: ioctls for disc
 * status and tray, a SCSI command for the free room, and plain reads for the sectors. Callers
 * reach these through access(), which creates the system version when none is installed. No
 * descriptor is kept between calls, so each answer describes the drive at that moment only. A
 * failed open becomes notReady, -1 or false, and eject reports nothing.
 */
#include "platform/opticalMedium.h"
#include "platform/scsiPassThrough.h"
#include <QFile>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace opticalMedium {
namespace {

// An open device node, closed when it goes out of scope.
class node_ {
public:
    // O_NONBLOCK lets the open succeed with no disc in the drive; without it, state() could not
    // tell an empty drive and eject() could not open its tray.
    explicit node_(const QString& path) : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~node_()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // reused.
    node_(const node_&) = delete;
    node_& operator=(const node_&) = delete;
    const int fd;
};

class SystemAccess : public Access {
public:
    mediumState state(const QString& node) override
    {
        const node_ drive(node);
        if (drive.fd < 0)
            return mediumState::notReady;
        switch (::ioctl(drive.fd, CDROM_DRIVE_STATUS, CDSL_CURRENT)) {
        case CDS_DISC_OK:
            return mediumState::ready;
        case CDS_NO_DISC:
        case CDS_TRAY_OPEN:
            return mediumState::noDisc;
        // Also covers a failed ioctl (-1) and a drive that gives no status information.
        default:
            return mediumState::notReady;
        }
    }

    qint64 freeBytes(const QString& node) override
    {
        // READ TRACK INFORMATION of the invisible (next writable) track: its free blocks of 2048 bytes.
        QString error;
        const auto device = scsiPassThrough::transport().open(node, error);
        if (!device)
            return -1;
        QByteArray command(10, '\0');
        command[0] = char(0x52);
        command[1] = 1;                 // the address is a track number
        command[2] = command[3] = command[4] = command[5] = char(0xFF);
        // Low byte of the allocation length; it must agree with the 32 bytes asked of send().
        command[8] = 32;
        const scsiPassThrough::Answer answer = device->send(command, 32, 5000);
        // The free-block count ends at byte 19, so a shorter answer cannot be used.
        if (!answer.carriedOut || answer.scsiStatus != 0 || answer.data.size() < 20)
            return -1;
        // Going through uchar prevents sign extension: a byte of 0xF0 would otherwise fill the
        // higher bits and spoil the sum.
        const auto byte = [&](int i) { return static_cast<quint32>(static_cast<uchar>(answer.data[i])); };
        // Big-endian: bytes 00 05 7E 40 give 360000 blocks, thus 737280000 bytes. The product is
        // taken in 64 bits because 2097152 blocks already make 4 GiB.
        const quint32 blocks = byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19);
        return static_cast<qint64>(blocks) * 2048;
    }

    bool read(const QString& node, qint64 offset, qint64 length, QByteArray& data) override
    {
        const node_ drive(node);
        data = QByteArray(length, '\0');
        if (drive.fd < 0)
            return false;
        qint64 done = 0;
        while (done < length) {
            // pread may deliver less than asked, so the loop continues from what has arrived. A
            // result of 0 means the medium ended before length; data then keeps its full size,
            // with zeros after the part that was read.
            const ssize_t got = ::pread(drive.fd, data.data() + done, static_cast<size_t>(length - done), offset + done);
            if (got <= 0)
                return false;
            done += got;
        }
        return true;
    }

    void eject(const QString& node) override
    {
        const node_ drive(node);
        if (drive.fd >= 0)
            ::ioctl(drive.fd, CDROMEJECT, 0);
    }
};

std::unique_ptr<Access>& installed()
{
    static std::unique_ptr<Access> current;
    return current;
}

} // namespace

Access& access()
{
    if (!installed())
        installed() = std::make_unique<SystemAccess>();
    return *installed();
}

void setAccess(std::unique_ptr<Access> replacement) { installed() = std::move(replacement); }

} // namespace opticalMedium
