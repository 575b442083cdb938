// An IGES transformation matrix that OCCT cannot read whole keeps what its
// memory held in the numbers it missed; the curves it places came out of it
// as garbage the translator could follow for ever. Such a file is refused.

#include "support/ImportTestSupport.h"

#include "import/shape/CadImportShape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  using ImportTest::ScopedRecorder;
  using ImportTest::TempDir;

  //! One IGES line: 72 columns of data, the section letter, the line number.
  std::string igesLine(const std::string& theData, char theSection, int theNumber)
  {
    std::string aNumber = std::to_string(theNumber);
    return (theData + std::string(72 - theData.size(), ' ')) + theSection + std::string(7 - aNumber.size(), ' ')
           + aNumber + "\n";
  }

  std::string field(int theValue)
  {
    const std::string aText = std::to_string(theValue);
    return std::string(8 - aText.size(), ' ') + aText;
  }

  //! A circular arc of radius 10 placed by a transformation matrix of the
  //! twelve numbers theMatrix ("1.,0.,0.,5.,...").
  std::string arcWithMatrix(const std::string& theMatrix)
  {
    const std::vector<std::string> aGlobal = {
      "1H,,1H;,4HTest,8Hfile.igs,4HTest,4HTest,32,38,6,308,15,4HTest,1.,2,",
      "2HMM,1,0.01,15H20260101.000000,1E-07,100.,1Ha,1Hb,11,0,",
      "15H20260101.000000;",
    };
    // Directory entries: type, parameter line, structure, font, level, view,
    // matrix, label display, status; then type, weight, colour, line count, form.
    const std::vector<std::string> anEntries = {
      field(124) + field(1) + field(0) + field(0) + field(0) + field(0) + field(0) + field(0) + "00000200",
      field(124) + field(0) + field(0) + field(1) + field(0),
      field(100) + field(2) + field(0) + field(0) + field(0) + field(0) + field(1) + field(0) + "00000000",
      field(100) + field(0) + field(0) + field(1) + field(0),
    };
    const std::vector<std::pair<std::string, int>> aParameters = {
      {"124," + theMatrix + ";", 1},
      {"100,0.,0.,0.,10.,0.,0.,10.;", 3},
    };
    std::string aText = igesLine("", 'S', 1);
    for (size_t anIndex = 0; anIndex < aGlobal.size(); ++anIndex)
    {
      aText += igesLine(aGlobal[anIndex], 'G', int(anIndex) + 1);
    }
    for (size_t anIndex = 0; anIndex < anEntries.size(); ++anIndex)
    {
      aText += igesLine(anEntries[anIndex], 'D', int(anIndex) + 1);
    }
    for (size_t anIndex = 0; anIndex < aParameters.size(); ++anIndex)
    {
      const std::string& aData = aParameters[anIndex].first;
      aText += igesLine(aData + std::string(64 - aData.size(), ' ') + field(aParameters[anIndex].second), 'P',
                        int(anIndex) + 1);
    }
    return aText + igesLine("S0000001G0000003D0000004P0000002", 'T', 1);
  }
} // namespace

TEST(IgesMatrixTest, MatrixNotReadWholeIsRefused)
{
  TempDir aDir;
  const struct
  {
    const char* Name;
    const char* Matrix;
    bool IsRead;
  } aCases[] = {
    {"numbers", "1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,30.", true},
    {"a number that is not one", "1.,0.,0.#0.,0.,1.,0.,0.,0.,0.,1.,30.", false},
    {"a text in place of a number", "1.,0.,0.,5.,0.,1.,0.,0.,0.,0.,1.,1Hx", false},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aPath = aDir.Write("arc.igs", arcWithMatrix(aCase.Matrix));
    ScopedRecorder aLog;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, FileFormat::IGES);
    EXPECT_EQ(aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)()), aCase.IsRead);
    EXPECT_EQ(
      aLog->Has(Message_Fail, "File '" + aPath + "' is damaged: its transformation matrix D1 could not be read"),
      !aCase.IsRead);
  }
}
