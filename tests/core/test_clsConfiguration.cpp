#include "core/clsConfiguration.h"
#include "core/clsError.h"
#include "support/testSupport.h"
#include <gtest/gtest.h>

using testSupport::TempFolder;

TEST(clsConfiguration, writesTheSettingsExampleAndReadsItBack)
{
    clsConfiguration cfg;
    cfg.WriteSetting("n", int32_t(5));
    cfg.WriteSetting("s", QStringLiteral("a\\b"));
    cfg.WriteSetting("t", true);
    auto blk = Dictionary::create();
    blk->Add("k", 1.5f);
    cfg.WriteSetting("blk", blk);
    const QString expected = "n = 5;\r\ns = \"a\\\\b\";\r\nt = -1;\r\n\r\nblk\r\n{\r\n\tk = 1.5;\r\n}\r\n\r\n";

    TempFolder dir;
    cfg.SaveConfiguration(dir.file("vorlan.cfg"), "\r\n", true);
    EXPECT_EQ(testSupport::readBytes(dir.file("vorlan.cfg")), expected.toUtf8());

    clsConfiguration back;
    back.LoadConfiguration(dir.file("vorlan.cfg"));
    EXPECT_EQ(back.ReadSetting("n", Variant()).toLong(), 5);
    EXPECT_EQ(back.ReadSetting("s", Variant()).toText(), "a\\b");
    EXPECT_EQ(back.ReadSetting("t", Variant()).toLong(), -1);
    const auto k = back.ReadSetting("blk", Variant()).dictionary()->Item("k");
    EXPECT_EQ(k.type(), Variant::Type::Single);
    EXPECT_FLOAT_EQ(k.toSingle(), 1.5f);
}
