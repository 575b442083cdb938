#include "import/CadImportFactory.h"
#include "import/FileFormatTable.h"
#include "import/FileFormatTools.h"

#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// The rows must agree with the persisted format names and must not claim an
// extension twice: a row added later that breaks either would send files to
// the wrong reader or change what the settings store.
TEST(FileFormatTable, RowsMatchTheFormatNamesAndOwnTheirExtensions)
{
  std::map<std::string, FileFormat> anOwners;
  for (int aValue = 1; aValue < FileFormat_NbFormats; ++aValue)
  {
    const FileFormat aFormat = static_cast<FileFormat>(aValue);
    SCOPED_TRACE(FileFormat_Name(aFormat));
    const FileFormatRow* aRow = FileFormatTable::Find(aFormat);
    ASSERT_NE(nullptr, aRow) << "a format without a row";
    EXPECT_STREQ(FileFormat_Name(aFormat), aRow->Name);
    for (const char* anExt : aRow->Extensions)
    {
      const auto anInserted = anOwners.emplace(anExt, aFormat);
      EXPECT_TRUE(anInserted.second) << anExt << " also belongs to " << FileFormat_Name(anInserted.first->second);
    }
  }
  EXPECT_EQ(nullptr, FileFormatTable::Find(FileFormat::UNKNOWN));
  EXPECT_EQ(nullptr, FileFormatTable::Find(static_cast<FileFormat>(FileFormat_NbFormats)));
}

// Detection and the factory read the same rows: a file named with a row's
// extension is detected as its format (a ".json" project only with its data
// files), and the format's reader, when it has one, reads that format.
TEST(FileFormatTable, DetectionAndFactoryFollowTheRows)
{
  ImportTest::TempDir aDir;
  aDir.Write("project/data/r/r.occ", "x");
  CadImportFactory::StaticInit();
  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  for (const FileFormatRow& aRow : FileFormatTable::Rows())
  {
    SCOPED_TRACE(aRow.Name);
    for (const char* anExt : aRow.Extensions)
    {
      const std::string aPath = aDir / (std::string("project/model.") + anExt);
      EXPECT_EQ(aRow.Format, FileFormatTools::DetectByExtension(aPath.c_str())) << anExt;
    }
    const Handle(CadImport) aReader = CadImportFactory::CreateReader(aDoc, -1, aRow.Format);
    EXPECT_EQ(aRow.CreateReader != nullptr, !aReader.IsNull());
    if (!aReader.IsNull())
    {
      EXPECT_EQ(aRow.Format, aReader->Format());
    }
  }
  // Without its data files a ".json" file is no model.
  EXPECT_EQ(FileFormat::UNKNOWN, FileFormatTools::DetectByExtension((aDir / "model.json").c_str()));
}
