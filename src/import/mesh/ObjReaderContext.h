#ifndef VMX_IMPORT_OBJREADERCONTEXT_H
#define VMX_IMPORT_OBJREADERCONTEXT_H

#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_Material.h"

#include <NCollection_DataMap.hxx>
#include <NCollection_Vec2.hxx>
#include <NCollection_Vec3.hxx>
#include <NCollection_Vector.hxx>
#include <TCollection_AsciiString.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdint>
#include <string>
#include <vector>

//! Parsing state of one OBJ read: the file's vertex lists, the mesh being
//! filled, its node map, the materials and the shapes closed so far. Lives
//! only while ObjReader::perform runs. Each parsing operation is given the
//! text behind the line's keyword (NUL-terminated, line end included).
class ObjReaderContext
{
public:
  //! How file coordinates become stored ones: unit scale and, for the Y-up
  //! convention, the axis swap.
  struct Conversion
  {
    bool Apply = false;        //!< false: values are stored as read
    int Source[3] = {0, 1, 2}; //!< file component of stored X, Y, Z
    double PositionFactor[3] = {1.0, 1.0, 1.0};
    double NormalFactor[3] = {1.0, 1.0, 1.0};

    //! Code 0 scales only; code 1 stores (x, y, z) as (x, -z, y) * scale.
    static Conversion Make(int theCsCode, double theScale);
  };

  //! Node-map hasher over the (position, UV, normal) index triple.
  struct ObjVec3iHasher
  {
    static int HashCode(const NCollection_Vec3<int>& theKey, int theUpperBound);
    static bool IsEqual(const NCollection_Vec3<int>& theKey1, const NCollection_Vec3<int>& theKey2)
    {
      return theKey1 == theKey2;
    }
  };

  //! theBudgetMiB: any negative value means no limit.
  ObjReaderContext(const TCollection_AsciiString& theObjPath, const Conversion& theConversion, int theBudgetMiB);
  ~ObjReaderContext();

  ObjReaderContext(const ObjReaderContext&) = delete;
  ObjReaderContext& operator=(const ObjReaderContext&) = delete;

  //! Counts one more line of the file (messages quote it).
  void nextLine() { ++myLineNumber; }
  int lineNumber() const { return myLineNumber; }

  void addPosition(const char* theText);
  void addNormal(const char* theText);
  void addTexCoord(const char* theText);
  void addFace(const char* theText);
  void setGroup(const char* theText);
  void useMaterial(const char* theText);
  void loadMaterialLibrary(const char* theText);

  //! False (with the truncation message) once the byte estimate reaches the
  //! budget; reading must then stop.
  bool checkMemoryLimit();

  //! Binds the current mesh (when it has elements) to a face of the pending
  //! group entry and starts a new mesh; a group change or theIsFinal moves
  //! the pending entry into the result.
  void closeMesh(const TCollection_AsciiString& theName, bool theIsFinal);

  //! Warns about split polygons and summarises repeated problems and values
  //! reset to 0.
  void reportSplitPolygons();

  const TopoDS_Shape& resultShape() const { return myResult; }

  //! Reads one MTL file (folder + name) into the material map; false when
  //! it cannot be opened.
  bool readMaterialFile(const TCollection_AsciiString& theFolder, const TCollection_AsciiString& theName);

  //! Materials read so far, by name.
  const NCollection_DataMap<TCollection_AsciiString, MeshData_Material>& materials() const { return myMaterials; }

  //! Adds theShape to theTarget: an empty target becomes the shape, a
  //! compound receives it, any other target becomes a compound of both.
  static void appendShape(TopoDS_Shape& theTarget, const TopoDS_Shape& theShape);

private:
  //! A problem that may repeat on many lines: its first occurrence is sent
  //! with its line, the rest only counted and summarised at the end.
  enum Issue
  {
    Issue_InvalidPosition = 0,
    Issue_UvWithoutList,
    Issue_UvOutOfRange,
    Issue_NormalWithoutList,
    Issue_NormalOutOfRange,
    Issue_UndefinedMaterial,
    Issue_NB
  };

  void report(Issue theIssue);
  void newMesh(const TCollection_AsciiString& theName);
  //! Makes the node of a face corner's position, texture and normal indices
  //! new to the mesh; -1, after a report, when the position does not exist.
  int addNode(const NCollection_Vec3<int>& theKey);
  //! Adds the face of the first theNbNodes (at least 3) entries of
  //! myPolygon; false when a polygon splits into no triangle.
  bool addPolygon(int theNbNodes);
  //! Index of a face token's integer into a list of theSize entries: -1 for
  //! none (0), else the 0-based index, INT_MAX when outside the list's range
  //! or outside int.
  static int resolveIndex(bool theHasValue, int64_t theValue, int theSize);
  //! Stored value of a file value; NaN, infinite or float-overflowing values
  //! become 0 and are counted.
  float finiteOrZero(double theValue);
  //! Three numbers of a position or normal line, converted with the factors;
  //! values of a normal go through finiteOrZero, those of a position do not.
  NCollection_Vec3<float> readVec3(const char* theText, const double* theFactors, bool theIsPosition);

private:
  TopoDS_Shape myResult;
  TopoDS_Shape myPending;
  Handle(MeshData_Data) myMesh;
  TCollection_AsciiString myFolder;
  Conversion myConversion;
  uint64_t myByteLimit;
  uint64_t myByteEstimate = 0;
  int myBudgetMiB;
  int myLineNumber = 0;
  int myNbSplitPolygons = 0;
  int myNbResetValues = 0;
  int myIssueFirstLine[Issue_NB];
  int myIssueCount[Issue_NB];

  NCollection_Vector<NCollection_Vec3<float>> myPositions;
  NCollection_Vector<NCollection_Vec2<float>> myTexCoords;
  NCollection_Vector<NCollection_Vec3<float>> myNormals;
  NCollection_DataMap<NCollection_Vec3<int>, int, ObjVec3iHasher> myNodeMap;
  NCollection_DataMap<TCollection_AsciiString, MeshData_Material> myMaterials;
  TCollection_AsciiString myMaterialName;
  std::vector<int> myPolygon;
};

#endif
