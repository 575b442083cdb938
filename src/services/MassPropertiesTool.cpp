#include "services/MassPropertiesTool.h"

#include "mesh/MeshData_MeshGProps.h"
#include "mesh/MeshData_Tools.h"
#include "viewer/CafShapePrsWalk.h"

#include <BRepBndLib.hxx>
#include <BRepGProp_Domain.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepGProp_MeshProps.hxx>
#include <BRepGProp_Sinert.hxx>
#include <BRepGProp_Vinert.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_PrincipalProps.hxx>
#include <Geom_Surface.hxx>
#include <NCollection_DataMap.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace
{
  //! Properties that can be placed: GProp_GProps keeps the centre, the
  //! reference point and the matrix of inertia to its subclasses.
  class PlacedGProps : public GProp_GProps
  {
  public:
    explicit PlacedGProps(const gp_Pnt& theRefPoint)
    : GProp_GProps(theRefPoint)
    {
    }

    //! Places the properties of an area (theDimension 2) or a volume (3) by
    //! a rigid motion times a uniform scale s, negative for a mirror. The
    //! centre is kept as an offset from the reference point and the matrix
    //! about that point, so both follow the linear part L alone. Mass grows
    //! by |s|^dimension: a mirrored body keeps its sign. Each second moment
    //! is mass times a length squared, so the matrix becomes
    //! |s|^dimension * L * I * L^T (L carries the s^2 and the turn).
    void Place(const gp_Trsf& theTrsf, int theDimension)
    {
      const gp_Mat aLinear = theTrsf.VectorialPart();
      const double aMassFactor = std::pow(std::abs(theTrsf.ScaleFactor()), theDimension);
      loc.Transform(theTrsf);
      g.SetXYZ(aLinear * g.XYZ());
      dim *= aMassFactor;
      inertia = aLinear * inertia * aLinear.Transposed() * aMassFactor;
    }

    //! Turns a body wound inside out the right way: its volume and inertia
    //! change sign, its centre stays.
    void Negate()
    {
      dim = -dim;
      inertia = inertia * -1.0;
    }

    //! Adds the properties of a closed body, made positive first: a body
    //! wound inside out still has its volume and mass.
    void AddBody(PlacedGProps theBody)
    {
      if (theBody.Mass() < 0.0)
      {
        theBody.Negate();
      }
      if (theBody.Mass() > 0.0)
      {
        Add(theBody);
      }
    }
  };

  //! Surface and volume properties of one shape without its placement. The
  //! volume holds only the shape's closed bodies; Size is the diagonal of its box.
  struct ShapeProps
  {
    explicit ShapeProps(const gp_Pnt& theRefPoint)
    : Surface(theRefPoint),
      Volume(theRefPoint)
    {
    }
    PlacedGProps Surface;
    PlacedGProps Volume;
    bool HasClosed = false;
    Bnd_Box Box;
  };

  //! Places theProps by theLocation: placements scale (a part modelled in
  //! inches placed in a millimetre assembly) and mirror, as gp_Trsf allows.
  void transformProps(PlacedGProps& theProps, const TopLoc_Location& theLocation, int theDimension)
  {
    if (!theLocation.IsIdentity())
    {
      theProps.Place(theLocation.Transformation(), theDimension);
    }
  }

  //! Properties of a face that carries only a triangulation; false when it
  //! has none.
  bool meshProps(GProp_GProps& theProps, const TopoDS_Face& theFace, const gp_Pnt& theRefPoint, bool theIsVolume)
  {
    TopLoc_Location aLoc;
    const opencascade::handle<Poly_Triangulation>& aTri = BRep_Tool::Triangulation(theFace, aLoc);
    if (aTri.IsNull())
    {
      return false;
    }
    // Our meshes keep their nodes apart: the base triangulation only holds their box.
    if (const opencascade::handle<MeshData_Data> aMesh = opencascade::handle<MeshData_Data>::DownCast(aTri))
    {
      const int aType = theIsVolume ? MeshData_MeshGProps::ObjectType_Volume : MeshData_MeshGProps::ObjectType_Area;
      theProps.Add(MeshData_MeshGProps(aType, aMesh, aLoc, theFace.Orientation(), theRefPoint));
      return true;
    }
    BRepGProp_MeshProps aProps(theIsVolume ? BRepGProp_MeshProps::Vinert : BRepGProp_MeshProps::Sinert);
    aProps.SetLocation(theRefPoint);
    aProps.Perform(aTri, aLoc, theFace.Orientation());
    theProps.Add(aProps);
    return true;
  }

  //! The walk shared by the surface and the volume integrals.
  void faceProps(GProp_GProps& theProps, const TopoDS_Shape& theShape, const gp_Pnt& theRefPoint, bool theIsVolume)
  {
    for (TopExp_Explorer anExp(theShape, TopAbs_FACE); anExp.More(); anExp.Next())
    {
      const TopoDS_Face& aFace = TopoDS::Face(anExp.Current());
      if (theIsVolume && aFace.Orientation() != TopAbs_FORWARD && aFace.Orientation() != TopAbs_REVERSED)
      {
        continue;
      }
      TopLoc_Location aSurfLoc;
      if (BRep_Tool::Surface(aFace, aSurfLoc).IsNull())
      {
        meshProps(theProps, aFace, theRefPoint, theIsVolume);
        continue;
      }
      BRepGProp_Face aGFace(aFace);
      const bool isBounded = TopoDS_Iterator(aFace).More();
      BRepGProp_Domain aDomain;
      if (isBounded)
      {
        aDomain.Init(aFace);
      }
      if (theIsVolume)
      {
        theProps.Add(isBounded ? BRepGProp_Vinert(aGFace, aDomain, theRefPoint)
                               : BRepGProp_Vinert(aGFace, theRefPoint));
      }
      else
      {
        theProps.Add(isBounded ? BRepGProp_Sinert(aGFace, aDomain, theRefPoint)
                               : BRepGProp_Sinert(aGFace, theRefPoint));
      }
    }
  }

  //! A mesh corner once placed, compared exactly: the nodes a writer did
  //! not merge still meet at the same coordinates.
  typedef std::array<double, 3> Corner;

  //! Edges of faces that carry only a mesh, as pairs of corner numbers.
  class MeshEdges
  {
  public:
    //! Adds the triangle edges of a face without surface; false when the face has no mesh.
    bool AddFace(const TopoDS_Face& theFace)
    {
      TopLoc_Location aLoc;
      const opencascade::handle<Poly_Triangulation>& aTri = BRep_Tool::Triangulation(theFace, aLoc);
      if (aTri.IsNull())
      {
        return false;
      }
      const gp_Trsf aTrsf = aLoc.Transformation();
      if (const opencascade::handle<MeshData_Data> aMesh = opencascade::handle<MeshData_Data>::DownCast(aTri))
      {
        const int aNbNodes = aMesh->Nodes.Length();
        std::vector<int> aNumbers(size_t(std::max(aNbNodes, 0)), -1);
        const auto aNumber = [&](int theNode)
        {
          if (theNode < 0 || theNode >= aNbNodes)
          {
            return -1;
          }
          int& aSlot = aNumbers[size_t(theNode)];
          if (aSlot < 0)
          {
            const MeshData_Data::Vec3f& aNode = aMesh->Nodes.Value(theNode);
            aSlot = corner(gp_Pnt(aNode.x(), aNode.y(), aNode.z()).Transformed(aTrsf));
          }
          return aSlot;
        };
        for (int anElem = 0; anElem < aMesh->Elements.Length(); ++anElem)
        {
          const MeshData_Data::Vec4i& anEl = aMesh->Elements.Value(anElem);
          const int aCorners[4] = {aNumber(anEl.x()), aNumber(anEl.y()), aNumber(anEl.z()),
                                   anEl.w() < 0 ? -1 : aNumber(anEl.w())};
          addPolygon(aCorners, anEl.w() < 0 ? 3 : 4);
        }
        return true;
      }
      std::vector<int> aNumbers(size_t(aTri->NbNodes()) + 1, -1);
      for (int aNode = 1; aNode <= aTri->NbNodes(); ++aNode)
      {
        aNumbers[size_t(aNode)] = corner(aTri->Node(aNode).Transformed(aTrsf));
      }
      for (int aTriIndex = 1; aTriIndex <= aTri->NbTriangles(); ++aTriIndex)
      {
        int aN1 = 0, aN2 = 0, aN3 = 0;
        aTri->Triangle(aTriIndex).Get(aN1, aN2, aN3);
        const auto aNumber = [&](int theNode)
        { return theNode >= 1 && theNode <= aTri->NbNodes() ? aNumbers[size_t(theNode)] : -1; };
        const int aCorners[4] = {aNumber(aN1), aNumber(aN2), aNumber(aN3), -1};
        addPolygon(aCorners, 3);
      }
      return true;
    }

    //! Every edge is shared by an even number of triangles (two, where the
    //! mesh is a proper closed surface), and there is at least one.
    bool IsClosed()
    {
      if (myEdges.empty() || myIsBroken)
      {
        return false;
      }
      std::sort(myEdges.begin(), myEdges.end());
      for (size_t aStart = 0; aStart < myEdges.size();)
      {
        size_t anEnd = aStart + 1;
        while (anEnd < myEdges.size() && myEdges[anEnd] == myEdges[aStart])
        {
          ++anEnd;
        }
        if ((anEnd - aStart) % 2 != 0)
        {
          return false;
        }
        aStart = anEnd;
      }
      return true;
    }

  private:
    int corner(const gp_Pnt& thePoint)
    {
      const Corner aKey = {thePoint.X(), thePoint.Y(), thePoint.Z()};
      const auto anInserted = myCorners.emplace(aKey, int(myCorners.size()));
      return anInserted.first->second;
    }

    void addPolygon(const int* theCorners, int theNbCorners)
    {
      for (int anIndex = 0; anIndex < theNbCorners; ++anIndex)
      {
        const int aFrom = theCorners[anIndex], aTo = theCorners[(anIndex + 1) % theNbCorners];
        if (aFrom < 0 || aTo < 0)
        {
          myIsBroken = true;
          return;
        }
        if (aFrom != aTo)
        {
          myEdges.push_back((uint64_t(uint32_t(std::min(aFrom, aTo))) << 32) | uint32_t(std::max(aFrom, aTo)));
        }
      }
    }

    struct CornerHash
    {
      size_t operator()(const Corner& theCorner) const
      {
        const std::hash<double> aHash;
        return aHash(theCorner[0]) ^ (aHash(theCorner[1]) * 31u) ^ (aHash(theCorner[2]) * 1000003u);
      }
    };

    std::unordered_map<Corner, int, CornerHash> myCorners;
    std::vector<uint64_t> myEdges;
    bool myIsBroken = false;
  };

  //! The faces close a volume: every edge of the exact faces is used an even
  //! number of times (a seam twice by its own face), and so is every edge of
  //! the mesh-only faces; faces without surface or mesh leave it open.
  bool isClosed(const std::vector<TopoDS_Face>& theFaces)
  {
    if (theFaces.empty())
    {
      return false;
    }
    NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher> anEdgeUses;
    MeshEdges aMeshEdges;
    bool hasMesh = false;
    for (const TopoDS_Face& aFace : theFaces)
    {
      TopLoc_Location aSurfLoc;
      if (BRep_Tool::Surface(aFace, aSurfLoc).IsNull())
      {
        if (!aMeshEdges.AddFace(aFace))
        {
          return false;
        }
        hasMesh = true;
        continue;
      }
      bool hasEdge = false;
      for (TopExp_Explorer anEdgeExp(aFace, TopAbs_EDGE); anEdgeExp.More(); anEdgeExp.Next())
      {
        const TopoDS_Edge& anEdge = TopoDS::Edge(anEdgeExp.Current());
        if (BRep_Tool::Degenerated(anEdge))
        {
          continue;
        }
        hasEdge = true;
        if (int* aUses = anEdgeUses.ChangeSeek(anEdge))
        {
          ++*aUses;
        }
        else
        {
          anEdgeUses.Bind(anEdge, 1);
        }
      }
      if (!hasEdge)
      {
        return false; // an unbounded surface encloses nothing here
      }
    }
    for (NCollection_DataMap<TopoDS_Shape, int, TopTools_ShapeMapHasher>::Iterator anIter(anEdgeUses); anIter.More();
         anIter.Next())
    {
      if (anIter.Value() % 2 != 0)
      {
        return false;
      }
    }
    return !hasMesh || aMeshEdges.IsClosed();
  }

  //! The faces of a shape as a list.
  std::vector<TopoDS_Face> facesOf(const TopoDS_Shape& theShape, TopAbs_ShapeEnum theAvoid = TopAbs_SHAPE)
  {
    std::vector<TopoDS_Face> aFaces;
    for (TopExp_Explorer anExp(theShape, TopAbs_FACE, theAvoid); anExp.More(); anExp.Next())
    {
      aFaces.push_back(TopoDS::Face(anExp.Current()));
    }
    return aFaces;
  }

  //! Volume properties of the closed bodies of a shape: its closed solids,
  //! its closed shells outside solids, and its loose faces when together they
  //! close a volume (a mesh read from a file is one such face). Open shells
  //! and faces bound nothing: they add no volume. False when nothing is closed.
  bool closedBodyProps(PlacedGProps& theProps, const TopoDS_Shape& theShape, const gp_Pnt& theRefPoint)
  {
    bool hasClosed = false;
    const auto addBody = [&](const TopoDS_Shape& theBody, const std::vector<TopoDS_Face>& theFaces)
    {
      if (!isClosed(theFaces))
      {
        return;
      }
      PlacedGProps aBody(theRefPoint);
      MassPropertiesTool::VolumeProps(aBody, theBody, theRefPoint);
      theProps.AddBody(aBody);
      hasClosed = true;
    };
    for (TopExp_Explorer aSolidExp(theShape, TopAbs_SOLID); aSolidExp.More(); aSolidExp.Next())
    {
      addBody(aSolidExp.Current(), facesOf(aSolidExp.Current()));
    }
    for (TopExp_Explorer aShellExp(theShape, TopAbs_SHELL, TopAbs_SOLID); aShellExp.More(); aShellExp.Next())
    {
      addBody(aShellExp.Current(), facesOf(aShellExp.Current()));
    }
    const std::vector<TopoDS_Face> aLoose = facesOf(theShape, TopAbs_SHELL);
    if (!aLoose.empty())
    {
      TopoDS_Compound aLooseFaces;
      BRep_Builder aBuilder;
      aBuilder.MakeCompound(aLooseFaces);
      for (const TopoDS_Face& aFace : aLoose)
      {
        aBuilder.Add(aLooseFaces, aFace);
      }
      addBody(aLooseFaces, aLoose);
    }
    return hasClosed;
  }

  //! theId starts with the whole of thePrefix.
  bool startsWith(const TCollection_HAsciiString& theId, const TCollection_HAsciiString& thePrefix)
  {
    const int aLength = thePrefix.Length();
    return theId.Length() >= aLength && std::strncmp(theId.ToCString(), thePrefix.ToCString(), size_t(aLength)) == 0;
  }

  bool isCounted(const opencascade::handle<TCollection_HAsciiString>& theId, const MassPropertiesIds& theIds)
  {
    if (theId.IsNull())
    {
      return false;
    }
    for (const opencascade::handle<TCollection_HAsciiString>& aPrefix : theIds)
    {
      if (!aPrefix.IsNull() && startsWith(*theId, *aPrefix))
      {
        return true;
      }
    }
    return false;
  }

  //! The second word of a value text: its unit.
  QString unitOf(const QString& theText)
  {
    const QStringList aWords = theText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return aWords.size() > 1 ? aWords.at(1) : QString();
  }

  //! The rotation from the absolute system to the principal axes at the
  //! centre of mass; the identity when nothing has mass (no axes then).
  gp_Mat principalRotation(const GProp_GProps& theProps)
  {
    if (!(theProps.Mass() > gp::Resolution()))
    {
      return gp_Mat(1, 0, 0, 0, 1, 0, 0, 0, 1);
    }
    const GProp_PrincipalProps aPrincipal = theProps.PrincipalProperties();
    const gp_Vec& aMain = aPrincipal.ThirdAxisOfInertia();
    const gp_Vec& aX = aPrincipal.FirstAxisOfInertia();
    if (aMain.Magnitude() <= gp::Resolution() || aX.Magnitude() <= gp::Resolution()
        || aMain.IsParallel(aX, Precision::Angular()))
    {
      return gp_Mat(1, 0, 0, 0, 1, 0, 0, 0, 1);
    }
    gp_Trsf aTrsf;
    aTrsf.SetTransformation(gp_Ax3(theProps.CentreOfMass(), gp_Dir(aMain), gp_Dir(aX)));
    return aTrsf.VectorialPart();
  }
}

