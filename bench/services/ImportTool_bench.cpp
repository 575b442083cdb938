// Whole import (read, mesh, build and display presentations in a context
// without display) of linkrods.step, of a flat assembly of 1000 instances of
// primitives and of a nested assembly of OCCT's sample parts (10 units x 20
// groups x 5 parts = 1000 coloured, named leaf instances; also 10 x 200 x 5 =
// 10,000), through ImportTool
// and through OCCT's plain path in the same run: STEPCAFControl_Reader,
// BRepMesh_IncrementalMesh with the same parameters and one XCAFPrs_AISObject
// per free shape. Rounds alternate peer and ours so that the load of the
// machine hits both; the figures are medians.
// Fails (exit code 1) above 1.25 times OCCT on linkrods, 2 times on the assemblies.
//
//   ImportTool_bench [--rounds N] [--only-samples | --only CASE] [--keep FOLDER] [--tree]
//
// --only runs one case (linkrods, flat, samples or samples10k), to profile it alone.
// --tree has ImportTool build the assembly tree too, as the program does (into
// the services tests' tree nodes).

#include "../../tests/services/support/ImportToolTestKit.h"
#include "import/ModelReaders.h"
#include "services/ImportTool.h"
#include "viewer/CafShapePrsWalk.h"
#include "viewer/OcctDisplayMode.h"

