#pragma once
#include "core/Dictionary.h"
#include "core/clsError.h"
#include "core/modConvert.h"
#include <QFileInfo>
#include <cstdint>
#include <memory>

// Small helpers that the classes of the project model share.
namespace modModel {

// Whether a file that a loaded project names can still be used: a regular file that can be read.
inline bool loadableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// Whether a file (not a folder) is at path.
inline bool fileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

// KB that seconds of a stream take at bitRate kbit/s, rounded halves to even.
inline int32_t encodedKB(float seconds, int32_t bitRate) { return CLng(static_cast<double>(seconds) * bitRate / 8); }

// The block a record entry holds; any other value raises the type-mismatch error (13).
inline std::shared_ptr<Dictionary> recordOf(const Variant& entry)
{
    std::shared_ptr<Dictionary> record = entry.dictionary();
    if (!record)
        throw runTimeError(vbErrors::typeMismatch);
    return record;
}

// The entries of a nested block in stored order; none when the block is absent.
inline QList<std::pair<QString, Variant>> entriesOf(const Variant& block)
{
    if (block.isEmpty())
        return {};
    return recordOf(block)->entries();
}

} // namespace modModel
