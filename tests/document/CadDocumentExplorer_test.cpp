#include "document/CadCollisionAttribute.h"
#include "document/CadDocument.h"
#include "document/CadDocumentExplorer.h"
#include "support/DocumentTestKit.h"

#include <gtest/gtest.h>

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Standard_ProgramError.hxx>
#include <XCAFPrs_DocumentExplorer.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace DocumentTestKit;

namespace
{
  struct Visit
  {
    std::string Id;
    std::string Label;
    std::string RefLabel;
    int Depth;
    bool IsAssembly;
    gp_Trsf Trsf;
    CafShapeStyle Style;
  };

  std::vector<Visit> walk(CadDocumentExplorer& theExp)
  {
    std::vector<Visit> aVisits;
    for (; theExp.More(); theExp.Next())
    {
      const CadDocumentNode& aNode = theExp.Current();
      aVisits.push_back({aNode.Id.ToCString(), Entry(aNode.Label), Entry(aNode.RefLabel), theExp.CurrentDepth(),
                         aNode.IsAssembly, aNode.Location.Transformation(), aNode.Style});
    }
    return aVisits;
  }

  std::vector<Visit> walkFreeShapes(const opencascade::handle<CadDocument>& theDoc, bool theToStop)
  {
    TDF_LabelSequence aRoots;
    theDoc->ShapeTool()->GetFreeShapes(aRoots);
    CadDocumentExplorer anExp(aRoots, theToStop, theDoc->ColorTool(), CafShapeStyle());
    return walk(anExp);
  }

  std::string id(std::initializer_list<TDF_Label> thePath)
  {
    std::string anId;
    for (const TDF_Label& aLabel : thePath)
    {
      anId += (anId.empty() ? "" : "\n") + Entry(aLabel) + ".";
    }
    return anId;
  }

  bool sameTrsf(const gp_Trsf& theA, const gp_Trsf& theB)
  {
    for (int aRow = 1; aRow <= 3; ++aRow)
    {
      for (int aCol = 1; aCol <= 4; ++aCol)
      {
        if (std::abs(theA.Value(aRow, aCol) - theB.Value(aRow, aCol)) > 1e-12)
        {
          return false;
        }
      }
    }
    return true;
  }

  //! Counts warnings sent to the default messenger.
  class WarningPrinter : public Message_Printer
  {
  public:
    mutable int NbWarnings = 0;

  protected:
    void send(const TCollection_AsciiString&, const Message_Gravity theGravity) const override
    {
      if (theGravity == Message_Warning)
      {
        ++NbWarnings;
      }
    }
  };

  //! Installs a WarningPrinter for its lifetime.
  class WarningCounter
  {
  public:
    WarningCounter()
    : myPrinter(new WarningPrinter())
    {
      Message::DefaultMessenger()->AddPrinter(myPrinter);
    }
    ~WarningCounter() { Message::DefaultMessenger()->RemovePrinter(myPrinter); }
    int NbWarnings() const { return myPrinter->NbWarnings; }

  private:
    opencascade::handle<WarningPrinter> myPrinter;
  };
}

