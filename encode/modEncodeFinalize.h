#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

// The pieces of the last stage, the disc image and the burn: one builds each tool's arguments, one
// reads the disc's figures, and the stage (modEncode::Finalize) judges each tool by its exit status
// and by what it wrote.
namespace modFinalize {

// The volume label as the image and the disc carry it: without double quotes, and cut on a
// character boundary to the 32 bytes of UTF-8 that genisoimage takes (it refuses a longer one).
QString volumeLabel(const QString& discLabel);
// The burn speed of a speed text: the figure of "1x" ... "16x", 4 for any other text.
int speedNumber(const QString& burnSpeed);

// genisoimage: the DVD-Video image of D/dvd at D/dvd.iso.
QStringList imageArguments(const QString& destination, const QString& label);
// growisofs: the image D/dvd.iso onto the device, or with fromImage false the folder D/dvd as a
// new DVD-Video file system. force lets it overwrite a disc that holds a file system, which without
// a terminal it would refuse.
QStringList burnArguments(const QString& destination, const QString& device, int speed, bool fromImage,
                          const QString& label, bool force);
// dvd+rw-format: blanks a rewritable disc.
QStringList eraseArguments(const QString& device);

// Bytes a burn of the folder takes: each file in whole 2048-byte sectors, plus 1 MiB for the file
// system.
qint64 folderBurnBytes(const QString& folder);
// The size in bytes of the ISO 9660 volume whose primary volume descriptor (sector 16) is given;
// 0 when the sector is none.
qint64 volumeBytes(const QByteArray& descriptor);

// How long the stage waits for a disc in the drive, and how often it asks; tests shorten them.
struct mediaWait {
    int pollMs = 2000;
    int limitMs = 10 * 60 * 1000;
};
mediaWait& waitTimes();

}