#include <AIS_DisplayMode.hxx>
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <V3d_Viewer.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFPrs_AISObject.hxx>
#include <gp_Trsf.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
  int nbRounds = 3;         // set once from the command line
  bool isTreeBuilt = false; // set once from the command line

  const int THE_NB_INSTANCES = 1000;

  Handle(V3d_Viewer) headlessViewer()
  {
    return new V3d_Viewer(new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false));
  }

  double secondsSince(const std::chrono::steady_clock::time_point& theStart)
  {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - theStart).count();
  }

  //! Seconds for one import through ImportTool into a fresh document and context.
  double timeOurs(const Handle(TDocStd_Application)& theApp, const std::string& thePath, int& theNbOwners)
  {
    const Handle(OcctDefaultStyle) aStyle = new OcctDefaultStyle();
    const Handle(OcctContext) aContext = new OcctContext(headlessViewer(), aStyle);
    // The program shows a model in smooth shading from its first frame: the
    // context is in that mode while importing (the peer shows AIS_Shaded).
    aContext->SetDisplayMode(DisplayMode_SmoothShading, false);
    ImportToolHost aHost;
    aHost.Document = new CadDocument(theApp);
    aHost.DefaultStyle = aStyle;
    aHost.Context = [aContext] { return aContext; };
    std::unique_ptr<ImportToolTree> aTree;
    if (isTreeBuilt)
    {
      aTree.reset(new ImportToolTestKit::Tree());
    }
    ImportTool aTask(aHost, {QString::fromStdString(thePath)}, 0, new ProgressIndicator(-1), std::move(aTree));

    const auto aStart = std::chrono::steady_clock::now();
    const TaskStatus aStatus = aTask.Perform();
    const double aSeconds = secondsSince(aStart);
    if (aStatus != TaskStatus_Done)
    {
      std::fprintf(stderr, "import of %s ended with status %d\n", thePath.c_str(), int(aStatus));
      std::exit(2);
    }
    theNbOwners = 0;
    ForEachShapePrsObject(AllObjects(*aContext),
                          [&](const Handle(AIS_InteractiveObject)&, const Handle(CafShapePrs)& thePrs)
                          { theNbOwners += thePrs->Owners().Length(); });
    return aSeconds;
  }

  //! Seconds for OCCT's plain path with the meshing parameters ImportTool uses.
  double timePeer(const Handle(TDocStd_Application)& theApp, const std::string& thePath)
  {
    const Handle(OcctDefaultStyle) aStyle = new OcctDefaultStyle();
    const Handle(AIS_InteractiveContext) aContext = new AIS_InteractiveContext(headlessViewer());
    Handle(TDocStd_Document) aDoc;
    theApp->NewDocument("BinXCAF", aDoc);

    const auto aStart = std::chrono::steady_clock::now();
    STEPCAFControl_Reader aReader;
    if (aReader.ReadFile(thePath.c_str()) != IFSelect_RetDone || !aReader.Transfer(aDoc))
    {
      std::fprintf(stderr, "OCCT could not read %s\n", thePath.c_str());
      std::exit(2);
    }
    TDF_LabelSequence aFree;
    XCAFDoc_DocumentTool::ShapeTool(aDoc->Main())->GetFreeShapes(aFree);
    TopoDS_Compound aCompound;
    BRep_Builder aBuilder;
    aBuilder.MakeCompound(aCompound);
    for (TDF_LabelSequence::Iterator aLabelIter(aFree); aLabelIter.More(); aLabelIter.Next())
    {
      aBuilder.Add(aCompound, XCAFDoc_ShapeTool::GetShape(aLabelIter.Value()));
    }
    Bnd_Box aBox;
    BRepBndLib::Add(aCompound, aBox, false);
    double aXmin, aYmin, aZmin, aXmax, aYmax, aZmax;
    aBox.Get(aXmin, aYmin, aZmin, aXmax, aYmax, aZmax);
    IMeshTools_Parameters aParams = aStyle->meshParameters;
    aParams.Deflection = std::max({aXmax - aXmin, aYmax - aYmin, aZmax - aZmin}) * aStyle->DeviationCoefficient() * 4.0;
    aParams.Angle = aStyle->DeviationAngle();
    BRepMesh_IncrementalMesh aMesher(aCompound, aParams);
    for (TDF_LabelSequence::Iterator aLabelIter(aFree); aLabelIter.More(); aLabelIter.Next())
    {
      aContext->Display(new XCAFPrs_AISObject(aLabelIter.Value()), AIS_Shaded, 0, false);
    }
    return secondsSince(aStart);
  }

  //! Writes an assembly of THE_NB_INSTANCES instances of ten different parts.
  bool writeAssembly(const Handle(TDocStd_Application)& theApp, const std::string& thePath)
  {
    const Handle(CadDocument) aDoc = new CadDocument(theApp);
    const Handle(XCAFDoc_ShapeTool) aShapeTool = aDoc->ShapeTool();
    TDF_Label aParts[10];
    for (int aPartIter = 0; aPartIter < 10; ++aPartIter)
    {
      const TopoDS_Shape aShape = aPartIter % 2 == 0 ? BRepPrimAPI_MakeBox(5.0 + aPartIter, 4.0, 3.0).Shape()
                                                     : BRepPrimAPI_MakeCylinder(1.0 + 0.1 * aPartIter, 6.0).Shape();
      aParts[aPartIter] = aShapeTool->AddShape(aShape, false);
      TDataStd_Name::Set(aParts[aPartIter], TCollection_ExtendedString("Part") + aPartIter);
    }
    const TDF_Label anAsm = aShapeTool->NewShape();
    TDataStd_Name::Set(anAsm, "Assembly");
    for (int anInstIter = 0; anInstIter < THE_NB_INSTANCES; ++anInstIter)
    {
      gp_Trsf aMove;
      aMove.SetTranslation(gp_Vec(20.0 * (anInstIter % 32), 20.0 * (anInstIter / 32), 0.0));
      aShapeTool->AddComponent(anAsm, aParts[anInstIter % 10], TopLoc_Location(aMove));
    }
    aShapeTool->UpdateAssemblies();
    STEPCAFControl_Writer aWriter;
    return aWriter.Transfer(aDoc->Document(), STEPControl_AsIs) && aWriter.Write(thePath.c_str()) == IFSelect_RetDone;
  }

  //! Writes the nested assembly of OCCT's sample parts: 10 units, each of
  //! theNbGroups instances of its own group of 5 parts (parts shared by all
  //! groups), every label named and every part and unit coloured.
  bool writeSampleAssembly(const Handle(TDocStd_Application)& theApp, const std::string& thePath, int theNbGroups,
                           int& theNbFaces)
  {
    static const char* THE_PARTS[5] = {"Pump_Nut.brep", "Pump_TopCover.brep", "Axis_of_bearing.brep", "Ball.brep",
                                       "CrankArm.brep"};
    const Handle(CadDocument) aDoc = new CadDocument(theApp);
    const Handle(XCAFDoc_ShapeTool) aShapeTool = aDoc->ShapeTool();
    const Handle(XCAFDoc_ColorTool) aColorTool = aDoc->ColorTool();
    TDF_Label aParts[5];
    int aPartFaces[5] = {};
    for (int aPartIter = 0; aPartIter < 5; ++aPartIter)
    {
      TopoDS_Shape aShape;
      const std::string aFile = std::string("/usr/share/opencascade/data/occ/") + THE_PARTS[aPartIter];
      if (!BRepTools::Read(aShape, aFile.c_str(), BRep_Builder()) || aShape.IsNull())
      {
        std::fprintf(stderr, "cannot read %s (package occt-misc)\n", aFile.c_str());
        return false;
      }
      for (TopExp_Explorer aFaceIter(aShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
      {
        ++aPartFaces[aPartIter];
      }
      aParts[aPartIter] = aShapeTool->AddShape(aShape, false);
      TDataStd_Name::Set(aParts[aPartIter], TCollection_ExtendedString(THE_PARTS[aPartIter]));
      aColorTool->SetColor(aParts[aPartIter],
                           Quantity_Color(0.2 * aPartIter, 0.5, 1.0 - 0.2 * aPartIter, Quantity_TOC_RGB),
                           XCAFDoc_ColorGen);
    }
    theNbFaces = 0;
    const TDF_Label aRoot = aShapeTool->NewShape();
    TDataStd_Name::Set(aRoot, "Sample assembly");
    for (int aUnitIter = 0; aUnitIter < 10; ++aUnitIter)
    {
      const TDF_Label aGroup = aShapeTool->NewShape();
      TDataStd_Name::Set(aGroup, TCollection_ExtendedString("Group ") + aUnitIter);
      for (int aPartIter = 0; aPartIter < 5; ++aPartIter)
      {
        gp_Trsf aMove;
        aMove.SetTranslation(gp_Vec(0.0, 0.0, 150.0 * aPartIter));
        aShapeTool->AddComponent(aGroup, aParts[(aPartIter + aUnitIter) % 5], TopLoc_Location(aMove));
      }
      const TDF_Label aUnit = aShapeTool->NewShape();
      TDataStd_Name::Set(aUnit, TCollection_ExtendedString("Unit ") + aUnitIter);
      for (int anInstIter = 0; anInstIter < theNbGroups; ++anInstIter)
      {
        gp_Trsf aMove;
        aMove.SetTranslation(gp_Vec(300.0 * (anInstIter % 20), 0.0, 400.0 * (anInstIter / 20)));
        const TDF_Label aComp = aShapeTool->AddComponent(aUnit, aGroup, TopLoc_Location(aMove));
        TDataStd_Name::Set(aComp, TCollection_ExtendedString("Group instance ") + anInstIter);
        if (anInstIter % 4 == 0)
        {
          aColorTool->SetColor(aComp, Quantity_Color(Quantity_NOC_ORANGE), XCAFDoc_ColorSurf);
        }
      }
      gp_Trsf aMove;
      aMove.SetTranslation(gp_Vec(0.0, 1000.0 * aUnitIter, 0.0));
      const TDF_Label aComp = aShapeTool->AddComponent(aRoot, aUnit, TopLoc_Location(aMove));
      TDataStd_Name::Set(aComp, TCollection_ExtendedString("Unit instance ") + aUnitIter);
      for (int aPartIter = 0; aPartIter < 5; ++aPartIter)
      {
        theNbFaces += theNbGroups * aPartFaces[(aPartIter + aUnitIter) % 5];
      }
    }
    aShapeTool->UpdateAssemblies();
    STEPCAFControl_Writer aWriter;
    aWriter.SetColorMode(true);
    aWriter.SetNameMode(true);
    return aWriter.Transfer(aDoc->Document(), STEPControl_AsIs) && aWriter.Write(thePath.c_str()) == IFSelect_RetDone;
  }

  double median(std::vector<double> theValues)
  {
    std::sort(theValues.begin(), theValues.end());
    const size_t aMid = theValues.size() / 2;
    return theValues.size() % 2 == 1 ? theValues[aMid] : 0.5 * (theValues[aMid - 1] + theValues[aMid]);
  }

  //! Paired rounds for both paths (peer first, then ours, in turn); prints the
  //! medians and the median of the paired ratios and returns whether it holds.
  bool compare(const char* theWhat, const Handle(TDocStd_Application)& theApp, const std::string& thePath,
               double theMaxRatio)
  {
    std::vector<double> aPeers, anOurs, aRatios;
    int aNbOwners = 0;
    for (int aRound = 0; aRound < nbRounds; ++aRound)
    {
      aPeers.push_back(timePeer(theApp, thePath));
      anOurs.push_back(timeOurs(theApp, thePath, aNbOwners));
      aRatios.push_back(anOurs.back() / aPeers.back());
    }
    const double aRatio = median(aRatios);
    std::printf("%s, medians of %d paired rounds\n", theWhat, nbRounds);
    std::printf("  OCCT plain path: %.3f s\n", median(aPeers));
    std::printf("  ImportTool:      %.3f s (%d parts shown)\n", median(anOurs), aNbOwners);
    std::printf("  ratio %.2f (limit %.2f)\n", aRatio, theMaxRatio);
    std::fflush(stdout);
    return aRatio <= theMaxRatio;
  }
}

int main(int theArgc, char** theArgv)
{
  QCoreApplication anApp(theArgc, theArgv);
  ModelReaders::Register();
  std::string anOnly;
  std::string aKeep;
  for (int anArg = 1; anArg < theArgc; ++anArg)
  {
    if (std::strcmp(theArgv[anArg], "--rounds") == 0 && anArg + 1 < theArgc)
    {
      nbRounds = std::max(1, std::atoi(theArgv[++anArg]));
    }
    else if (std::strcmp(theArgv[anArg], "--only-samples") == 0)
    {
      anOnly = "samples";
    }
    else if (std::strcmp(theArgv[anArg], "--only") == 0 && anArg + 1 < theArgc)
    {
      anOnly = theArgv[++anArg];
    }
    else if (std::strcmp(theArgv[anArg], "--keep") == 0 && anArg + 1 < theArgc)
    {
      aKeep = theArgv[++anArg];
    }
    else if (std::strcmp(theArgv[anArg], "--tree") == 0)
    {
      isTreeBuilt = true;
    }
  }
  OSD::SetSignal(false);
  // the readers' progress texts would dominate the output
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
  const Handle(TDocStd_Application) aDocApp = CadDocument::CreateXCAFApp();

  const std::string aLinkrods = "/usr/share/opencascade/data/step/linkrods.step";
  if (!QFile::exists(QString::fromStdString(aLinkrods)))
  {
    std::fprintf(stderr, "%s is missing (package occt-misc)\n", aLinkrods.c_str());
    return 2;
  }
  const std::string anAssembly = (QDir::tempPath() + "/ImportTool_bench_assembly.step").toStdString();
  if (!writeAssembly(aDocApp, anAssembly))
  {
    std::fprintf(stderr, "cannot write %s\n", anAssembly.c_str());
    return 2;
  }

  const auto isRun = [&anOnly](const char* theCase) { return anOnly.empty() || anOnly == theCase; };
  const bool isLinkrodsOk = !isRun("linkrods") || compare("linkrods.step", aDocApp, aLinkrods, 1.25);
  const bool isAssemblyOk = !isRun("flat") || compare("assembly of 1000 instances", aDocApp, anAssembly, 2.0);
  QFile::remove(QString::fromStdString(anAssembly));

  // The sample assembly at 1,000 and at 10,000 leaf instances (200 groups
  // per unit): what grows with the instances, not with the geometry.
  bool isSamplesOk = true;
  const struct
  {
    const char* name;
    int nbGroups;
  } THE_SAMPLES[] = {{"samples", 20}, {"samples10k", 200}};
  for (const auto& aCase : THE_SAMPLES)
  {
    if (!isRun(aCase.name))
    {
      continue;
    }
    const std::string aName = std::string("sample_assembly_") + std::to_string(aCase.nbGroups * 50) + ".step";
    const std::string aSamples =
      aKeep.empty() ? (QDir::tempPath() + "/ImportTool_bench_").toStdString() + aName : aKeep + "/" + aName;
    int aNbFaces = 0;
    if (!writeSampleAssembly(aDocApp, aSamples, aCase.nbGroups, aNbFaces))
    {
      std::fprintf(stderr, "cannot write %s\n", aSamples.c_str());
      return 2;
    }
    const std::string aTitle = "sample parts, 10 x " + std::to_string(aCase.nbGroups)
                               + " x 5 = " + std::to_string(aCase.nbGroups * 50) + " leaf instances, "
                               + std::to_string(aNbFaces) + " faces";
    isSamplesOk = compare(aTitle.c_str(), aDocApp, aSamples, 2.0) && isSamplesOk;
    if (aKeep.empty())
    {
      QFile::remove(QString::fromStdString(aSamples));
    }
  }
  return isLinkrodsOk && isAssemblyOk && isSamplesOk ? 0 : 1;
}
