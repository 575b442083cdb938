#ifndef VMX_IMPORT_JTREADERCONTEXT_H
#define VMX_IMPORT_JTREADERCONTEXT_H

#include "import/jt/JtCafReader.h"
#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_MergeSmoothAngle.h"

#include <Message_Gravity.hxx>
#include <NCollection_DataMap.hxx>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

class gp_Trsf;

//! The JT reader of one file: after the assembly transfer it loads the mesh
//! of every placeholder face in parallel (one stream per worker) at the
//! chosen level of detail, and tessellates cylinders and spheres itself,
//! equal primitives sharing one mesh placed by locations.
class JtReaderContext : public JtCafReader
{
public:
  //! Messages collected by a worker, sent in one go under the job's lock.
  typedef std::vector<std::pair<TCollection_AsciiString, Message_Gravity>> MessageList;

  explicit JtReaderContext(double theUnitScale = 1.0);
  ~JtReaderContext() override;

  //! Level to load (0 finest); during Transfer it becomes the level used.
  int Lod() const { return myLod; }
  void SetLod(int theLod) { myLod = theLod; }
  void SetParallel(bool theToParallel) { myToParallel = theToParallel; }
  void SetDeduplicate(bool theToDedup) { myToDeduplicate = theToDedup; }
  void SetPrim2Brep(bool theToBrep) { myToPrim2Brep = theToBrep; }
  void SetSmoothAngle(MeshData_MergeSmoothAngle theAngle) { mySmoothAngle = theAngle; }
  void SetDeflections(double theLinear, double theAngular)
  {
    myLinDeflection = theLinear;
    myAngDeflection = theAngular;
  }
  //! The document's unit: a file that names its length unit is scaled
  //! into it, in place of the scale given at construction. Undefined (the
  //! default): the construction's scale stays.
  void SetFileUnitTarget(LengthUnit theUnit) { myFileUnitTarget = theUnit; }
  //! Bytes a single mesh may take; negative: no limit.
  void SetMemoryBudget(int64_t theBytes) { myMemoryBudget = theBytes; }

  //! The assembly, then the meshes of all placeholder faces. False when
  //! the model cannot be transferred or the user broke off.
  bool Transfer(const Handle(TDocStd_Document)& theDoc, const Message_ProgressRange& theRange) override;

  //! Mesh of a tri-strip set using its normals; null when it has no vertex or
  //! no triangle, the index count is no multiple of 3, or the mesh exceeds
  //! the budget or cannot be allocated (then a fail message is listed).
  //! Triangles with indices out of range are dropped and counted. A vertex
  //! that is no sound point once scaled (MeshData_NodeFilter::IsSound) fails
  //! the mesh with "<prefix>the mesh of '<name>' cannot be loaded [...]".
  static Handle(MeshData_Data) MeshFromTriStrips(const JtTriStripSet& theSet, double theScale,
                                                 const TCollection_AsciiString& theName, int64_t theBudget,
                                                 MessageList& theMessages, int& theNbDropped,
                                                 const TCollection_AsciiString& theMessagePrefix = "");

  //! Same with coincident nodes merged by the smooth angle; the JT normals
  //! are not used. Vertices of the triangles are checked as above.
  static Handle(MeshData_Data) MeshFromTriStripsMerged(const JtTriStripSet& theSet, double theScale,
                                                       MeshData_MergeSmoothAngle theAngle,
                                                       const TCollection_AsciiString& theName, int64_t theBudget,
                                                       MessageList& theMessages, int& theNbDropped,
                                                       const TCollection_AsciiString& theMessagePrefix = "");

  //! Rebuilds the physically based description of the aspect from its colours.
  static void SetBsdfFromColors(Graphic3d_MaterialAspect& theAspect);

  //! Slices of a quadric of that radius (even, at least 8 with the reader's
  //! fixed deflections).
  static int QuadricSlices(double theRadius, double theLinDeflection, double theAngDeflection);

  //! Appends the side, bottom and top of a cylinder placed by theTrsf;
  //! with exact capacity the still-unset block sizes get the exact counts.
  static void AddCylinder(MeshData_Data& theMesh, const Cylinder& theCylinder, int theNbSlices, const gp_Trsf& theTrsf,
                          bool theExactCapacity);

  //! Appends a sphere of that radius placed by theTrsf.
  static void AddSphere(MeshData_Data& theMesh, double theRadius, int theNbSlices, const gp_Trsf& theTrsf,
                        bool theExactCapacity);

  //! The mesh of one placeholder at the level, read through the stream;
  //! null (placeholder kept) on any bad input. The loaded level is released.
  Handle(MeshData_Data) LoadFaceMesh(const Handle(JtFaceTriangulation)& theTriangulation,
                                     const Handle(JtStream)& theStream, MessageList& theMessages) const;

  //! Levels loaded (decoded) by the last Transfer: faces that place one
  //! level share one load.
  int NbLevelLoads() const { return myNbLevelLoads.load(); }

protected:
  bool parseShapeSet(TopoDS_Shape& theResult, const Handle(JtPrimitiveSetNode)& theNode) override;

private:
  //! Cylinder of the cache, in its own coordinate system.
  struct CylinderKey
  {
    double Height;
    float BottomRadius;
    float TopRadius;
  };

  struct CylinderKeyHasher
  {
    static int HashCode(const CylinderKey& theKey, int theUpper);
    static bool IsEqual(const CylinderKey& theKey1, const CylinderKey& theKey2);
  };

  struct RadiusHasher
  {
    static int HashCode(float theRadius, int theUpper);
    static bool IsEqual(float theRadius1, float theRadius2);
  };

  struct LoadJob;

  //! The one property of the placeholder's level to load; null when there is none.
  Handle(JtLateLoaded) levelProperty(const Handle(JtFaceTriangulation)& theTriangulation) const;
  //! The placeholder's level, loaded through the stream unless it is loaded
  //! already; null when it is no tri-strip set or cannot be loaded (listed).
  Handle(JtTriStripSet) loadLevel(const Handle(JtFaceTriangulation)& theTriangulation,
                                  const Handle(JtStream)& theStream, MessageList& theMessages) const;
  //! The mesh of a loaded level with the placeholder's name and material.
  Handle(MeshData_Data) meshOfLevel(const JtTriStripSet& theSet, const Handle(JtFaceTriangulation)& theTriangulation,
                                    MessageList& theMessages) const;

  //! One cylinder or sphere: placed (de-duplication) or added to the shared
  //! mesh. False when its values make no primitive.
  bool addPrimitive(const JtPrimitiveSet& theSet, int theIndex, MeshData_Data& theShared, bool theIsSingle,
                    TopoDS_Shape& thePlaced);
  TopoDS_Shape placedCylinder(const Cylinder& theCylinder);
  TopoDS_Shape placedSphere(const gp_Pnt& theCentre, float theRadius);

private:
  // Written on the reader's thread before and after the loading job; the
  // job's workers only read them.
  int myLod;
  int myNbLods;
  bool myToParallel;
  bool myToDeduplicate;
  bool myToPrim2Brep;
  MeshData_MergeSmoothAngle mySmoothAngle;
  double myLinDeflection;
  double myAngDeflection;
  int64_t myMemoryBudget;
  LengthUnit myFileUnitTarget = LengthUnit_UNDEFINED;
  //! Counted by the threads that load levels.
  mutable std::atomic<int> myNbLevelLoads{0};
  NCollection_DataMap<CylinderKey, TopoDS_Face, CylinderKeyHasher> myCylinders;
  NCollection_DataMap<float, TopoDS_Face, RadiusHasher> mySpheres;
};

#endif
