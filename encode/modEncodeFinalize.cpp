/*
 * Turns the authored dvd folder into an ISO image, a burned disc or both, as the project asks.
 * Finalize builds the image first because burnDisc writes from it when there is one and from the
 * folder otherwise. Burning finds the drive, waits for a disc, checks the room, erases if wanted,
 * writes, verifies and ejects. The modFinalize functions compute labels, arguments and sizes
 * without touching the project, while the modEncode ones run the tools and the drive.
 * abortRequested is looked at after each long step, and failures are thrown as clsError.
 */
#include "encode/modEncodeFinalize.h"
#include "core/clsBurnerDeviceEnum.h"
#include "core/clsError.h"
#include "core/clsLog.h"
#include "core/modPipes.h"
#include "core/modUtilTools.h"
#include "encode/modEncode.h"
#include "encode/modEncodeStages.h"
#include "encode/modEncodeWindows.h"
#include "model/clsProject.h"
#include "platform/opticalMedium.h"
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

namespace modFinalize {

QString volumeLabel(const QString& discLabel)
{
    QString label = discLabel;
    label.remove(u'"');
    // The limit of 32 counts UTF-8 bytes, not characters: 20 letters of two bytes each make 40
    // bytes and are cut to 16 letters.
    while (label.toUtf8().size() > 32) {
        // Drop one whole character, a surrogate pair included.
        label.chop(label.size() >= 2 && label.back().isLowSurrogate() ? 2 : 1);
    }
    return label;
}

int speedNumber(const QString& burnSpeed)
{
    static const QStringList speeds = {QStringLiteral("1x"),  QStringLiteral("2x"),  QStringLiteral("4x"),
                                       QStringLiteral("6x"),  QStringLiteral("8x"),  QStringLiteral("10x"),
                                       QStringLiteral("12x"), QStringLiteral("16x")};
    // Only the listed texts are converted: "16x" gives 16, while "3x", "16X" or an empty text
    // falls back to 4.
    return speeds.contains(burnSpeed) ? burnSpeed.chopped(1).toInt() : 4;
}

QStringList imageArguments(const QString& destination, const QString& label)
{
    return {QStringLiteral("-dvd-video"), QStringLiteral("-udf"),    QStringLiteral("-V"),
            label,                        QStringLiteral("-o"),      destination + QStringLiteral("/dvd.iso"),
            destination + QStringLiteral("/dvd")};
}

QStringList burnArguments(const QString& destination, const QString& device, int speed, bool fromImage,
                          const QString& label, bool force)
{
    QStringList args = {QStringLiteral("-dvd-compat"), QStringLiteral("-speed=") + QString::number(speed)};
    if (force)
        args << QStringLiteral("-use-the-force-luke=tty");
    // The image already carries its label and file system, so label goes unused here. growisofs
    // takes device and image as one argument, such as /dev/sr0=/out/dvd.iso.
    if (fromImage)
        return args << QStringLiteral("-Z") << device + u'=' + destination + QStringLiteral("/dvd.iso");
    return args << QStringLiteral("-Z") << device << QStringLiteral("-dvd-video") << QStringLiteral("-udf")
                << QStringLiteral("-V") << label << destination + QStringLiteral("/dvd");
}

QStringList eraseArguments(const QString& device) { return {QStringLiteral("-blank"), device}; }

// Estimates what the folder takes on disc: file sizes in whole sectors plus 1 MiB for the file
// system's own structures.
qint64 folderBurnBytes(const QString& folder)
{
    qint64 bytes = 1 << 20;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += (QFileInfo(files.next()).size() + 2047) / 2048 * 2048;
    return bytes;
}

// Reads the volume's size from an ISO 9660 primary volume descriptor. Zero means that the bytes
// are no such descriptor, and discVerified takes it as a failure.
qint64 volumeBytes(const QByteArray& descriptor)
{
    // The size test comes first because it guards the at() calls here and below; 88 bytes reach to
    // the end of the size field.
    if (descriptor.size() < 88 || descriptor.at(0) != 1 || descriptor.mid(1, 5) != "CD001")
        return 0;
    // The volume space size, both-endian: its little-endian half first.
    quint32 blocks = 0;
    // Goes from the highest byte down: bytes 00 10 00 00 give 4096 blocks, which is 8388608 bytes.
    // The product is formed in 64 bits, as a DVD's size does not fit in 32.
    for (int i = 3; i >= 0; --i)
        blocks = blocks << 8 | static_cast<uchar>(descriptor.at(80 + i));
    return static_cast<qint64>(blocks) * 2048;
}

// Hands out one shared object by reference, so a caller can change the times; waitForDisc copies
// them when it starts.
mediaWait& waitTimes()
{
    static mediaWait times;
    return times;
}

}