// Depth-first pre-order over a two-level assembly with a shared part: every
// instance once per path, with ids, depths and accumulated locations.
TEST(CadDocumentExplorerTest, WalksAssemblyInPreOrderWithPathsAndLocations)
{
  const Assembly anAsm = MakeAssembly();
  const gp_Trsf aSubPart = (anAsm.LocRootSub * anAsm.LocSubPart).Transformation();
  const gp_Trsf aSubOther = (anAsm.LocRootSub * anAsm.LocSubOther).Transformation();

  struct Expected
  {
    std::string Id;
    TDF_Label Label, RefLabel;
    int Depth;
    bool IsAssembly;
    gp_Trsf Trsf;
  };
  const std::vector<Expected> aWithAssemblies = {
    {id({anAsm.Root}), anAsm.Root, anAsm.Root, 0, true, gp_Trsf()},
    {id({anAsm.Root, anAsm.RootSub}), anAsm.RootSub, anAsm.Sub, 1, true, anAsm.LocRootSub.Transformation()},
    {id({anAsm.Root, anAsm.RootSub, anAsm.SubPart}), anAsm.SubPart, anAsm.Part, 2, false, aSubPart},
    {id({anAsm.Root, anAsm.RootSub, anAsm.SubOther}), anAsm.SubOther, anAsm.Other, 2, false, aSubOther},
    {id({anAsm.Root, anAsm.RootPart}), anAsm.RootPart, anAsm.Part, 1, false, anAsm.LocRootPart.Transformation()},
  };

  for (bool toStop : {true, false})
  {
    SCOPED_TRACE(toStop ? "stop at assemblies" : "leaves only");
    const std::vector<Visit> aVisits = walkFreeShapes(anAsm.Doc, toStop);
    std::vector<Expected> anExpected;
    for (const Expected& anItem : aWithAssemblies)
    {
      if (toStop || !anItem.IsAssembly)
      {
        anExpected.push_back(anItem);
      }
    }
    ASSERT_EQ(anExpected.size(), aVisits.size());
    for (size_t anIndex = 0; anIndex < aVisits.size(); ++anIndex)
    {
      SCOPED_TRACE(anExpected[anIndex].Id);
      EXPECT_EQ(anExpected[anIndex].Id, aVisits[anIndex].Id);
      EXPECT_EQ(Entry(anExpected[anIndex].Label), aVisits[anIndex].Label);
      EXPECT_EQ(Entry(anExpected[anIndex].RefLabel), aVisits[anIndex].RefLabel);
      EXPECT_EQ(anExpected[anIndex].Depth, aVisits[anIndex].Depth);
      EXPECT_EQ(anExpected[anIndex].IsAssembly, aVisits[anIndex].IsAssembly);
      EXPECT_TRUE(sameTrsf(anExpected[anIndex].Trsf, aVisits[anIndex].Trsf));
    }
  }
}

// Order, locations and path ids agree with OCCT's own explorer on the same
// document (its ids separate levels with "/").
TEST(CadDocumentExplorerTest, AgreesWithOcctExplorer)
{
  Assembly anAsm = MakeAssembly();
  // a second root: a plain part placed on its own
  const TDF_Label aLoose = AddPart(anAsm.Doc, Box(3.0));
  anAsm.Doc->ShapeTool()->SetShape(aLoose, Box(3.0).Moved(Translation(7, 7, 7)));

  for (bool toStop : {true, false})
  {
    SCOPED_TRACE(toStop ? "stop at assemblies" : "leaves only");
    const std::vector<Visit> aOurs = walkFreeShapes(anAsm.Doc, toStop);
    std::vector<Visit> aTheirs;
    XCAFPrs_DocumentExplorer anOcct(anAsm.Doc->Document(), toStop ? XCAFPrs_DocumentExplorerFlags_None
                                                                  : XCAFPrs_DocumentExplorerFlags_OnlyLeafNodes);
    for (; anOcct.More(); anOcct.Next())
    {
      std::string anId = anOcct.Current().Id.ToCString();
      for (char& aChar : anId)
      {
        aChar = aChar == '/' ? '\n' : aChar;
      }
      aTheirs.push_back({anId, Entry(anOcct.Current().Label), Entry(anOcct.Current().RefLabel), 0, false,
                         anOcct.Current().Location.Transformation(), CafShapeStyle()});
    }
    ASSERT_EQ(aTheirs.size(), aOurs.size());
    for (size_t anIndex = 0; anIndex < aOurs.size(); ++anIndex)
    {
      SCOPED_TRACE(aTheirs[anIndex].Id);
      EXPECT_EQ(aTheirs[anIndex].Id, aOurs[anIndex].Id);
      EXPECT_EQ(aTheirs[anIndex].Label, aOurs[anIndex].Label);
      EXPECT_EQ(aTheirs[anIndex].RefLabel, aOurs[anIndex].RefLabel);
      EXPECT_TRUE(sameTrsf(aTheirs[anIndex].Trsf, aOurs[anIndex].Trsf));
    }
  }
}

