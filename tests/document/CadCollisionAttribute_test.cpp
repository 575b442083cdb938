#include "document/CadCollisionAttribute.h"
#include "support/DocumentTestKit.h"

#include <gtest/gtest.h>

#include <TDF_AttributeIterator.hxx>
#include <TDF_CopyLabel.hxx>
#include <TDF_RelocationTable.hxx>
#include <TDataStd_Integer.hxx>

using namespace DocumentTestKit;

namespace
{
  int nbCollisionAttributes(const TDF_Label& theLabel)
  {
    int aCount = 0;
    for (TDF_AttributeIterator anIt(theLabel); anIt.More(); anIt.Next())
    {
      aCount += anIt.Value()->ID() == CadCollisionAttribute::GetID() ? 1 : 0;
    }
    return aCount;
  }

  bool collisionOf(const TDF_Label& theLabel, bool& theValue)
  {
    opencascade::handle<CadCollisionAttribute> anAttr;
    if (!theLabel.FindAttribute(CadCollisionAttribute::GetID(), anAttr))
    {
      return false;
    }
    theValue = anAttr->Get();
    return true;
  }
}

TEST(CadCollisionAttributeTest, IdentityAndDefaults)
{
  EXPECT_EQ(Standard_GUID("209DB61F-1D98-4572-BC03-863BDD30D23F"), CadCollisionAttribute::GetID());
  EXPECT_STREQ("CadCollisionAttribute", CadCollisionAttribute::get_type_descriptor()->Name());
  const opencascade::handle<CadCollisionAttribute> anAttr = new CadCollisionAttribute();
  EXPECT_TRUE(anAttr->Get());
  EXPECT_EQ(CadCollisionAttribute::GetID(), anAttr->ID());
  EXPECT_TRUE(CadCollisionAttribute::Set(TDF_Label(), false).IsNull());
}

TEST(CadCollisionAttributeTest, SetTwiceChangesTheSameAttribute)
{
  const opencascade::handle<CadDocument> aDoc = NewDocument();
  const TDF_Label aLabel = AddPart(aDoc, Box(1.0));
  const opencascade::handle<CadCollisionAttribute> aFirst = CadCollisionAttribute::Set(aLabel, false);
  EXPECT_FALSE(aFirst->Get());
  const opencascade::handle<CadCollisionAttribute> aSecond = CadCollisionAttribute::Set(aLabel, true);
  EXPECT_EQ(aFirst, aSecond);
  EXPECT_TRUE(aSecond->Get());
  EXPECT_EQ(1, nbCollisionAttributes(aLabel));
}

// Undo goes through Backup/Restore: an aborted or undone change brings the
// previous value back.
TEST(CadCollisionAttributeTest, ChangesAreUndone)
{
  const opencascade::handle<CadDocument> aDoc = NewDocument();
  const opencascade::handle<TDocStd_Document>& aTDoc = aDoc->Document();
  const TDF_Label aLabel = AddPart(aDoc, Box(1.0));

  aTDoc->OpenCommand();
  CadCollisionAttribute::Set(aLabel, false);
  aTDoc->CommitCommand();

  aTDoc->OpenCommand();
  CadCollisionAttribute::Set(aLabel, true);
  bool aValue = false;
  ASSERT_TRUE(collisionOf(aLabel, aValue));
  EXPECT_TRUE(aValue);
  aTDoc->AbortCommand();
  ASSERT_TRUE(collisionOf(aLabel, aValue));
  EXPECT_FALSE(aValue);

  aTDoc->OpenCommand();
  CadCollisionAttribute::Set(aLabel, true);
  aTDoc->CommitCommand();
  ASSERT_TRUE(aTDoc->Undo());
  ASSERT_TRUE(collisionOf(aLabel, aValue));
  EXPECT_FALSE(aValue);
  ASSERT_TRUE(aTDoc->Redo());
  ASSERT_TRUE(collisionOf(aLabel, aValue));
  EXPECT_TRUE(aValue);
}

// Copying a label carries the flag (NewEmpty gives true, Paste the value).
TEST(CadCollisionAttributeTest, LabelCopyCarriesTheValue)
{
  const opencascade::handle<CadDocument> aDoc = NewDocument();
  const TDF_Label aSource = aDoc->Document()->Main().FindChild(10);
  const TDF_Label aTarget = aDoc->Document()->Main().FindChild(11);
  CadCollisionAttribute::Set(aSource, false);

  TDF_CopyLabel aCopy(aSource, aTarget);
  aCopy.Perform();
  ASSERT_TRUE(aCopy.IsDone());
  bool aValue = true;
  ASSERT_TRUE(collisionOf(aTarget, aValue));
  EXPECT_FALSE(aValue);

  const opencascade::handle<CadCollisionAttribute> aFrom = CadCollisionAttribute::Set(aSource, false);
  const opencascade::handle<TDF_Attribute> anEmpty = aFrom->NewEmpty();
  ASSERT_FALSE(opencascade::handle<CadCollisionAttribute>::DownCast(anEmpty).IsNull());
  EXPECT_TRUE(opencascade::handle<CadCollisionAttribute>::DownCast(anEmpty)->Get());

  // an attribute of another type is left alone by Paste and Restore
  const opencascade::handle<TDataStd_Integer> anOther = new TDataStd_Integer();
  aFrom->Paste(anOther, new TDF_RelocationTable());
  aFrom->Restore(anOther);
  EXPECT_FALSE(aFrom->Get());
}
