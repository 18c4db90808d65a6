#pragma once
#include "core/Dictionary.h"
#include "core/clsError.h"
#include "core/modConvert.h"
#include <QFileInfo>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <variant>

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

// A field of a model class that a table of keys fills: a text, a whole number, a switch or a single.
template <class C> using fieldOf = std::variant<QString C::*, int32_t C::*, uint8_t C::*, float C::*>;

// A stored value converted to a field's type as CStr, CLng, CByte or CSng convert it; a value that
// does not convert raises the conversion's error (13, 6).
template <class T> T fieldValue(const Variant& value)
{
    if constexpr (std::is_same_v<T, QString>)
        return CStr(value);
    else if constexpr (std::is_same_v<T, float>)
        return CSng(value);
    else if constexpr (std::is_same_v<T, int32_t>)
        return CLng(value);
    else
        return CByte(value);
}

} // namespace modModel