// Style resolution on one instance of one part: part colours first, then the
// instance's; generic colours set both surface and curve.
TEST(CadDocumentExplorerTest, ResolvesStylesFromPartThenInstance)
{
  enum Target
  {
    OnPart,
    OnInstance
  };
  struct ColorSet
  {
    Target Where;
    XCAFDoc_ColorType Type;
    Quantity_NameOfColor Color;
    float Alpha;
  };
  struct Case
  {
    const char* Name;
    std::vector<ColorSet> Colors;
    std::vector<std::pair<Target, bool>> Collisions;
    bool HasSurf;
    Quantity_NameOfColor Surf;
    float SurfAlpha;
    bool HasCurv;
    Quantity_NameOfColor Curv;
    bool Collision;
  };
  const std::vector<Case> aCases = {
    {"nothing", {}, {}, false, Quantity_NOC_BLACK, 1.0f, false, Quantity_NOC_BLACK, true},
    {"generic on part",
     {{OnPart, XCAFDoc_ColorGen, Quantity_NOC_RED, 1.0f}},
     {},
     true,
     Quantity_NOC_RED,
     1.0f,
     true,
     Quantity_NOC_RED,
     true},
    {"generic with alpha",
     {{OnPart, XCAFDoc_ColorGen, Quantity_NOC_RED, 0.25f}},
     {},
     true,
     Quantity_NOC_RED,
     0.25f,
     true,
     Quantity_NOC_RED,
     true},
    {"surface on part",
     {{OnPart, XCAFDoc_ColorSurf, Quantity_NOC_BLUE1, 1.0f}},
     {},
     true,
     Quantity_NOC_BLUE1,
     1.0f,
     false,
     Quantity_NOC_BLACK,
     true},
    {"curve on part",
     {{OnPart, XCAFDoc_ColorCurv, Quantity_NOC_GREEN, 1.0f}},
     {},
     false,
     Quantity_NOC_BLACK,
     1.0f,
     true,
     Quantity_NOC_GREEN,
     true},
    {"surface beats generic on one label",
     {{OnPart, XCAFDoc_ColorGen, Quantity_NOC_RED, 1.0f}, {OnPart, XCAFDoc_ColorSurf, Quantity_NOC_BLUE1, 1.0f}},
     {},
     true,
     Quantity_NOC_BLUE1,
     1.0f,
     true,
     Quantity_NOC_RED,
     true},
    {"generic on part, surface on instance",
     {{OnPart, XCAFDoc_ColorGen, Quantity_NOC_RED, 1.0f}, {OnInstance, XCAFDoc_ColorSurf, Quantity_NOC_BLUE1, 1.0f}},
     {},
     true,
     Quantity_NOC_BLUE1,
     1.0f,
     true,
     Quantity_NOC_RED,
     true},
    {"generic on both",
     {{OnPart, XCAFDoc_ColorGen, Quantity_NOC_RED, 1.0f}, {OnInstance, XCAFDoc_ColorGen, Quantity_NOC_YELLOW, 1.0f}},
     {},
     true,
     Quantity_NOC_YELLOW,
     1.0f,
     true,
     Quantity_NOC_YELLOW,
     true},
    {"surface on part, curve on instance",
     {{OnPart, XCAFDoc_ColorSurf, Quantity_NOC_BLUE1, 1.0f}, {OnInstance, XCAFDoc_ColorCurv, Quantity_NOC_GREEN, 1.0f}},
     {},
     true,
     Quantity_NOC_BLUE1,
     1.0f,
     true,
     Quantity_NOC_GREEN,
     true},
    {"collision false on part",
     {},
     {{OnPart, false}},
     false,
     Quantity_NOC_BLACK,
     1.0f,
     false,
     Quantity_NOC_BLACK,
     false},
    {"collision false on part, true on instance",
     {},
     {{OnPart, false}, {OnInstance, true}},
     false,
     Quantity_NOC_BLACK,
     1.0f,
     false,
     Quantity_NOC_BLACK,
     true},
  };

  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const opencascade::handle<CadDocument> aDoc = NewDocument();
    const TDF_Label aPart = AddPart(aDoc, Box(1.0));
    const TDF_Label anAsm = AddAssembly(aDoc);
    const TDF_Label anInst = aDoc->ShapeTool()->AddComponent(anAsm, aPart, Translation(1, 2, 3));
    for (const ColorSet& aSet : aCase.Colors)
    {
      aDoc->ColorTool()->SetColor(aSet.Where == OnPart ? aPart : anInst,
                                  Quantity_ColorRGBA(Quantity_Color(aSet.Color), aSet.Alpha), aSet.Type);
    }
    for (const std::pair<Target, bool>& aSet : aCase.Collisions)
    {
      CadCollisionAttribute::Set(aSet.first == OnPart ? aPart : anInst, aSet.second);
    }

    const std::vector<Visit> aVisits = walkFreeShapes(aDoc, false);
    ASSERT_EQ(1u, aVisits.size());
    const CafShapeStyle& aStyle = aVisits[0].Style;
    EXPECT_EQ(aCase.HasSurf, aStyle.IsSetColorSurf());
    if (aCase.HasSurf)
    {
      EXPECT_EQ(Quantity_ColorRGBA(Quantity_Color(aCase.Surf), aCase.SurfAlpha), aStyle.GetColorSurfRGBA());
    }
    EXPECT_EQ(aCase.HasCurv, aStyle.IsSetColorCurv());
    if (aCase.HasCurv)
    {
      EXPECT_EQ(Quantity_Color(aCase.Curv), aStyle.GetColorCurv());
    }
    EXPECT_EQ(aCase.Collision, aStyle.hasCollision);
    EXPECT_TRUE(aStyle.IsVisible());
  }
}

