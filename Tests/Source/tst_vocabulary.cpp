/*
 * Checks that the vocabulary's names have the right text, are complete even while globals are
 * still being initialised, and are shared static strings whose copies allocate nothing.
 */
#include "Vocabulary/TKVVocabulary.h"

#include <gtest/gtest.h>

namespace {

// Read while the program loads, as a global of any file that includes the vocabulary may do.
const QString measureItemAtLoad = TKVTableNames::CSXMMeasureItem;
// C++ does not fix the order in which globals of different source files are initialised. If the
// joined names were built at run time, these copies could be taken too early and be empty.
const QString billItemAtLoad = TKVTableNames::FBFXBQItem;

struct JoinedName
{
    // A reference, so the comparison reads the vocabulary's own string and not a copy of it.
    const QString& name;
    const char* text;
};

TEST(Vocabulary, JoinedTableNamesArePrefixThenTable)
{
    const JoinedName cases[] = {
        {TKVTableNames::CSXMFormulaEstiItem, "CSXM:FormulaEstiItem"},
        {TKVTableNames::CSXMLMMDetail, "CSXM:LMMDetail"},
        {TKVTableNames::CSXMMeasureItem, "CSXM:MeasureItem"},
        {TKVTableNames::CSXMMeasureItemTitle, "CSXM:MeasureItemTitle"},
        {TKVTableNames::CSXMNormItem, "CSXM:NormItem"},
        {TKVTableNames::FBFXBQItem, "FBFX:BQItem"},
        {TKVTableNames::FBFXBQItemTitle, "FBFX:BQItemTitle"},
        {TKVTableNames::FBFXLMMDetail, "FBFX:LMMDetail"},
        {TKVTableNames::FBFXNormItem, "FBFX:NormItem"},
    };
    for (const JoinedName& c : cases)
        EXPECT_EQ(c.name, QLatin1String(c.text));
}

TEST(Vocabulary, JoinedNamesAreWholeWhenReadAtLoad)
{
    EXPECT_EQ(measureItemAtLoad, QLatin1String("CSXM:MeasureItem"));
    EXPECT_EQ(billItemAtLoad, QLatin1String("FBFX:BQItem"));
}

// Naming a table or a field must cost nothing: the texts are static literals, never counted.
TEST(Vocabulary, PlainNamesAreStaticLiterals)
{
    const QString* names[] = {&TKVTableNames::BusinessDB, &TKVTableNames::BidNode,
        &TKVFieldNames::OwnerGUID, &TKVFieldNames::FloorArea, &TKVOptionNames::XMLDecodeOpiton,
        &TKVOptionNames::BQLocked, &TKVRequestKeys::JobTplTypeID, &TKVFileNames::OtherFile,
        &TKVMessages::SyncBQDBInfoFailed, &TKVDataTexts::CivilGradingFactor};
    for (const QString* name : names) {
        // Copying a QString normally raises a reference count. For a static literal there is none
        // to raise, and the equal data pointers show that the copy shares the text.
        QString copy = *name;
        EXPECT_TRUE(copy.data_ptr()->ref.isStatic()) << name->toStdString();
        EXPECT_EQ(copy.constData(), name->constData());
    }
}

} // namespace
