/*
 * Translates coded attributes of a tender element into fixed host texts or ids, and reads single
 * options from a model. Most translations read the attribute as a number and search a small table,
 * with a fallback text for unknown codes; city and investment type compare the raw text instead.
 * cityNameOption goes through optionField and falls back on the model held by the run context.
 * Nothing here writes to a model or an element.
 */
#include "TKVCodeTables.h"

#include "TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace {

struct NumberEntry
{
    int code;
    const char* text; // UTF-8
};

QString codeText(const MRWXMLNode& element, const char* attribute)
{
    return element.attribute(QString::fromUtf8(attribute), QString());
}

int codeNumber(const MRWXMLNode& element, const char* attribute)
{
    return strToInt(element.attributeView(QString::fromUtf8(attribute)));
}

// The first entry with the code wins; a code outside the table gives the fallback text.
template<size_t N>
QString lookUp(int code, const NumberEntry (&table)[N], const char* otherwise)
{
    for (const NumberEntry& entry : table)
        if (entry.code == code)
            return QString::fromUtf8(entry.text);
    return QString::fromUtf8(otherwise);
}

} // namespace

// The position in the list is the code: "3" gives 台州市. A missing or unknown code falls back to
// entry 0, the province.
QString cityNameOf(const MRWXMLNode& element)
{
    // Compared as text: "01" is not the code 1.
    static const char* const cities[] = {"浙江", "杭州市", "宁波市", "台州市", "丽水市", "嘉兴市",
        "金华市", "衢州市", "湖州市", "绍兴市", "温州市"};
    const QString code = codeText(element, "工程地市");
    for (int i = 0; i < int(sizeof(cities) / sizeof(cities[0])); ++i)
        if (code == QString::number(i))
            return QString::fromUtf8(cities[i]);
    return QString::fromUtf8(cities[0]);
}

// Only the exact text "1" selects the first result, so a missing attribute reads as 国有投资.
QString investmentTypeOf(const MRWXMLNode& element)
{
    return codeText(element, "投资类型") == QLatin1String("1") ? QStringLiteral("非国有投资")
                                                               : QStringLiteral("国有投资");
}

// Code 0 is not in the table, so a missing attribute gives the empty text.
QString projectTypeOf(const MRWXMLNode& element)
{
    static const NumberEntry types[]
        = {{1, "民用建筑"}, {2, "工业建筑"}, {3, "构筑物"}, {9, "其他建筑"}};
    return lookUp(codeNumber(element, "工程类型"), types, "");
}

// The hundreds digit follows the codes of projectTypeOf: 1 civil, 2 industrial, 3 structures.
QString buildingClassOf(const MRWXMLNode& element)
{
    static const NumberEntry classes[] = {
        {101, "居住建筑"},
        {102, "办公建筑"},
        {103, "旅店酒店"},
        {104, "商业建筑"},
        {105, "居民服务建筑"},
        {106, "文化建筑"},
        {107, "教育建筑"},
        {108, "体育建筑"},
        {109, "卫生建筑"},
        {110, "科研建筑"},
        {111, "交通建筑"},
        {112, "人防建筑"},
        {199, "其他民用建筑"},
        {201, "厂房"},
        {202, "机房"},
        {203, "仓库"},
        {204, "辅助附属设施建筑"},
        {299, "其他工业建筑"},
        {301, "电视塔（信号发射塔）"},
        {302, "纪念塔（碑）"},
        {303, "广告牌（塔）"},
        {304, "水工构筑物"},
        {305, "工业构筑物"},
        {399, "其他构筑物"},
    };
    return lookUp(codeNumber(element, "工程分类"), classes, "其他建筑工程");
}

// Code 0 is a real entry here, but its text equals the fallback, so a missing attribute and an
// unknown code give the same result.
QString projectCategoryOf(const MRWXMLNode& element)
{
    static const NumberEntry categories[] = {
        {0, "建筑"},
        {1, "装饰"},
        {2, "安装"},
        {3, "市政"},
        {4, "园林"},
        {5, "矿山"},
        {6, "构筑物"},
        {7, "城市轨道交通"},
        {8, "爆破工程"},
    };
    return lookUp(codeNumber(element, "工程类别"), categories, "建筑");
}

// A missing attribute reads as 0 and therefore gives 框架; 其他 is left for numbers outside 0 to 5.
QString structureTypeOf(const MRWXMLNode& element)
{
    static const NumberEntry structures[] = {
        {0, "框架"},
        {1, "框剪"},
        {2, "砖混"},
        {3, "剪力墙"},
        {4, "筒体"},
        {5, "排架"},
    };
    return lookUp(codeNumber(element, "结构类型"), structures, "其他");
}

// Not a plain offset: 13 becomes 5 and 14 becomes 4. An unknown code shares the result 2 with code
// 11.
int resourceCategoryOf(const MRWXMLNode& element)
{
    switch (codeNumber(element, "人材机类别")) {
    case 10:
        return 1;
    case 11:
        return 2;
    case 12:
        return 3;
    case 13:
        return 5;
    case 14:
        return 4;
    default:
        return 2;
    }
}

// The null checks run from the outside in, as each step needs the object before it.
NUXField optionField(const NUXModel& model, const QString& name)
{
    if (model.isNull() || model[0].isNull())
        return NUXField();
    const NUXPropTable options(model[0].findTable(TKVTableNames::Option));
    return options.isNull() ? NUXField() : options.findField(name);
}

// Only an empty result triggers the second lookup, so the given model's own city takes precedence.
QString cityNameOption(const NUXModel& model)
{
    const auto cityOf = [](const NUXModel& m) {
        const NUXField city = optionField(m, TKVOptionNames::CityName);
        return city.isValid() ? city.asString() : QString();
    };
    const QString city = cityOf(model);
    return city.isEmpty() ? cityOf(TKVRunContext::instance().model()) : city;
}