// Styles flow down the assembly: a sub-assembly instance's colour reaches its
// leaves unless they override it; the root assembly keeps the default style.
TEST(CadDocumentExplorerTest, InheritsStylesDownTheAssembly)
{
  const Assembly anAsm = MakeAssembly();
  const opencascade::handle<XCAFDoc_ColorTool> aColors = anAsm.Doc->ColorTool();
  aColors->SetColor(anAsm.Root, Quantity_Color(Quantity_NOC_ORANGE), XCAFDoc_ColorGen);
  aColors->SetColor(anAsm.RootSub, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorGen);
  aColors->SetColor(anAsm.Other, Quantity_Color(Quantity_NOC_BLUE1), XCAFDoc_ColorSurf);
  CadCollisionAttribute::Set(anAsm.Sub, false);

  CafShapeStyle aDefault;
  aDefault.material = Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Gold);
  aDefault.texturePath = "tex.png";
  TDF_LabelSequence aRoots;
  anAsm.Doc->ShapeTool()->GetFreeShapes(aRoots);
  CadDocumentExplorer anExp(aRoots, true, aColors, aDefault);
  const std::vector<Visit> aVisits = walk(anExp);
  ASSERT_EQ(5u, aVisits.size());

  // root assembly: exactly the default style, its own colour is not applied
  EXPECT_FALSE(aVisits[0].Style.IsSetColorSurf());
  EXPECT_FALSE(aVisits[0].Style.IsSetColorCurv());
  EXPECT_EQ(aDefault.material.Name(), aVisits[0].Style.material.Name());
  // sub-assembly instance: its colour and its part's collision flag
  EXPECT_EQ(Quantity_Color(Quantity_NOC_RED), aVisits[1].Style.GetColorSurf());
  EXPECT_FALSE(aVisits[1].Style.hasCollision);
  // part under it inherits everything
  EXPECT_EQ(Quantity_Color(Quantity_NOC_RED), aVisits[2].Style.GetColorSurf());
  EXPECT_EQ(Quantity_Color(Quantity_NOC_RED), aVisits[2].Style.GetColorCurv());
  EXPECT_FALSE(aVisits[2].Style.hasCollision);
  // other part overrides the surface only
  EXPECT_EQ(Quantity_Color(Quantity_NOC_BLUE1), aVisits[3].Style.GetColorSurf());
  EXPECT_EQ(Quantity_Color(Quantity_NOC_RED), aVisits[3].Style.GetColorCurv());
  // the shared part's second instance, directly under the root: uncoloured
  EXPECT_FALSE(aVisits[4].Style.IsSetColorSurf());
  EXPECT_TRUE(aVisits[4].Style.hasCollision);
  // resolution never touches material or texture
  for (const Visit& aVisit : aVisits)
  {
    EXPECT_EQ(Graphic3d_NameOfMaterial_Gold, aVisit.Style.material.Name());
    EXPECT_STREQ("tex.png", aVisit.Style.texturePath.ToCString());
  }
}

TEST(CadDocumentExplorerTest, WithoutColorToolEveryNodeGetsTheDefaultStyle)
{
  const Assembly anAsm = MakeAssembly();
  anAsm.Doc->ColorTool()->SetColor(anAsm.Part, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorGen);
  CafShapeStyle aDefault;
  aDefault.SetColorSurf(Quantity_Color(Quantity_NOC_GREEN));
  CadDocumentExplorer anExp(anAsm.Root, false, opencascade::handle<XCAFDoc_ColorTool>(), aDefault);
  const std::vector<Visit> aVisits = walk(anExp);
  ASSERT_EQ(3u, aVisits.size());
  for (const Visit& aVisit : aVisits)
  {
    EXPECT_EQ(aDefault, aVisit.Style);
    EXPECT_EQ(Quantity_Color(Quantity_NOC_GREEN), aVisit.Style.GetColorSurf());
  }
}

