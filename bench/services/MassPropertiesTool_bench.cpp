// Mass properties of screw.step's B-spline solid shown as 100 placed parts
// of one shape, and as a single part, through MassPropertiesTool on a
// context without display. Peer in the same run: BRepGProp::VolumeProperties
// and BRepGProp::SurfaceProperties of the compound of the same placed shapes.
// Fails (exit code 1) above 0.1 times the peer with 100 parts (the shared
// shape must be integrated once) or above 1.5 times the peer with one.

#include "services/MassPropertiesTool.h"
#include "viewer/CafLabel.h"
#include "viewer/CafShapeOwner.h"

#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <GProp_GProps.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Compound.hxx>
#include <V3d_Viewer.hxx>
#include <gp_Trsf.hxx>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

namespace
{
  const int THE_NB_ROUNDS = 5;

  struct Limit
  {
    int nbParts;
    double maxRatio;
  };
  const Limit THE_LIMITS[] = {{100, 0.1}, {1, 1.5}};

  double secondsOf(const std::function<void()>& theWork)
  {
    const auto aStart = std::chrono::steady_clock::now();
    theWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
  }

  gp_Trsf placement(int theIndex)
  {
    gp_Trsf aTrsf;
    aTrsf.SetRotation(gp_Ax1(gp::Origin(), gp::DZ()), 0.1 * theIndex);
    aTrsf.SetTranslationPart(gp_Vec(60.0 * (theIndex % 10), 60.0 * (theIndex / 10), 0.0));
    return aTrsf;
  }
}

int main(int argc, char** argv)
{
  QCoreApplication anApp(argc, argv);
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));

  STEPControl_Reader aReader;
  if (aReader.ReadFile("/usr/share/opencascade/data/step/screw.step") != IFSelect_RetDone
      || aReader.TransferRoots() < 1)
  {
    std::fprintf(stderr, "screw.step could not be read\n");
    return 1;
  }
  const TopoDS_Shape aScrew = aReader.OneShape();

  bool isWithin = true;
  for (const Limit& aLimit : THE_LIMITS)
  {
    const opencascade::handle<OcctContext> aContext =
      new OcctContext(new V3d_Viewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false)),
                      new OcctDefaultStyle());
    TopoDS_Compound aComp;
    BRep_Builder().MakeCompound(aComp);
    for (int anIndex = 0; anIndex < aLimit.nbParts; ++anIndex)
    {
      opencascade::handle<CafLabel> aLabel = new CafLabel();
      aLabel->Id = new TCollection_HAsciiString(TCollection_AsciiString("0:1:1:") + (anIndex + 1));
      aLabel->Location = TopLoc_Location(placement(anIndex));
      aLabel->Style.material = Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Steel);
      aContext->EntityDisplay(new CafShapeOwner(aLabel, aScrew, 4));
      BRep_Builder().Add(aComp, aScrew.Moved(aLabel->Location));
    }
    MassPropertiesToolHost aHost;
    aHost.SelectionIds.push_back(new TCollection_HAsciiString("0:1:1"));
    aHost.CollectParts = [aContext](const MassPropertiesIds& theIds)
    { return MassPropertiesTool::CollectParts(aContext, theIds); };
    aHost.DocumentFactor = aHost.DisplayFactor = 1000.0;

    double aMassOurs = 0.0, aMassPeer = 0.0;
    double anOurs = 1e100, aPeer = 1e100;
    // Rounds alternate, so that neither profits from a warmer cache or a quieter machine.
    for (int aRound = 0; aRound < THE_NB_ROUNDS; ++aRound)
    {
      aPeer = std::min(aPeer, secondsOf(
                                [&]
                                {
                                  GProp_GProps aVolume, anArea;
                                  BRepGProp::VolumeProperties(aComp, aVolume);
                                  BRepGProp::SurfaceProperties(aComp, anArea);
                                  aMassPeer = aVolume.Mass();
                                }));
      anOurs = std::min(anOurs, secondsOf(
                                  [&]
                                  {
                                    MassPropertiesTool aTool(aHost, opencascade::handle<ProgressIndicator>());
                                    aTool.Perform();
                                    aMassOurs = aTool.Result().value("Volume").toDouble();
                                  }));
    }
    const double aRatio = anOurs / aPeer;
    std::printf("MassPropertiesTool, %d parts: %.2f ms; BRepGProp: %.2f ms; ratio %.3f (limit %.2f); volume %g / %g\n",
                aLimit.nbParts, anOurs * 1000.0, aPeer * 1000.0, aRatio, aLimit.maxRatio, aMassOurs, aMassPeer);
    isWithin = isWithin && aRatio <= aLimit.maxRatio;
  }
  return isWithin ? 0 : 1;
}