MassPropertiesTool::MassPropertiesTool(const MassPropertiesToolHost& theHost,
                                       const opencascade::handle<ProgressIndicator>& theIndicator)
: BackgroundTask(theIndicator),
  myHost(theHost)
{
  myName = "Calculate mass properties";
  myIsExclusive = false;
}

double MassPropertiesTool::Density(Graphic3d_NameOfMaterial theMaterial)
{
  switch (theMaterial)
  {
  case Graphic3d_NameOfMaterial_Brass:
    return 8600.0;
  case Graphic3d_NameOfMaterial_Bronze:
    return 8700.0;
  case Graphic3d_NameOfMaterial_Copper:
    return 8940.0;
  case Graphic3d_NameOfMaterial_Gold:
    return 19320.0;
  case Graphic3d_NameOfMaterial_Pewter:
    return 7200.0;
  case Graphic3d_NameOfMaterial_Plastered:
    return 849.0;
  case Graphic3d_NameOfMaterial_Plastified:
    return 1175.0;
  case Graphic3d_NameOfMaterial_Silver:
    return 10500.0;
  case Graphic3d_NameOfMaterial_Steel:
    return 7750.0;
  case Graphic3d_NameOfMaterial_Stone:
    return 2400.0;
  case Graphic3d_NameOfMaterial_ShinyPlastified:
    return 1175.0;
  case Graphic3d_NameOfMaterial_Satin:
    return 1685.0;
  case Graphic3d_NameOfMaterial_Ionized:
    return 0.9002;
  case Graphic3d_NameOfMaterial_Chrome:
    return 7200.0;
  case Graphic3d_NameOfMaterial_Aluminum:
    return 2698.9;
  case Graphic3d_NameOfMaterial_Obsidian:
    return 2300.0;
  case Graphic3d_NameOfMaterial_Neon:
    return 0.9002;
  case Graphic3d_NameOfMaterial_Jade:
    return 2950.0;
  case Graphic3d_NameOfMaterial_Charcoal:
    return 208.0;
  case Graphic3d_NameOfMaterial_Water:
    return 1000.0;
  case Graphic3d_NameOfMaterial_Glass:
    return 2580.0;
  case Graphic3d_NameOfMaterial_Diamond:
    return 3500.0;
  default:
    return -1.0;
  }
}