// A simple root is delivered once, placed and coloured; null roots are skipped.
TEST(CadDocumentExplorerTest, SimpleRootsAndNullRoots)
{
  const opencascade::handle<CadDocument> aDoc = NewDocument();
  const TDF_Label aFirst = AddPart(aDoc, Box(1.0).Moved(Translation(4, 5, 6)));
  const TDF_Label aSecond = AddPart(aDoc, Box(2.0));
  aDoc->ColorTool()->SetColor(aFirst, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorCurv);

  TDF_LabelSequence aRoots;
  aRoots.Append(TDF_Label());
  aRoots.Append(aFirst);
  aRoots.Append(TDF_Label());
  aRoots.Append(aSecond);
  aRoots.Append(TDF_Label());
  CadDocumentExplorer anExp(aRoots, true, aDoc->ColorTool(), CafShapeStyle());
  const std::vector<Visit> aVisits = walk(anExp);
  ASSERT_EQ(2u, aVisits.size());
  EXPECT_EQ(Entry(aFirst) + ".", aVisits[0].Id);
  EXPECT_EQ(0, aVisits[0].Depth);
  EXPECT_FALSE(aVisits[0].IsAssembly);
  EXPECT_TRUE(sameTrsf(Translation(4, 5, 6).Transformation(), aVisits[0].Trsf));
  EXPECT_EQ(Quantity_Color(Quantity_NOC_RED), aVisits[0].Style.GetColorCurv());
  EXPECT_EQ(Entry(aSecond) + ".", aVisits[1].Id);
  EXPECT_FALSE(aVisits[1].Style.IsSetColorCurv());
  EXPECT_THROW(anExp.Next(), Standard_ProgramError);

  CadDocumentExplorer anEmpty;
  EXPECT_FALSE(anEmpty.More());
  EXPECT_THROW(anEmpty.Next(), Standard_ProgramError);
  anEmpty.Init(TDF_LabelSequence(), true, aDoc->ColorTool(), CafShapeStyle());
  EXPECT_FALSE(anEmpty.More());
}

// Empty assemblies are delivered without leaves; components without any
// attribute are skipped.
TEST(CadDocumentExplorerTest, EmptyAssembliesAndBareComponents)
{
  const opencascade::handle<CadDocument> aDoc = NewDocument();
  const TDF_Label aPart = AddPart(aDoc, Box(1.0));
  // an assembly whose only component was removed
  const TDF_Label anEmpty = AddAssembly(aDoc);
  aDoc->ShapeTool()->RemoveComponent(aDoc->ShapeTool()->AddComponent(anEmpty, aPart, TopLoc_Location()));
  ASSERT_TRUE(XCAFDoc_ShapeTool::IsAssembly(anEmpty));
  ASSERT_EQ(0, XCAFDoc_ShapeTool::NbComponents(anEmpty));
  const TDF_Label aRoot = AddAssembly(aDoc);
  const TDF_Label anEmptyInst = aDoc->ShapeTool()->AddComponent(aRoot, anEmpty, TopLoc_Location());
  const TDF_Label aBare = aRoot.NewChild();
  const TDF_Label aPartInst = aDoc->ShapeTool()->AddComponent(aRoot, aPart, TopLoc_Location());
  ASSERT_FALSE(aBare.HasAttribute());

  CadDocumentExplorer anExp(aRoot, true, aDoc->ColorTool(), CafShapeStyle());
  std::vector<Visit> aVisits = walk(anExp);
  ASSERT_EQ(3u, aVisits.size());
  EXPECT_EQ(Entry(aRoot), aVisits[0].Label);
  EXPECT_EQ(Entry(anEmptyInst), aVisits[1].Label);
  EXPECT_TRUE(aVisits[1].IsAssembly);
  EXPECT_EQ(Entry(aPartInst), aVisits[2].Label);
  EXPECT_EQ(1, aVisits[2].Depth);

  anExp.Init(aRoot, false, aDoc->ColorTool(), CafShapeStyle());
  aVisits = walk(anExp);
  ASSERT_EQ(1u, aVisits.size());
  EXPECT_EQ(Entry(aPartInst), aVisits[0].Label);

  // a root assembly with nothing in it yields nothing when leaves only
  anExp.Init(anEmpty, false, aDoc->ColorTool(), CafShapeStyle());
  EXPECT_FALSE(anExp.More());

  // runs of root assemblies, empty ones among them
  TDF_LabelSequence aRoots;
  aRoots.Append(anEmpty);
  aRoots.Append(aRoot);
  aRoots.Append(anEmpty);
  aRoots.Append(aRoot);
  anExp.Init(aRoots, false, aDoc->ColorTool(), CafShapeStyle());
  aVisits = walk(anExp);
  ASSERT_EQ(2u, aVisits.size());
  EXPECT_EQ(Entry(aPartInst), aVisits[0].Label);
  EXPECT_EQ(Entry(aPartInst), aVisits[1].Label);
  anExp.Init(aRoots, true, aDoc->ColorTool(), CafShapeStyle());
  EXPECT_EQ(8u, walk(anExp).size());
}