namespace modEncode {

namespace {

const QString stageName = QStringLiteral("Finalize");

[[noreturn]] void fail(const QString& description) { throw clsError(-1, stageName, description); }

void logLine(const QString& text) { encodeLog->Add(text, 1); }

// Runs a tool with its own log in the destination; its exit status, -1 after a signal or an abort.
int runTool(const QString& name, const QStringList& args, const QString& logName)
{
    const QString program = modPipes::toolPath(name);
    logLine(modPipes::commandText(program, args));
    // Stays -1 unless the run reports a status, so the callers' tests against zero see a failure.
    int status = -1;
    modPipes::runPiped(program, args, project->destinationDir + u'/' + logName, 0, project->encodePriority,
                       project->destinationDir, {}, &status);
    return status;
}

void buildImage(const QString& label)
{
    const QString iso = project->destinationDir + QStringLiteral("/dvd.iso");
    logLine(QStringLiteral("Creating ISO image"));
    frmProgress::setSubStatus(QStringLiteral("Creating ISO image..."));
    // An image left by an earlier run must never pass for this one's.
    if (QFileInfo::exists(iso) && !QFile::remove(iso))
        fail(QStringLiteral("ISO image was not created."));
    const int status =
        runTool(QStringLiteral("genisoimage"), modFinalize::imageArguments(project->destinationDir, label),
                QStringLiteral("genisoimage_isobuild.txt"));
    // An abort leaves before the check below, so it is not reported as a failed image, and a
    // partly written file stays until the next run removes it.
    if (abortRequested)
        return;
    if (status != 0 || !QFileInfo(iso).isFile()) {
        // A cut image must never be burned in its place later.
        QFile::remove(iso);
        fail(QStringLiteral("ISO image was not created."));
    }
}

// The device node of the drive the project names, as the drive list shows it.
QString burnerDevice()
{
    // A null drive list ends the loop at once and leads to the same error as a name that matches
    // nothing.
    for (int32_t i = 0; burnerList && i < burnerList->deviceCount(); ++i) {
        const auto device = burnerList->getDevice(i);
        // The project stores the name and the device node together, as in "Name (/dev/sr0)", so
        // the same drive under another node is not found.
        if (project->burnerName == device->deviceName + QStringLiteral(" (") + device->deviceDriveChar + u')')
            return device->deviceDriveChar;
    }
    fail(QStringLiteral("Could not find burner drive."));
}

// Waits, yielding to the windows, until a disc lies in the drive or the user aborts.
void waitForDisc(const QString& device)
{
    const modFinalize::mediaWait times = modFinalize::waitTimes();
    QElapsedTimer waited;
    waited.start();
    // The state is asked for before any waiting, so a disc already in the drive costs no delay.
    while (opticalMedium::access().state(device) != opticalMedium::mediumState::ready) {
        if (abortRequested)
            return;
        // The limit is tested once per poll, so the wait can run over it by about one poll
        // interval.
        if (waited.elapsed() >= times.limitMs)
            fail(QStringLiteral("No disc in the burner drive."));
        frmProgress::setSubStatus(QStringLiteral("Waiting for a disc in ") + device + QStringLiteral("..."));
        QElapsedTimer poll;
        poll.start();
        // The pause is spent in short slices so that the windows stay alive and an abort, which
        // arrives through their events, is noticed quickly.
        while (poll.elapsed() < times.pollMs && !abortRequested) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // The lower bound of 1 keeps a negative remainder, possible after slow event handling,
            // from becoming a huge unsigned sleep.
            QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(times.pollMs - poll.elapsed(), 1, 50)));
        }
    }
    frmProgress::setSubStatus(QStringLiteral("Burning to disc..."));
}

