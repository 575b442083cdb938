// The document the JT reader writes, label by label and shape by shape. The
// texts under data/ are what the reader wrote while OCCT's
// XCAFDoc_ShapeTool::UpdateAssemblies made the assemblies' compounds at the
// end of the transfer; whatever makes them now must write the same.
#include "common/TestWaits.h"
#include "import/jt/JtModelReader.h"
#include "import/jt/JtReader.h"
#include "import/support/DocumentText.h"
#include "import/support/ImportTestSupport.h"
#include "import/support/JtFakes.h"
#include "import/support/JtPlant.h"

#include <BRep_Builder.hxx>
#include <STEPControl_Controller.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TNaming_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

using namespace JtFakes;

namespace
{
  const char* const THE_CONROD = "/usr/share/assimp/models/JT/conrod.jt";

  std::string expectedText(const std::string& theName)
  {
    std::ifstream aFile(std::string(VMX_SOURCE_DIR) + "/tests/import/data/" + theName);
    std::ostringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
  }

  //! Every assembly's compound emptied, as a new label has it, and made
  //! again by OCCT from the components.
  void rebuildAssemblies(const Handle(CadDocument)& theDoc)
  {
    const Handle(XCAFDoc_ShapeTool) aShapeTool = theDoc->ShapeTool();
    for (TDF_ChildIterator aLabelIter(aShapeTool->Label()); aLabelIter.More(); aLabelIter.Next())
    {
      if (XCAFDoc_ShapeTool::IsAssembly(aLabelIter.Value()))
      {
        TopoDS_Compound anEmpty;
        BRep_Builder().MakeCompound(anEmpty);
        TNaming_Builder(aLabelIter.Value()).Generated(anEmpty);
      }
    }
    aShapeTool->UpdateAssemblies();
  }
} // namespace

TEST(JtAssembly, DocumentIsTheOneTheReaderAlwaysWrote)
{
  STEPControl_Controller::Init();
  JtReader::StaticInit();
  const struct
  {
    const char* What;
    const char* Path;
    std::function<Handle(JtModelSource)()> Source;
    const char* Expected;
  } aCases[] = {
    {"conrod", THE_CONROD, []() { return Handle(JtModelSource)(new JtModelReader()); }, "jt_conrod.document.txt"},
    {"plant", "plant.jt", []() { return Handle(JtModelSource)(new FakeSource(JtPlant::Make())); },
     "jt_plant.document.txt"},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.What);
    if (aCase.Path == std::string(THE_CONROD) && !std::ifstream(THE_CONROD).good())
    {
      continue; // assimp-testmodels is not installed
    }
    const std::string anExpected = expectedText(aCase.Expected);
    ASSERT_FALSE(anExpected.empty());
    const ScopedSource aSource(aCase.Source());
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    const Handle(JtReader) aReader = new JtReader(aDoc, -1, FileFormat::JT);
    ASSERT_TRUE(aReader->Perform(aCase.Path, Handle(Message_ProgressIndicator)()));
    const std::string aText = DocumentText::Of(aDoc);
    EXPECT_EQ(aText, anExpected);
    // The compounds are the ones OCCT makes of the components.
    rebuildAssemblies(aDoc);
    EXPECT_EQ(DocumentText::Of(aDoc), aText);
  }
}

// A second file read into a document that holds the first: the
// assemblies of both hold the compounds OCCT makes of their components.
TEST(JtAssembly, SecondFileIntoOneDocumentKeepsEveryCompoundWhole)
{
  STEPControl_Controller::Init();
  JtReader::StaticInit();
  const ScopedSource aSource(new FakeSource(JtPlant::Make()));
  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  for (int aRead = 0; aRead < 2; ++aRead)
  {
    const Handle(JtReader) aReader = new JtReader(aDoc, -1, FileFormat::JT);
    ASSERT_TRUE(aReader->Perform("plant.jt", Handle(Message_ProgressIndicator)()));
  }
  TDF_LabelSequence aFree;
  aDoc->ShapeTool()->GetFreeShapes(aFree);
  EXPECT_EQ(aFree.Length(), 6);
  const std::string aText = DocumentText::Of(aDoc);
  rebuildAssemblies(aDoc);
  EXPECT_EQ(DocumentText::Of(aDoc), aText);
}

// A forked child (a benchmark's run, a helper process) reads JT files on a
// pool of its own: the workers its parent's pool had waiting for the next
// job when it forked do not exist there.
TEST(JtAssembly, AForkedChildWritesTheSameDocument)
{
  if (!std::ifstream(THE_CONROD).good())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  STEPControl_Controller::Init();
  JtReader::StaticInit();
  const ScopedSource aSource(new JtModelReader());
  const std::string anExpected = expectedText("jt_conrod.document.txt");
  const auto aRead = []()
  {
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    const Handle(JtReader) aReader = new JtReader(aDoc, -1, FileFormat::JT);
    return aReader->Perform(THE_CONROD, Handle(Message_ProgressIndicator)()) ? DocumentText::Of(aDoc) : std::string();
  };
  // The parent's shared pool has run the reader's jobs: its workers wait.
  ASSERT_EQ(aRead(), anExpected);
  const auto aChild = [&]()
  {
    // A read that hangs ends the child here.
    ::alarm(unsigned(std::max(1, TestWaits::Ms(20000) / 1000)));
    std::_Exit(aRead() == anExpected ? 0 : 1);
  };
  // Forked as it is: a child started afresh would have no workers to lose.
  const std::string aStyle = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(aChild(), ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, aStyle);
}
