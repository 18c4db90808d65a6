#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

// What a burn needs of an optical drive besides its identification: whether a disc lies in it, how
// much room the disc has left, its sectors read back, and its tray opened. Each call opens the
// device node read-only without waiting for a medium and closes it again. The access is
// replaceable so that tests answer with a fake and never open a real device.
namespace opticalMedium {

enum class mediumState { noDisc, notReady, ready };

class Access {
public:
    virtual ~Access() = default;
    virtual mediumState state(const QString& node) = 0;
    // Bytes the disc can still take, or -1 when the drive does not say.
    virtual qint64 freeBytes(const QString& node) = 0;
    // length bytes from byte offset; false when the drive cannot deliver all of them.
    virtual bool read(const QString& node, qint64 offset, qint64 length, QByteArray& data) = 0;
    virtual void eject(const QString& node) = 0;
};

// The access in use: the system's drives unless one was installed.
Access& access();
// Installs a replacement (tests); null restores the system's.
void setAccess(std::unique_ptr<Access> replacement);

} // namespace opticalMedium
