#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <QStringList>
#include <memory>

// The command-line switches, parsed when the object is made. Switches maps each switch's name in
// lower case, without its leading "-", to the next token as text, or to -1 when the switch is the
// last token. A switch given twice raises the dictionary's duplicate-key error (457).
class clsParameters {
public:
    explicit clsParameters(const QString& commandLine);

    Dictionary Switches;
};

extern std::unique_ptr<clsParameters> parameters;

// The program's arguments as one command-line text: joined with blanks, each argument that holds a
// blank wrapped in quoteChar, so that every argument is one token.
QString commandLineText(const QStringList& arguments);