// A component that refers to its own assembly or to an ancestor must not
// make the walk endless: the cycle is cut with a warning.
TEST(CadDocumentExplorerTest, ReferenceCyclesAreCutWithWarning)
{
  struct Case
  {
    const char* Name;
    bool ToAncestor;
  };
  for (const Case& aCase : {Case{"self", false}, Case{"ancestor", true}})
  {
    SCOPED_TRACE(aCase.Name);
    const opencascade::handle<CadDocument> aDoc = NewDocument();
    const opencascade::handle<XCAFDoc_ShapeTool> aTool = aDoc->ShapeTool();
    const TDF_Label aPart = AddPart(aDoc, Box(1.0));
    const TDF_Label aRoot = AddAssembly(aDoc);
    const TDF_Label aSub = AddAssembly(aDoc);
    aTool->AddComponent(aRoot, aSub, TopLoc_Location());
    const TDF_Label aPartInst = aTool->AddComponent(aSub, aPart, TopLoc_Location());
    const TDF_Label aBad = aTool->AddComponent(aSub, aCase.ToAncestor ? aRoot : aSub, TopLoc_Location());
    ASSERT_FALSE(aBad.IsNull());

    for (bool toStop : {true, false})
    {
      WarningCounter aWarnings;
      CadDocumentExplorer anExp(aRoot, toStop, aDoc->ColorTool(), CafShapeStyle());
      std::vector<Visit> aVisits;
      for (int aGuard = 0; anExp.More() && aGuard < 100; ++aGuard, anExp.Next())
      {
        aVisits.push_back(
          {anExp.Current().Id.ToCString(), Entry(anExp.Current().Label), "", 0, false, gp_Trsf(), CafShapeStyle()});
      }
      EXPECT_FALSE(anExp.More());
      ASSERT_EQ(toStop ? 3u : 1u, aVisits.size());
      EXPECT_EQ(Entry(toStop ? aRoot : aPartInst), aVisits.front().Label);
      EXPECT_EQ(1, aWarnings.NbWarnings());
    }
  }
}

// Deep nesting needs no call depth; the depth reported follows the stack.
TEST(CadDocumentExplorerTest, DeepChainOfAssemblies)
{
  const int aDepth = 300;
  const opencascade::handle<CadDocument> aDoc = NewDocument();
  const opencascade::handle<XCAFDoc_ShapeTool> aTool = aDoc->ShapeTool();
  TDF_Label aLower = AddPart(aDoc, Box(1.0));
  for (int aLevel = 0; aLevel < aDepth; ++aLevel)
  {
    const TDF_Label anAsm = AddAssembly(aDoc);
    aTool->AddComponent(anAsm, aLower, Translation(1, 0, 0));
    aLower = anAsm;
  }

  CadDocumentExplorer anExp(aLower, true, aDoc->ColorTool(), CafShapeStyle());
  const std::vector<Visit> aVisits = walk(anExp);
  ASSERT_EQ(size_t(aDepth + 1), aVisits.size());
  for (int anIndex = 0; anIndex <= aDepth; ++anIndex)
  {
    EXPECT_EQ(anIndex, aVisits[size_t(anIndex)].Depth);
  }
  const Visit& aLeaf = aVisits.back();
  EXPECT_FALSE(aLeaf.IsAssembly);
  EXPECT_NEAR(double(aDepth), aLeaf.Trsf.TranslationPart().X(), 1e-9);
  EXPECT_EQ(size_t(aDepth), size_t(std::count(aLeaf.Id.begin(), aLeaf.Id.end(), '\n')));
}