std::vector<MassPropertiesPart> MassPropertiesTool::CollectParts(const opencascade::handle<OcctContext>& theContext,
                                                                 const MassPropertiesIds& theIds)
{
  std::vector<MassPropertiesPart> aParts;
  if (theContext.IsNull())
  {
    return aParts;
  }
  // Erased parts count too, and a connected copy counts as the parts it shows.
  ForEachShapePrsObject(
    AllObjects(*theContext),
    [&](const opencascade::handle<AIS_InteractiveObject>&, const opencascade::handle<CafShapePrs>& thePrs)
    {
      // OCCT's material of the presentation: the one the user chose for the
      // part, else the default style's that the part is shown with. A file's
      // own style carries no named material (it has none or a user-defined
      // one), so taking it left every part without mass.
      const Graphic3d_NameOfMaterial aMaterial = thePrs->Material();
      for (NCollection_Sequence<opencascade::handle<CafShapeOwner>>::Iterator anIter(thePrs->Owners()); anIter.More();
           anIter.Next())
      {
        const CafShapeOwner& anOwner = *anIter.Value();
        if (anOwner.label.IsNull() || anOwner.shape.IsNull() || !isCounted(anOwner.label->Id, theIds))
        {
          continue;
        }
        MassPropertiesPart aPart;
        aPart.Id = anOwner.label->Id;
        // Without the check: mirrored placements exist in real files.
        aPart.Shape = anOwner.shape.Located(TopLoc_Location(), false);
        aPart.Location = anOwner.shape.Location();
        aPart.Material = aMaterial;
        aParts.push_back(aPart);
      }
    });
  return aParts;
}