// Nothing is written to a disc that cannot hold the DVD: the drive's free room when it reports it
// (a disc to be erased has all its room), else the project's disc size.
void checkFits(const QString& device, qint64 needed)
{
    qint64 room = project->eraseRW ? -1 : opticalMedium::access().freeBytes(device);
    if (room < 0)
        room = static_cast<qint64>(project->calculateSizes()->Item(QStringLiteral("discSize")).toLong()) * 1024;
    // The need is rounded up and the room down, so the message shows a larger number for the DVD
    // even when it is one byte too big.
    if (needed > room)
        fail(QStringLiteral("The DVD (") + QString::number((needed + (1 << 20) - 1) >> 20) +
             QStringLiteral(" MB) is larger than the disc (") + QString::number(room >> 20) + QStringLiteral(" MB)."));
}

// The disc read back: the image's bytes, or, from the folder, the whole volume the primary volume
// descriptor sizes.
bool discVerified(const QString& device, bool fromImage)
{
    constexpr qint64 chunk = 1 << 20;
    opticalMedium::Access& drive = opticalMedium::access();
    QByteArray read;
    if (!fromImage) {
        // The primary volume descriptor lies in sector 16, at byte 32768.
        if (!drive.read(device, 16 * 2048, 2048, read))
            return false;
        const qint64 size = modFinalize::volumeBytes(read);
        // Without an image there is nothing to compare with, so this only proves that each part of
        // the volume can be read. The last chunk is shortened to end at the volume's size.
        for (qint64 at = 0; size > 0 && at < size; at += chunk)
            if (!drive.read(device, at, std::min(chunk, size - at), read))
                return false;
        return size > 0;
    }
    QFile image(project->destinationDir + QStringLiteral("/dvd.iso"));
    if (!image.open(QIODevice::ReadOnly))
        return false;
    for (qint64 at = 0; at < image.size(); at += chunk) {
        const QByteArray expected = image.read(chunk);
        // The length asked of the drive is that of the chunk just read, so padding that the disc
        // holds after the image's end is not compared.
        if (!drive.read(device, at, expected.size(), read) || read != expected)
            return false;
    }
    return true;
}

void burnDisc(const QString& label)
{
    const QString D = project->destinationDir;
    const bool fromImage = project->createISO != 0;
    logLine(QStringLiteral("Burning to disc"));
    frmProgress::setSubStatus(QStringLiteral("Burning to disc..."));
    const QString device = burnerDevice();

    waitForDisc(device);
    if (abortRequested)
        return;
    // Comes before the erasing, so a DVD that is too large does not cost a rewritable disc its
    // contents.
    checkFits(device, fromImage ? QFileInfo(D + QStringLiteral("/dvd.iso")).size()
                                : modFinalize::folderBurnBytes(D + QStringLiteral("/dvd")));

    if (project->eraseRW) {
        logLine(QStringLiteral("Erasing disc"));
        runTool(QStringLiteral("dvd+rw-format"), modFinalize::eraseArguments(device), QStringLiteral("dvd+rw-format.txt"));
        if (abortRequested)
            return;
    }
    const int status = runTool(QStringLiteral("growisofs"),
                               modFinalize::burnArguments(D, device, modFinalize::speedNumber(project->burnSpeed),
                                                          fromImage, label, project->eraseRW != 0),
                               fromImage ? QStringLiteral("growisofs_isowrite.txt") : QStringLiteral("growisofs_write.txt"));
    if (abortRequested)
        return;

    // The failure is kept and not thrown at once, so that the tray opens after a bad burn or
    // verification too.
    QString failure;
    if (status != 0) {
        failure = QStringLiteral("Disc was not burned.");
    } else if (project->verifyDisc) {
        logLine(QStringLiteral("Verifying disc"));
        frmProgress::setSubStatus(QStringLiteral("Verifying disc..."));
        if (!discVerified(device, fromImage))
            failure = QStringLiteral("Disc verification failed.");
    }
    if (project->ejectTray)
        opticalMedium::access().eject(device);
    if (!failure.isEmpty())
        fail(failure);
    // Runs only after a good burn, and after verification if it was asked for; any failure above
    // leaves the image for another try.
    if (fromImage && project->deleteISO)
        modUtil::deleteFile(D + QStringLiteral("/dvd.iso"));
}

}

void Finalize()
{
    frmProgress::setStatus(QStringLiteral("Finalizing"));
    // One label serves both steps, so image and disc carry the same name.
    const QString label = modFinalize::volumeLabel(project->discLabel);
    if (project->createISO) {
        buildImage(label);
        if (abortRequested)
            return;
    }
    if (project->enableBurning) {
        burnDisc(label);
        if (abortRequested)
            return;
    }
    frmProgress::resetStatus();
}

}
