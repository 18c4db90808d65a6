#include "model/clsSubtitle.h"
#include "core/clsError.h"
#include "core/modMessages.h"
#include "model/clsProject.h"
#include "model/modModel.h"
#include "model/modSettings.h"

namespace {

// One field of a subtitle: its record key, the sub* setting a new subtitle takes it from (none: the
// default alone) and the default, in field order.
struct subtitleField {
    const char16_t* recordKey;
    const char16_t* settingKey;
    modModel::fieldOf<clsSubtitle> field;
    Variant defaultValue;
};

const QList<subtitleField>& subtitleFields()
{
    using S = clsSubtitle;
    static const QList<subtitleField> fields = {
        {u"fileName", nullptr, &S::fileName, QString()},
        {u"Font", u"subFont", &S::Font, "Verdana"},
        {u"fontSize", u"subFontSize", &S::fontSize, int32_t(26)},
        {u"fontBold", u"subFontBold", &S::fontBold, uint8_t(1)},
        {u"codePage", u"subCodePage", &S::codePage, int32_t(1252)},
        {u"colorText", u"subColorText", &S::colorText, int32_t(16777215)},
        {u"colorOutline", u"subColorOutline", &S::colorOutline, int32_t(0)},
        {u"colorBack", u"subColorBack", &S::ColorBack, int32_t(0)},
        {u"Outline", u"subOutline", &S::Outline, int32_t(2)},
        {u"antiAlias", u"subAA", &S::antiAlias, uint8_t(1)},
        {u"transBack", u"subTransBack", &S::transBack, uint8_t(1)},
        {u"marginTop", u"subMarginTop", &S::marginTop, int32_t(40)},
        {u"marginBottom", u"subMarginBottom", &S::marginBottom, int32_t(40)},
        {u"marginLeft", u"subMarginLeft", &S::marginLeft, int32_t(40)},
        {u"marginRight", u"subMarginRight", &S::marginRight, int32_t(40)},
        {u"Alignment", u"subAlignment", &S::Alignment, int32_t(6)},
        {u"FPS", nullptr, &S::FPS, 23.976f},
        {u"displayDefault", nullptr, &S::displayDefault, uint8_t(0)},
        {u"Language", u"subLanguage", &S::Language, int32_t(28)},
        {u"fileFormat", nullptr, &S::fileFormat, "Unknown"},
        {u"frameBased", nullptr, &S::frameBased, uint8_t(0)},
    };
    return fields;
}

} // namespace

clsSubtitle::clsSubtitle() { setDefaults(); }

// The style of a new subtitle from the sub* settings, which the subtitle editor writes when the user
// makes a style the default.
void clsSubtitle::setDefaults()
{
    for (const subtitleField& f : subtitleFields())
        std::visit(
            [&](auto field) {
                using T = std::remove_reference_t<decltype(this->*field)>;
                this->*field = f.settingKey ? modSettings::read<T>(QString::fromUtf16(f.settingKey), f.defaultValue)
                                            : modModel::fieldValue<T>(f.defaultValue);
            },
            f.field);
}

std::shared_ptr<Dictionary> clsSubtitle::Serialize() const
{
    auto record = Dictionary::create();
    for (const subtitleField& f : subtitleFields())
        std::visit([&](auto field) { record->Add(QString::fromUtf16(f.recordKey), Variant(this->*field)); }, f.field);
    return record;
}

bool clsSubtitle::unSerialize(const std::shared_ptr<Dictionary>& myDict)
{
    for (const subtitleField& f : subtitleFields())
        std::visit(
            [&](auto field) {
                using T = std::remove_reference_t<decltype(this->*field)>;
                this->*field = modModel::fieldValue<T>(myDict->Item(QString::fromUtf16(f.recordKey)));
            },
            f.field);
    // A frame-based file's times are its frame numbers divided by FPS: without a rate above 0 the
    // record is damaged (the negation refuses NaN too).
    if (frameBased != 0 && !(FPS > 0))
        throw runTimeError(vbErrors::invalidArgument);
    if (modModel::loadableFile(fileName))
        return true;
    project->dropItem(QStringLiteral("Unable to find the subtitle file ") + fileName + u'.');
    return false;
}