void MassPropertiesTool::SurfaceProps(GProp_GProps& theProps, const TopoDS_Shape& theShape, const gp_Pnt& theRefPoint)
{
  faceProps(theProps, theShape, theRefPoint, false);
}

void MassPropertiesTool::VolumeProps(GProp_GProps& theProps, const TopoDS_Shape& theShape, const gp_Pnt& theRefPoint)
{
  faceProps(theProps, theShape, theRefPoint, true);
}

TaskStatus MassPropertiesTool::Perform()
{
  myNbIntegrated = 0;
  // Taken under the controller's mutex, integrated after it is released.
  const std::vector<MassPropertiesPart> aParts =
    myHost.CollectParts ? myHost.CollectParts(myHost.SelectionIds) : std::vector<MassPropertiesPart>();

  GProp_GProps aWeighted, aVolume, anArea;
  Bnd_Box aBox;
  NCollection_DataMap<TopoDS_Shape, ShapeProps, TopTools_ShapeMapHasher> aCache;
  double aLastDensity = 0.0;
  bool isFirst = true, isUniform = true;
  for (const MassPropertiesPart& aPart : aParts)
  {
    const ShapeProps* aCached = aCache.Seek(aPart.Shape);
    if (aCached == nullptr)
    {
      const gp_Pnt aRefPoint = MeshData_Tools::VertexBarycentre(aPart.Shape);
      ShapeProps aProps(aRefPoint);
      aProps.HasClosed = closedBodyProps(aProps.Volume, aPart.Shape, aRefPoint);
      SurfaceProps(aProps.Surface, aPart.Shape, aRefPoint);
      BRepBndLib::Add(aPart.Shape, aProps.Box, true);
      aCached = aCache.Bound(aPart.Shape, aProps);
      ++myNbIntegrated;
    }
    ShapeProps aPlaced = *aCached;
    transformProps(aPlaced.Volume, aPart.Location, 3);
    transformProps(aPlaced.Surface, aPart.Location, 2);

    const double aDensity = Density(aPart.Material);
    if (aDensity <= 1.0e-7)
    {
      continue;
    }
    anArea.Add(aPlaced.Surface, 1.0);
    if (!aCached->Box.IsVoid())
    {
      aBox.Add(aCached->Box.Transformed(aPart.Location.Transformation()));
    }
    // Faces and open shells have an area but hold no volume, so no mass.
    if (!aCached->HasClosed)
    {
      continue;
    }
    aWeighted.Add(aPlaced.Volume, aDensity);
    aVolume.Add(aPlaced.Volume, 1.0);
    if (!isFirst && std::abs(aDensity - aLastDensity) >= 1.0e-7)
    {
      isUniform = false;
    }
    isFirst = false;
    aLastDensity = aDensity;
  }
  mySize = aBox.IsVoid() ? 0.0 : std::sqrt(aBox.SquareExtent());
  fillResult(aWeighted, aVolume, anArea, isUniform && !isFirst, aLastDensity, !isFirst);
  return TaskStatus_Done;
}

