/*
 * Builds paths from the destination folder as it is at each call, so changing that folder between
 * stages makes their names differ.
 */
#include "model/modFileNames.h"
#include "model/clsProject.h"

namespace modStrings {

QString audioFileName(int32_t titleNumber, int32_t trackNumber, int32_t sourceNumber)
{
    QString name = project->destinationDir + u'/' + QString::number(titleNumber) + u'.' + QString::number(trackNumber);
    // Title 1, track 0 ends in 1.0.ac3; with source 2 it ends in 1.0.2.ac3.
    if (sourceNumber != -1)
        name += u'.' + QString::number(sourceNumber);
    return name + QStringLiteral(".ac3");
}

QString videoFileName(int32_t titleNumber, int32_t sourceNumber)
{
    return project->destinationDir + u'/' + QString::number(titleNumber) + u'.' + QString::number(sourceNumber) +
           QStringLiteral(".m2v");
}

} // namespace modStrings
