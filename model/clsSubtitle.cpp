#include "model/clsSubtitle.h"
#include "core/modConvert.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "model/modModel.h"
#include "model/modSettings.h"

clsSubtitle::clsSubtitle() { setDefaults(); }

// The style of a new subtitle from the sub* settings, which the subtitle editor writes when the user
// makes a style the default.
void clsSubtitle::setDefaults()
{
    using namespace modSettings;
    Font = readText(QStringLiteral("subFont"), "Verdana");
    fontSize = readLong(QStringLiteral("subFontSize"), "26");
    fontBold = readByte(QStringLiteral("subFontBold"), 1);
    codePage = readLong(QStringLiteral("subCodePage"), 1252);
    colorText = readLong(QStringLiteral("subColorText"), 16777215);
    colorOutline = readLong(QStringLiteral("subColorOutline"), 0);
    ColorBack = readLong(QStringLiteral("subColorBack"), 0);
    Outline = readLong(QStringLiteral("subOutline"), 2);
    antiAlias = readByte(QStringLiteral("subAA"), 1);
    transBack = readByte(QStringLiteral("subTransBack"), 1);
    marginTop = readLong(QStringLiteral("subMarginTop"), 40);
    marginBottom = readLong(QStringLiteral("subMarginBottom"), 40);
    marginLeft = readLong(QStringLiteral("subMarginLeft"), 40);
    marginRight = readLong(QStringLiteral("subMarginRight"), 40);
    Alignment = readLong(QStringLiteral("subAlignment"), 6);
    Language = readLong(QStringLiteral("subLanguage"), 28);
    FPS = 23.976f;
    displayDefault = 0;
    fileFormat = QStringLiteral("Unknown");
    frameBased = 0;
}

std::shared_ptr<Dictionary> clsSubtitle::Serialize() const
{
    auto record = Dictionary::create();
    record->Add(QStringLiteral("fileName"), fileName);
    record->Add(QStringLiteral("Font"), Font);
    record->Add(QStringLiteral("fontSize"), fontSize);
    record->Add(QStringLiteral("fontBold"), fontBold);
    record->Add(QStringLiteral("codePage"), codePage);
    record->Add(QStringLiteral("colorText"), colorText);
    record->Add(QStringLiteral("colorOutline"), colorOutline);
    record->Add(QStringLiteral("colorBack"), ColorBack);
    record->Add(QStringLiteral("Outline"), Outline);
    record->Add(QStringLiteral("antiAlias"), antiAlias);
    record->Add(QStringLiteral("transBack"), transBack);
    record->Add(QStringLiteral("marginTop"), marginTop);
    record->Add(QStringLiteral("marginBottom"), marginBottom);
    record->Add(QStringLiteral("marginLeft"), marginLeft);
    record->Add(QStringLiteral("marginRight"), marginRight);
    record->Add(QStringLiteral("Alignment"), Alignment);
    record->Add(QStringLiteral("FPS"), FPS);
    record->Add(QStringLiteral("displayDefault"), displayDefault);
    record->Add(QStringLiteral("Language"), Language);
    record->Add(QStringLiteral("fileFormat"), fileFormat);
    record->Add(QStringLiteral("frameBased"), frameBased);
    return record;
}

bool clsSubtitle::unSerialize(const std::shared_ptr<Dictionary>& myDict)
{
    const auto item = [&](const char* key) { return myDict->Item(QString::fromLatin1(key)); };
    fileName = CStr(item("fileName"));
    Font = CStr(item("Font"));
    fontSize = CLng(item("fontSize"));
    fontBold = CByte(item("fontBold"));
    codePage = CLng(item("codePage"));
    colorText = CLng(item("colorText"));
    colorOutline = CLng(item("colorOutline"));
    ColorBack = CLng(item("colorBack"));
    Outline = CLng(item("Outline"));
    antiAlias = CByte(item("antiAlias"));
    transBack = CByte(item("transBack"));
    marginTop = CLng(item("marginTop"));
    marginBottom = CLng(item("marginBottom"));
    marginLeft = CLng(item("marginLeft"));
    marginRight = CLng(item("marginRight"));
    Alignment = CLng(item("Alignment"));
    FPS = CSng(item("FPS"));
    displayDefault = CByte(item("displayDefault"));
    Language = CLng(item("Language"));
    fileFormat = CStr(item("fileFormat"));
    frameBased = CByte(item("frameBased"));
    if (modModel::loadableFile(fileName))
        return true;
    project->dropItem(QStringLiteral("Unable to find the subtitle file ") + fileName + u'.');
    return false;
}