QString MassPropertiesTool::formatFloat(double theValue) const
{
  return myHost.FormatFloat ? myHost.FormatFloat(theValue) : QString::number(theValue, 'g', 6);
}

void MassPropertiesTool::fillResult(const GProp_GProps& theWeighted, const GProp_GProps& theVolume,
                                    const GProp_GProps& theArea, bool theIsUniform, double theDensity,
                                    bool theHasVolume)
{
  // Volumes are integrated in the document unit: kilograms need it cubed in
  // metres; the density and the inertia are shown per display unit.
  const double aDoc = myHost.DocumentFactor > 0.0 ? myHost.DocumentFactor : 1.0;
  const double aShown = myHost.DisplayFactor > 0.0 ? myHost.DisplayFactor : 1.0;
  const double aDocCube = aDoc * aDoc * aDoc;
  const double aShownRatio = aShown / aDoc;
  const QString aKg = QStringLiteral("kg");
  const QString aNone = tr("N/A");

  // Integration leaves noise where the exact value is zero (a centre on a
  // plane of symmetry, products of inertia of a symmetric body): below the
  // model's precision a value prints as 0, never as -2.7e-10.
  const double aSize = mySize > 0.0 ? mySize : 1.0;
  const double aLengthTol = std::max(Precision::Confusion(), aSize * 1.0e-9);
  const auto snap = [](double theValue, double theTol) { return std::abs(theValue) <= theTol ? 0.0 : theValue; };

  const double anArea = snap(theArea.Mass(), aLengthTol * aSize);
  QMap<QString, QString> aResult;
  aResult.insert("Area", myHost.FormatArea ? myHost.FormatArea(anArea) : QString::number(anArea, 'g', 6));
  // Without a closed body there is no volume, so no mass, centre or inertia.
  const double aVolume = snap(theVolume.Mass(), aLengthTol * aSize * aSize);
  if (!theHasVolume || !(aVolume > 0.0))
  {
    for (const char* aKey : {"Volume", "Density", "Mass", "Centroid", "Inertia", "Rotation"})
    {
      aResult.insert(aKey, aNone);
    }
    myResult = aResult;
    return;
  }

  const gp_Pnt aCentre = theWeighted.CentreOfMass();
  const double aCx = snap(aCentre.X(), aLengthTol), aCy = snap(aCentre.Y(), aLengthTol),
               aCz = snap(aCentre.Z(), aLengthTol);
  const double aMass = theWeighted.Mass();
  // Inertia is mass times length squared: its noise is the mass times the
  // size times the precision.
  const double anInertiaTol = std::abs(aMass) * aSize * aLengthTol;
  const double aRotationTol = aLengthTol / aSize;

  const auto matrixText = [this, &snap](const gp_Mat& theMat, double theTol, double theScale)
  {
    QStringList aValues;
    for (int aRow = 1; aRow <= 3; ++aRow)
    {
      for (int aCol = 1; aCol <= 3; ++aCol)
      {
        aValues << formatFloat(snap(theMat.Value(aRow, aCol), theTol) * theScale);
      }
    }
    return QString("[ %1, %2, %3 ]\n[ %4, %5, %6 ]\n[ %7, %8, %9 ]")
      .arg(aValues[0], aValues[1], aValues[2], aValues[3], aValues[4], aValues[5], aValues[6], aValues[7], aValues[8]);
  };

  aResult.insert("Density", aNone);
  aResult.insert("Volume", myHost.FormatVolume ? myHost.FormatVolume(aVolume) : QString::number(aVolume, 'g', 6));
  aResult.insert("Centroid",
                 myHost.FormatXYZ ? myHost.FormatXYZ(aCx, aCy, aCz) : QString("%1, %2, %3").arg(aCx).arg(aCy).arg(aCz));
  aResult.insert("Mass", QString("%1 %2").arg(formatFloat(aMass / aDocCube), aKg));
  if (theIsUniform)
  {
    const QString aVolumeUnit = unitOf(myHost.FormatVolume ? myHost.FormatVolume(1.0) : QString());
    aResult.insert("Density",
                   QString("%1 %2/%3").arg(formatFloat(theDensity / (aShown * aShown * aShown)), aKg, aVolumeUnit));
  }
  // kg times the display unit squared, and said so.
  const QString anAreaUnit = unitOf(myHost.FormatArea ? myHost.FormatArea(1.0) : QString());
  aResult.insert("Inertia",
                 matrixText(theWeighted.MatrixOfInertia(), anInertiaTol, aShownRatio * aShownRatio / aDocCube)
                   + (anAreaUnit.isEmpty() ? QString() : " " + aKg + QChar(0x00B7) + anAreaUnit));
  aResult.insert("Rotation", matrixText(principalRotation(theWeighted), aRotationTol, 1.0));
  myResult = aResult;
}
