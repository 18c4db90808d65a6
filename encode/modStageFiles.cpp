/*
 * Deletes and replaces files for the encoding stages, turning a failure into a clsError.
 */
#include "encode/modStageFiles.h"
#include "core/clsError.h"
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace modStageFiles {

void removeStale(const QString& path, const QString& source)
{
    // exists() follows links and is false for a broken one, so isSymLink is asked too.
    const QFileInfo info(path);
    if ((info.exists() || info.isSymLink()) && !QFile::remove(path))
        throw clsError(-1, source, QStringLiteral("Could not delete the old file ") + path + u'.');
}

void moveOver(const QString& from, const QString& to, const QString& source)
{
    // Unlike QFile::rename, this replaces an existing target. The error code keeps it from
    // throwing its own exception type.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    if (error)
        throw clsError(-1, source, QStringLiteral("Could not move ") + from + QStringLiteral(" to ") + to + u'.');
}

}
