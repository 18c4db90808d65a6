/*
 * Finds optical drives among the kernel's block devices, opens one and sends it SCSI commands, all
 * behind a replaceable transport. A caller takes transport(), asks it for nodes and opens one; the
 * Device it gets owns the file descriptor and closes it when destroyed. The transport sits in one
 * static slot, which is filled with the system's own whenever transport() finds it empty.
 */
#include "platform/scsiPassThrough.h"
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace scsiPassThrough {
namespace {

class SgDevice : public Device {
public:
    explicit SgDevice(int fd) : fd_(fd) {}
    ~SgDevice() override { ::close(fd_); }
    SgDevice(const SgDevice&) = delete;
    SgDevice& operator=(const SgDevice&) = delete;

    Answer send(const QByteArray& commandBlock, int dataLength, int timeoutMs) override
    {
        Answer answer;
        QByteArray cdb = commandBlock;
        QByteArray buffer(std::max(dataLength, 0), '\0');
        sg_io_hdr_t io {};
        io.interface_id = 'S';
        io.dxfer_direction = SG_DXFER_FROM_DEV;
        io.cmd_len = static_cast<unsigned char>(cdb.size());
        io.cmdp = reinterpret_cast<unsigned char*>(cdb.data());
        // No sense buffer: the sense data is never examined.
        io.dxfer_len = static_cast<unsigned int>(buffer.size());
        io.dxferp = buffer.data();
        io.timeout = static_cast<unsigned int>(timeoutMs);
        // The length test looks at the full size and not at cmd_len, which is cut to one byte: 262
        // bytes would pass there as 6. A refused length or a failed ioctl returns the default
        // answer, with carriedOut false.
        if (cdb.size() < 6 || cdb.size() > 16 || ::ioctl(fd_, SG_IO, &io) != 0)
            return answer;
        answer.carriedOut = io.host_status == 0 && io.driver_status == 0;
        answer.scsiStatus = io.status;
        // resid counts the bytes asked for but not transferred: 96 asked with a resid of 60 leaves
        // 36. The clamp keeps the length inside the buffer whatever resid the driver reports.
        const int transferred = std::clamp(static_cast<int>(buffer.size()) - io.resid, 0, static_cast<int>(buffer.size()));
        answer.data = buffer.left(transferred);
        return answer;
    }

private:
    int fd_;
};

class SgTransport : public Transport {
public:
    QStringList driveNodes() override
    {
        const QDir blockClass(QStringLiteral("/sys/class/block"));
        return driveNodesOf(blockClass.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot));
    }

    std::unique_ptr<Device> open(const QString& node, QString& error) override
    {
        const int fd = ::open(QFile::encodeName(node).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return nullptr;
        }
        return std::make_unique<SgDevice>(fd);
    }
};

std::unique_ptr<Transport>& installed()
{
    static std::unique_ptr<Transport> current;
    return current;
}

} // namespace

QStringList driveNodesOf(const QStringList& blockDevices)
{
    QList<std::pair<int, QString>> numbered;
    for (const QString& name : blockDevices) {
        const QString digits = name.mid(2);
        bool ok = false;
        const int number = digits.toInt(&ok);
        // Turning the number back into text refuses spellings that toInt accepts: "sr01" gives 1,
        // and "1" differs from "01".
        if (name.startsWith(u"sr") && ok && number >= 0 && QString::number(number) == digits)
            numbered.append({number, name});
    }
    std::sort(numbered.begin(), numbered.end());
    QStringList nodes;
    for (const auto& entry : numbered)
        nodes.append(QStringLiteral("/dev/") + entry.second);
    return nodes;
}

Transport& transport()
{
    if (!installed())
        installed() = std::make_unique<SgTransport>();
    return *installed();
}

void setTransport(std::unique_ptr<Transport> replacement)
{
    // This destroys the previous transport, so a reference obtained earlier from transport() must
    // not be used afterwards.
    installed() = std::move(replacement);
}

} // namespace scsiPassThrough
