/*
 * Pins down how codes in XML attributes turn into texts or numbers, and where the city option is
 * read from. The table tests build a one-element document for each code, hand its root to the
 * lookup function and compare the answer. Some lookups compare the code as text and others read it
 * as a number, which is why codes with a leading zero appear in several tables. The last two tests
 * work on models and the shared run context instead.
 */
#include "Support/RatesTestSupport.h"
#include "TKVCodeTables.h"

#include "MRWXML.h"

#include <functional>

namespace {

// An element that carries the attribute with the value, or no attribute when value is null.
MRWXMLNode elementWith(const char* attribute, const char* value)
{
    // The attribute names are not ASCII, so the source has to be compiled with UTF-8 literals to
    // agree with this declaration. Values go in unescaped and must not contain quotes, & or <.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><E";
    // An empty value still writes the attribute; null alone leaves it out, so both cases can be
    // tested apart.
    if (value)
        xml += QByteArray(" ") + attribute + "=\"" + value + "\"";
    xml += "/>";
    MRWXMLDocument document = createMRWXMLDocument(false, false);
    document.loadFromData(xml, QStringLiteral("code-table test"));
    return document.documentElement();
}

struct TextCase
{
    const char* code; // nullptr: no attribute
    const char* text;
};

// Takes the lookup as a parameter so that the text tables share one loop. All cases fail at the
// same line, hence the attribute and code in the message.
void expectTexts(const char* attribute, const std::function<QString(const MRWXMLNode&)>& table,
    std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases)
        EXPECT_EQ(table(elementWith(attribute, c.code)), QString::fromUtf8(c.text))
            << attribute << "=" << (c.code ? c.code : "(missing)");
}

// A code without an entry gets the same text as "0", so the answer does not tell a missing code
// from a real 0.
TEST(CodeTables, CityName)
{
    expectTexts("工程地市", cityNameOf,
        {{"0", "浙江"}, {"1", "杭州市"}, {"2", "宁波市"}, {"3", "台州市"}, {"4", "丽水市"},
            {"5", "嘉兴市"}, {"6", "金华市"}, {"7", "衢州市"}, {"8", "湖州市"}, {"9", "绍兴市"},
            {"10", "温州市"},
            // Compared as text.
            {"01", "浙江"}, {"11", "浙江"}, {" 1", "浙江"}, {"", "浙江"}, {nullptr, "浙江"}});
}

TEST(CodeTables, InvestmentType)
{
    // The exact text "1" is the one special case; "01" already counts as something else.
    expectTexts("投资类型", investmentTypeOf,
        {{"1", "非国有投资"}, {"0", "国有投资"}, {"2", "国有投资"}, {"01", "国有投资"},
            {"", "国有投资"}, {nullptr, "国有投资"}});
}

// A code without an entry gives an empty text here, not a default one.
TEST(CodeTables, ProjectType)
{
    expectTexts("工程类型", projectTypeOf,
        {{"1", "民用建筑"}, {"2", "工业建筑"}, {"3", "构筑物"}, {"9", "其他建筑"},
            {"01", "民用建筑"}, // read as a number
            {"4", ""}, {"0", ""}, {"x", ""}, {nullptr, ""}});
}

// "0101" is read as 101. Unknown codes get a text of their own, different from those of 199, 299
// and 399.
TEST(CodeTables, BuildingClass)
{
    expectTexts("工程分类", buildingClassOf,
        {{"101", "居住建筑"}, {"102", "办公建筑"}, {"103", "旅店酒店"}, {"104", "商业建筑"},
            {"105", "居民服务建筑"}, {"106", "文化建筑"}, {"107", "教育建筑"}, {"108", "体育建筑"},
            {"109", "卫生建筑"}, {"110", "科研建筑"}, {"111", "交通建筑"}, {"112", "人防建筑"},
            {"199", "其他民用建筑"}, {"201", "厂房"}, {"202", "机房"}, {"203", "仓库"},
            {"204", "辅助附属设施建筑"}, {"299", "其他工业建筑"}, {"301", "电视塔（信号发射塔）"},
            {"302", "纪念塔（碑）"}, {"303", "广告牌（塔）"}, {"304", "水工构筑物"},
            {"305", "工业构筑物"}, {"399", "其他构筑物"}, {"0101", "居住建筑"},
            {"113", "其他建筑工程"}, {"abc", "其他建筑工程"}, {nullptr, "其他建筑工程"}});
}

TEST(CodeTables, ProjectCategory)
{
    expectTexts("工程类别", projectCategoryOf,
        {{"0", "建筑"}, {"1", "装饰"}, {"2", "安装"}, {"3", "市政"}, {"4", "园林"}, {"5", "矿山"},
            {"6", "构筑物"}, {"7", "城市轨道交通"}, {"8", "爆破工程"}, {"9", "建筑"},
            {"-1", "建筑"}, {nullptr, "建筑"}});
}

TEST(CodeTables, StructureType)
{
    expectTexts("结构类型", structureTypeOf,
        {{"0", "框架"}, {"1", "框剪"}, {"2", "砖混"}, {"3", "剪力墙"}, {"4", "筒体"}, {"5", "排架"},
            {"6", "其他"}, {"x", "框架"}, // not a number counts as 0
            {nullptr, "框架"}});
}

TEST(CodeTables, ResourceCategory)
{
    // The order breaks at 13 and 14, which give 5 and 4. "010" must be read as decimal 10 and give
    // 1; read as octal it would be 8 and fall to the default 2.
    const std::pair<const char*, int> cases[] = {{"10", 1}, {"11", 2}, {"12", 3}, {"13", 5},
        {"14", 4}, {"15", 2}, {"0", 2}, {"9", 2}, {"x", 2}, {"", 2}, {nullptr, 2}, {"010", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(resourceCategoryOf(elementWith("人材机类别", c.first)), c.second)
            << (c.first ? c.first : "(missing)");
}

class CityNameOptionTest : public RunContextTest
{
protected:
    // The row is a temporary handle, but the write through it reaches the model that is returned.
    static NUXModel modelWithCity(const QString& city)
    {
        const NUXModel model = ratesModel(QStringLiteral("costratios.json"));
        tableOf(model, QStringLiteral("Option"))[0].setAsString(QStringLiteral("CityName"), city);
        return model;
    }
};

TEST_F(CityNameOptionTest, ReadsTheModelsOwnCityFirst)
{
    // The project model gets another city, so the answer shows which of the two was read.
    TKVRunContext::instance().setModel(modelWithCity(QStringLiteral("杭州地区")));
    EXPECT_EQ(
        cityNameOption(modelWithCity(QStringLiteral("台州地区"))), QStringLiteral("台州地区"));
}

TEST_F(CityNameOptionTest, FallsBackToTheProjectModelsCity)
{
    const NUXModel job = modelWithCity(QString());
    // An empty city counts as none. No project model with a city is set yet, so the fallback is
    // empty too.
    EXPECT_EQ(cityNameOption(job), QString());
    TKVRunContext::instance().setModel(modelWithCity(QStringLiteral("台州地区")));
    EXPECT_EQ(cityNameOption(job), QStringLiteral("台州地区"));
    // A model without options reads as empty as well.
    EXPECT_EQ(cityNameOption(ratesModel(QStringLiteral("fees.json"))), QStringLiteral("台州地区"));
    // A null model is accepted here, whereas applyZJCostRatios throws on one.
    EXPECT_EQ(cityNameOption(NUXModel()), QStringLiteral("台州地区"));
}

} // namespace
