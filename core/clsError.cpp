#include "core/clsError.h"

clsError::clsError(long number, QString source, QString description)
    : number_(number), source_(std::move(source)), description_(std::move(description)),
      what_(message().toStdString())
{
}

QString clsError::message() const
{
    return QString::number(number_) + QStringLiteral(" from ") + source_ + QStringLiteral(": ") + description_;
}
