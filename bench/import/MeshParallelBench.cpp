// Meshing of exact models read by our readers, serial against parallel, in
// the same run: reads each file once (STEP, IGES, BREP), then meshes its free
// shapes as one compound, as the import task does, with the default style's
// parameters (relative deflection 0.001 x 4 of the box size, angle 0.1) and
// InParallel off and on in turns (A B A B, the triangulation removed before
// each), prints both times, the median of the pair ratios parallel/serial and
// whether every face got the same number of triangles and nodes.
//
//   MeshParallelBench [--pairs N] FILE...        (default 5 pairs)

#include "ChildProcess.h"

#include "document/CadDocument.h"
#include "import/CadImport.h"
#include "import/CadImportFactory.h"
#include "import/FileFormatTools.h"
#include "import/ModelReaders.h"

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Message_ProgressIndicator.hxx>
#include <OSD.hxx>
#include <OSD_Timer.hxx>
#include <Poly_Triangulation.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
  //! The free shapes of the file as one compound; null when the read failed.
  TopoDS_Shape readModel(const std::string& thePath)
  {
    const TCollection_AsciiString aPath(thePath.c_str());
    FileFormat aFormat = FileFormatTools::DetectByContent(aPath);
    if (aFormat == FileFormat::UNKNOWN)
    {
      aFormat = FileFormatTools::DetectByExtension(aPath);
    }
    const Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
    const Handle(CadImport) aReader = CadImportFactory::CreateReader(aDoc, -1, aFormat);
    if (aReader.IsNull() || !aReader->Perform(aPath, Handle(Message_ProgressIndicator)()))
    {
      return TopoDS_Shape();
    }
    TDF_LabelSequence aFree;
    aDoc->ShapeTool()->GetFreeShapes(aFree);
    TopoDS_Compound aCompound;
    BRep_Builder aBuilder;
    aBuilder.MakeCompound(aCompound);
    for (const TDF_Label& aLabel : aFree)
    {
      aBuilder.Add(aCompound, XCAFDoc_ShapeTool::GetShape(aLabel));
    }
    return aCompound;
  }

  //! Triangles and nodes of every face, in explorer order.
  std::vector<int> faceCounts(const TopoDS_Shape& theShape)
  {
    std::vector<int> aCounts;
    for (TopExp_Explorer aFaceIter(theShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
    {
      TopLoc_Location aLoc;
      const Handle(Poly_Triangulation) aTris = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
      aCounts.push_back(aTris.IsNull() ? -1 : aTris->NbTriangles());
      aCounts.push_back(aTris.IsNull() ? -1 : aTris->NbNodes());
    }
    return aCounts;
  }

  double median(std::vector<double> theValues)
  {
    std::sort(theValues.begin(), theValues.end());
    return theValues[theValues.size() / 2];
  }

  //! Meshes theShape afresh; returns the seconds taken.
  double mesh(const TopoDS_Shape& theShape, const IMeshTools_Parameters& theParams)
  {
    BRepTools::Clean(theShape);
    OSD_Timer aTimer;
    aTimer.Start();
    BRepMesh_IncrementalMesh aMesher;
    aMesher.SetShape(theShape);
    aMesher.ChangeParameters() = theParams;
    aMesher.Perform();
    aTimer.Stop();
    return aTimer.ElapsedTime();
  }
}

int main(int theArgc, char** theArgv)
{
  OSD::SetSignal(false);
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  CadImportFactory::StaticInit();
  ModelReaders::Register();
  int aNbPairs = 5;
  std::vector<std::string> aFiles;
  BenchChild::ParseCountAndFiles(theArgc, theArgv, "--pairs", aNbPairs, aFiles);
  if (aFiles.empty())
  {
    std::fprintf(stderr, "usage: MeshParallelBench [--pairs N] FILE...\n");
    return 2;
  }

  bool isSame = true;
  for (const std::string& aFile : aFiles)
  {
    const TopoDS_Shape aShape = readModel(aFile);
    if (aShape.IsNull())
    {
      std::printf("%s: read failed\n", aFile.c_str());
      isSame = false;
      continue;
    }
    Bnd_Box aBox;
    BRepBndLib::Add(aShape, aBox, false);
    double aXmin, aYmin, aZmin, aXmax, aYmax, aZmax;
    aBox.Get(aXmin, aYmin, aZmin, aXmax, aYmax, aZmax);
    IMeshTools_Parameters aParams;
    aParams.Angle = 0.1;
    aParams.MinSize = 1e-7;
    aParams.InternalVerticesMode = true;
    aParams.ControlSurfaceDeflection = true;
    aParams.Deflection = std::max({aXmax - aXmin, aYmax - aYmin, aZmax - aZmin}) * 0.001 * 4.0;

    std::vector<double> aSerial, aParallel, aRatios;
    std::vector<int> aCounts[2];
    for (int aPair = 0; aPair < aNbPairs; ++aPair)
    {
      for (int isPar = 0; isPar < 2; ++isPar)
      {
        IMeshTools_Parameters aRun = aParams;
        aRun.InParallel = isPar == 1;
        (isPar == 1 ? aParallel : aSerial).push_back(mesh(aShape, aRun));
        aCounts[isPar] = faceCounts(aShape);
      }
      aRatios.push_back(aParallel.back() / aSerial.back());
    }
    const bool isSameHere = aCounts[0] == aCounts[1];
    isSame = isSame && isSameHere;
    long long aNbTris = 0;
    for (size_t anIter = 0; anIter < aCounts[0].size(); anIter += 2)
    {
      aNbTris += std::max(aCounts[0][anIter], 0);
    }
    std::printf("%s: pairs=%d serial=%.3f s parallel=%.3f s (medians) ratio=%.3f triangles=%lld %s\n", aFile.c_str(),
                aNbPairs, median(aSerial), median(aParallel), median(aRatios), aNbTris,
                isSameHere ? "same-per-face" : "FACES DIFFER");
  }
  return isSame ? 0 : 1;
}
