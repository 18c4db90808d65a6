#pragma once
#include "core/appInfo.h"
#include <QString>
#include <exception>
#include <string>

// An error raised with a number, a source and a description. The text shown to the user is built
// from these three in one place: message().
class clsError : public std::exception {
public:
    clsError(long number, QString source, QString description);

    long Number() const { return number_; }
    const QString& Source() const { return source_; }
    const QString& Description() const { return description_; }
    // "<number> from <source>: <description>"
    QString message() const;
    const char* what() const noexcept override { return what_.c_str(); }

private:
    long number_;
    QString source_;
    QString description_;
    std::string what_;
};

// Error numbers of the run time that callers rely on.
namespace vbErrors {
constexpr long invalidArgument = 5;
constexpr long overflow = 6;
constexpr long subscriptOutOfRange = 9;
constexpr long divisionByZero = 11;
constexpr long typeMismatch = 13;
constexpr long fileNotFound = 53;
constexpr long permissionDenied = 70;
constexpr long pathFileAccess = 75;
constexpr long duplicateKey = 457;
constexpr long invalidPicture = 481;
constexpr long objectError = static_cast<long>(0x80040000u - 0x100000000ll); // -2147221504
}

// The run time's own error for one of the numbers above: the application's project name as its
// source and the run time's description ("Subscript out of range", "Type mismatch", ...).
clsError runTimeError(long number);
// The run time's path/file access error (75), naming the file.
clsError fileAccessError(const QString& fileName);
