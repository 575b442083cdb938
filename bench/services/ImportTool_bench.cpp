// Whole import (read, mesh, build and display presentations in a context
// without display) of linkrods.step and of an assembly of 1000 instances,
// through ImportTool and through OCCT's plain path in the same run:
// STEPCAFControl_Reader, BRepMesh_IncrementalMesh with the same parameters
// and one XCAFPrs_AISObject per free shape.
// Fails (exit code 1) above 1.25 times OCCT on linkrods, 2 times on the assembly.

#include "services/ImportTool.h"

#include <AIS_DisplayMode.hxx>
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TopoDS_Compound.hxx>
#include <V3d_Viewer.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFPrs_AISObject.hxx>
#include <gp_Trsf.hxx>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

namespace
{
  const int THE_NB_ROUNDS = 3;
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
    ImportToolHost aHost;
    aHost.Document = new CadDocument(theApp);
    aHost.DefaultStyle = aStyle;
    aHost.Context = [aContext] { return aContext; };
    ImportTool aTask(aHost, { QString::fromStdString(thePath) }, 0, new ProgressIndicator(-1));

    const auto aStart = std::chrono::steady_clock::now();
    const TaskStatus aStatus = aTask.Perform();
    const double aSeconds = secondsSince(aStart);
    if (aStatus != TaskStatus_Done)
    {
      std::fprintf(stderr, "import of %s ended with status %d\n", thePath.c_str(), int(aStatus));
      std::exit(2);
    }
    theNbOwners = 0;
    AIS_ListOfInteractive anObjects;
    aContext->ObjectsInside(anObjects, AIS_KindOfInteractive_None, -1);
    for (AIS_ListOfInteractive::Iterator anObjIter(anObjects); anObjIter.More(); anObjIter.Next())
    {
      const Handle(CafShapePrs) aPrs = OcctContext::getShapePrs(anObjIter.Value());
      theNbOwners += aPrs.IsNull() ? 0 : aPrs->Owners().Length();
    }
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
    aParams.Deflection = std::max({ aXmax - aXmin, aYmax - aYmin, aZmax - aZmin }) * aStyle->DeviationCoefficient() * 4.0;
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
      const TopoDS_Shape aShape = aPartIter % 2 == 0
                                ? BRepPrimAPI_MakeBox(5.0 + aPartIter, 4.0, 3.0).Shape()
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

  //! Best of the rounds for both paths; prints and returns whether the ratio holds.
  bool compare(const char* theWhat, const Handle(TDocStd_Application)& theApp, const std::string& thePath, double theMaxRatio)
  {
    double aBestOurs = 1.0e100;
    double aBestPeer = 1.0e100;
    int aNbOwners = 0;
    for (int aRound = 0; aRound < THE_NB_ROUNDS; ++aRound)
    {
      aBestPeer = std::min(aBestPeer, timePeer(theApp, thePath));
      aBestOurs = std::min(aBestOurs, timeOurs(theApp, thePath, aNbOwners));
    }
    const double aRatio = aBestOurs / aBestPeer;
    std::printf("%s, best of %d rounds\n", theWhat, THE_NB_ROUNDS);
    std::printf("  OCCT plain path: %.3f s\n", aBestPeer);
    std::printf("  ImportTool:      %.3f s (%d parts shown)\n", aBestOurs, aNbOwners);
    std::printf("  ratio %.2f (limit %.2f)\n", aRatio, theMaxRatio);
    return aRatio <= theMaxRatio;
  }
}

int main(int theArgc, char** theArgv)
{
  QCoreApplication anApp(theArgc, theArgv);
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

  const bool isLinkrodsOk = compare("linkrods.step", aDocApp, aLinkrods, 1.25);
  const bool isAssemblyOk = compare("assembly of 1000 instances", aDocApp, anAssembly, 2.0);
  QFile::remove(QString::fromStdString(anAssembly));
  return isLinkrodsOk && isAssemblyOk ? 0 : 1;
}
