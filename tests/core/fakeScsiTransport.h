#pragma once
#include "platform/scsiPassThrough.h"
#include <QHash>
#include <QList>
#include <memory>

// Recorded optical drives for the tests: each answers by operation code and records what it was sent.
// A command without a recorded answer is not carried out, as a drive that rejects it.
namespace fakeScsi {

struct SentCommand {
    QByteArray commandBlock;
    int dataLength = 0;
    int timeoutMs = 0;
};

struct Drive {
    QString node;
    QString openError;   // not empty: the drive cannot be opened
    QHash<uint8_t, scsiPassThrough::Answer> answers;
    QList<SentCommand> sent;

    void answer(uint8_t operationCode, const QByteArray& data, uint8_t scsiStatus = 0)
    {
        answers[operationCode] = scsiPassThrough::Answer {true, scsiStatus, data};
    }
};

class Transport : public scsiPassThrough::Transport {
public:
    explicit Transport(QList<std::shared_ptr<Drive>> drives) : drives_(std::move(drives)) {}

    QStringList driveNodes() override
    {
        QStringList nodes;
        for (const auto& drive : drives_)
            nodes.append(drive->node);
        return nodes;
    }

    std::unique_ptr<scsiPassThrough::Device> open(const QString& node, QString& error) override
    {
        for (const auto& drive : drives_) {
            if (drive->node != node)
                continue;
            if (!drive->openError.isEmpty()) {
                error = drive->openError;
                return nullptr;
            }
            return std::make_unique<Device>(drive);
        }
        error = QStringLiteral("No such file or directory");
        return nullptr;
    }

private:
    class Device : public scsiPassThrough::Device {
    public:
        explicit Device(std::shared_ptr<Drive> drive) : drive_(std::move(drive)) {}
        scsiPassThrough::Answer send(const QByteArray& commandBlock, int dataLength, int timeoutMs) override
        {
            drive_->sent.append({commandBlock, dataLength, timeoutMs});
            return drive_->answers.value(static_cast<uint8_t>(commandBlock.isEmpty() ? 0 : commandBlock.at(0)));
        }

    private:
        std::shared_ptr<Drive> drive_;
    };

    QList<std::shared_ptr<Drive>> drives_;
};

// Installs the drives as the system's for the lifetime of the object.
class Installed {
public:
    explicit Installed(QList<std::shared_ptr<Drive>> drives)
    {
        scsiPassThrough::setTransport(std::make_unique<Transport>(std::move(drives)));
    }
    ~Installed() { scsiPassThrough::setTransport(nullptr); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
};

} // namespace fakeScsi
