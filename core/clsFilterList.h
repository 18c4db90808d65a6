#pragma once
#include <QList>
#include <QString>

// Builds an open-dialog filter text: "All supported types|<every pattern>|", then
// "<Description> (<patterns>)|<patterns>|" per type sorted by description, then
// "All files (*.*)|*.*". Patterns of one type are joined by ";".
class clsFilterList {
public:
    void addType(const QString& description, const QString& extension);
    void Clear();
    // By description, comparing UTF-16 code units ("MPEG video files" before "Matroska files");
    // equal descriptions keep their order.
    void Sort();
    // Sorts, then builds the filter text.
    QString fullString();

private:
    struct fileType {
        QString description;
        QString extension;
    };
    QList<fileType> fileTypes_;
};

// The open dialogs' filter texts, built once at start-up by modUtil::initFileTypes.
extern QString videoFileFilter;
extern QString audioFileFilter;
extern QString subtitleFileFilter;

namespace modUtil {
void initFileTypes();
}
