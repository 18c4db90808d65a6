/*
 * Builds the error objects that the program throws, with standard descriptions for the known
 * run-time numbers. The functions here return a clsError and do not throw it, so the caller has to
 * write the throw.
 */
#include "core/clsError.h"

// The full text is stored because what() hands out a pointer that must stay valid as long as the
// error. message() reads the other three members, so what_ has to stay declared after them.
clsError::clsError(long number, QString source, QString description)
    : number_(number), source_(std::move(source)), description_(std::move(description)),
      what_(message().toStdString())
{
}

QString clsError::message() const
{
    return QString::number(number_) + QStringLiteral(" from ") + source_ + QStringLiteral(": ") + description_;
}

clsError runTimeError(long number)
{
    QString description;
    switch (number) {
    case vbErrors::invalidArgument: description = QStringLiteral("Invalid procedure call or argument"); break;
    case vbErrors::overflow: description = QStringLiteral("Overflow"); break;
    case vbErrors::subscriptOutOfRange: description = QStringLiteral("Subscript out of range"); break;
    case vbErrors::divisionByZero: description = QStringLiteral("Division by zero"); break;
    case vbErrors::typeMismatch: description = QStringLiteral("Type mismatch"); break;
    case vbErrors::fileNotFound: description = QStringLiteral("File not found"); break;
    case vbErrors::permissionDenied: description = QStringLiteral("Permission denied"); break;
    case vbErrors::pathFileAccess: description = QStringLiteral("Path/File access error"); break;
    case vbErrors::duplicateKey: description = QStringLiteral("This key is already associated with an element of this collection"); break;
    // Other numbers keep their value and get this general description.
    default: description = QStringLiteral("Application-defined or object-defined error"); break;
    }
    return clsError(number, appProjectName, description);
}

clsError fileAccessError(const QString& fileName)
{
    return clsError(vbErrors::pathFileAccess, appProjectName, QStringLiteral("Path/File access error: ") + fileName);
}
