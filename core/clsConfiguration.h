#pragma once
#include "core/Dictionary.h"
#include <QString>
#include <memory>

// A tree of named values and blocks, read and written in the program's own text format: entries
// "name;", "name = number;", "name = \"text\";" and "name { ... }", with // and /* */ comments
// between entries.
class clsConfiguration {
public:
    clsConfiguration() : root_(Dictionary::create()) {}

    // Replaces the tree with the file's; a file that does not exist is created empty. Any error
    // (invalid assignment or blocks nested over 100 deep 0x80040000, duplicate name 457, bad number
    // 13 or 6, character escape above 65535 5, a name that is no regular file 75, never opened)
    // leaves the tree as it was.
    void LoadConfiguration(const QString& fileName);
    // Parses a text the same way; the tree is replaced only when the parse completes.
    void LoadText(const QString& text);
    Variant ReadSetting(const QString& setting, const Variant& defaultValue, bool reference = false) const;
    std::shared_ptr<Dictionary> Root(bool reference) const;
    // Replaces the file atomically: a failed save leaves the old file in place (raises 75).
    void SaveConfiguration(const QString& fileName, const QString& newLine, bool whitespace) const;
    // A new name is added at the end (a block as itself); a present one keeps its place and takes
    // the value, a block as a deep copy unless reference is true.
    void WriteSetting(const QString& setting, const Variant& value, bool reference = false);
    QString Text(const QString& newLine, bool whitespace) const;

    static std::shared_ptr<Dictionary> copyTree(const Dictionary& block);

private:
    static QString escapeText(QString text);
    static QString writeBlock(const Dictionary& block, int depth, const QString& newLine, bool whitespace);
    static std::shared_ptr<Dictionary> parse(const QString& text);

    std::shared_ptr<Dictionary> root_;
};

extern std::unique_ptr<clsConfiguration> configuration;
