#ifndef VMX_IMPORT_JTINTERFACE_H
#define VMX_IMPORT_JTINTERFACE_H

// The JT interface of the importer: what a JT parser hands over (a model of
// nodes whose surface data is loaded late through per-reader streams) and
// what the reader does with it. A parser adds a JtModelSource, a JtStream
// subclass and its JtLateLoaded decoders; nothing else changes.

#include "import/UnitsTools.h"

#include <Graphic3d_MaterialAspect.hxx>
#include <Message_ProgressRange.hxx>
#include <NCollection_Vec3.hxx>
#include <NCollection_Vec4.hxx>
#include <Poly_Triangulation.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <Standard_Transient.hxx>
#include <TCollection_AsciiString.hxx>
#include <gp_Trsf.hxx>

#include <cstdint>
#include <vector>

//! An open input of one JT file. Each reader of a model gets its own, so
//! that workers never share a file position.
class JtStream : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(JtStream, Standard_Transient)
public:
  explicit JtStream(const TCollection_AsciiString& theFileName)
  : myFileName(theFileName)
  {
  }

  const TCollection_AsciiString& FileName() const { return myFileName; }

private:
  TCollection_AsciiString myFileName;
};

DEFINE_STANDARD_HANDLE(JtStream, Standard_Transient)

//! A property whose data is read from the file only when asked for.
//! Concurrent Load calls on distinct properties through distinct streams
//! share no mutable state. Corrupt data gives false and a fail message,
//! never an exception.
class JtLateLoaded : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(JtLateLoaded, Standard_Transient)
public:
  //! Reads the data through the stream; afterwards Object() holds it.
  virtual bool Load(const Handle(JtStream)& theStream) = 0;

  //! The loaded object (a JtTriStripSet, a JtPrimitiveSet); null before
  //! loading and after Release().
  const Handle(Standard_Transient)& Object() const { return myObject; }

  //! Drops the loaded object, so that the data does not stay in memory.
  void Release() { myObject.Nullify(); }

  //! Why the last Load failed, in plain words; empty when not told.
  const TCollection_AsciiString& LoadError() const { return myLoadError; }

  //! Bytes of the file that Load reads, to weigh the loading; -1 when the
  //! property cannot tell.
  virtual int64_t DataSize() const { return -1; }

protected:
  Handle(Standard_Transient) myObject;
  TCollection_AsciiString myLoadError;
};

DEFINE_STANDARD_HANDLE(JtLateLoaded, Standard_Transient)

//! The triangles of one level of detail, strips already expanded.
class JtTriStripSet : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(JtTriStripSet, Standard_Transient)
public:
  std::vector<float> Positions; //!< x, y, z per vertex
  std::vector<float> Normals;   //!< x, y, z per vertex, or none
  std::vector<int> Indices;     //!< three 0-based vertex indices per triangle
};

DEFINE_STANDARD_HANDLE(JtTriStripSet, Standard_Transient)

//! Analytic primitives of one node.
class JtPrimitiveSet : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(JtPrimitiveSet, Standard_Transient)
public:
  enum Type
  {
    Type_Box = 0,
    Type_Cylinder = 1,
    Type_Pyramid = 2,
    Type_Sphere = 3,
    Type_TriPrism = 4
  };

  std::vector<int> Types;
  std::vector<float> Params1Data; //!< 3 per primitive
  std::vector<float> Params2Data; //!< 3 per primitive
  std::vector<float> Params3Data; //!< 4 per primitive

  //! Number of primitives whose three parameter groups are all present.
  int NbParams() const;

  NCollection_Vec3<float> Params1(int theIndex) const;
  NCollection_Vec3<float> Params2(int theIndex) const;
  NCollection_Vec4<float> Params3(int theIndex) const;
};

DEFINE_STANDARD_HANDLE(JtPrimitiveSet, Standard_Transient)

//! A JT material; colours are screen (sRGB) colours, RGBA 0..1.
class JtMaterial : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(JtMaterial, Standard_Transient)
public:
  NCollection_Vec4<float> Ambient{0.2f, 0.2f, 0.2f, 1.0f};
  NCollection_Vec4<float> Diffuse{0.8f, 0.8f, 0.8f, 1.0f};
  NCollection_Vec4<float> Specular{0.0f, 0.0f, 0.0f, 1.0f};
  NCollection_Vec4<float> Emission{0.0f, 0.0f, 0.0f, 1.0f};
  float Shininess = 0.0f; //!< 0..1
};

DEFINE_STANDARD_HANDLE(JtMaterial, Standard_Transient)

//! A shape node: one level of detail of a mesh, or a primitive set.
class JtShapeNode : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(JtShapeNode, Standard_Transient)
public:
  TCollection_AsciiString ShortName;
  TCollection_AsciiString FullName;
  Handle(JtMaterial) Material;

  const std::vector<Handle(JtLateLoaded)>& LateLoads() const { return myLateLoads; }
  std::vector<Handle(JtLateLoaded)>& ChangeLateLoads() { return myLateLoads; }

private:
  std::vector<Handle(JtLateLoaded)> myLateLoads;
};

DEFINE_STANDARD_HANDLE(JtShapeNode, Standard_Transient)

//! A node whose first late-loaded property is a JtPrimitiveSet.
class JtPrimitiveSetNode : public JtShapeNode
{
  DEFINE_STANDARD_RTTIEXT(JtPrimitiveSetNode, JtShapeNode)
};

DEFINE_STANDARD_HANDLE(JtPrimitiveSetNode, JtShapeNode)

//! The triangulation of a face until its mesh is loaded: holds no geometry,
//! only the levels of detail to load from. Deliberately overrides none of
//! Poly_Triangulation's virtuals.
class JtFaceTriangulation : public Poly_Triangulation
{
  DEFINE_STANDARD_RTTIEXT(JtFaceTriangulation, Poly_Triangulation)
public:
  //! The levels, finest first; an entry may be null.
  const std::vector<Handle(JtShapeNode)>& Lods() const { return myLods; }
  std::vector<Handle(JtShapeNode)>& ChangeLods() { return myLods; }

  const TCollection_AsciiString& Name() const { return myName; }
  void SetName(const TCollection_AsciiString& theName) { myName = theName; }

  const Handle(JtMaterial)& Material() const { return myMaterial; }
  void SetMaterial(const Handle(JtMaterial)& theMaterial) { myMaterial = theMaterial; }

  //! Colours (as sRGB), transparency (1 - diffuse alpha) and shininess of
  //! the JT material into a user-defined aspect. False for a null material.
  static bool ConvertMaterial(const Handle(JtMaterial)& theMaterial, Graphic3d_MaterialAspect& theAspect);

private:
  std::vector<Handle(JtShapeNode)> myLods;
  TCollection_AsciiString myName;
  Handle(JtMaterial) myMaterial;
};

DEFINE_STANDARD_HANDLE(JtFaceTriangulation, Poly_Triangulation)

//! A node of the assembly tree. A node reached from several parents is one
//! part placed several times.
class JtModelNode : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(JtModelNode, Standard_Transient)
public:
  TCollection_AsciiString Name;
  gp_Trsf Location; //!< relative to the parent, in file units
  bool HasColor = false;
  Quantity_ColorRGBA Color;
  std::vector<Handle(JtModelNode)> Children;
  std::vector<Handle(JtFaceTriangulation)> Faces;
  std::vector<Handle(JtPrimitiveSetNode)> PrimitiveSets;
};

DEFINE_STANDARD_HANDLE(JtModelNode, Standard_Transient)

//! A parsed JT file: its tree, with surface data left to late loading.
class JtModel : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(JtModel, Standard_Transient)
public:
  int NbLods = 0;
  //! The length unit the file names for its model; undefined when it names none.
  LengthUnit Unit = LengthUnit_UNDEFINED;
  std::vector<Handle(JtModelNode)> Roots;

  //! A new reader of the file, independent of every other one; null when
  //! the file cannot be opened again (after a fail message).
  virtual Handle(JtStream) OpenStream() const = 0;
};

DEFINE_STANDARD_HANDLE(JtModel, Standard_Transient)

//! The JT parser. One is set for the whole process at start-up; none is
//! set in a build without a JT parser.
class JtModelSource : public Standard_Transient
{
  DEFINE_STANDARD_RTTIEXT(JtModelSource, Standard_Transient)
public:
  //! Parses the file; null after a fail message of its own.
  virtual Handle(JtModel) Read(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) = 0;

  //! The same, refusing (after a fail message) a file whose placed geometry
  //! would take more than theMemoryBudget bytes; negative: no limit. A
  //! source that cannot tell before building reads as Read does.
  virtual Handle(JtModel) ReadWithin(const TCollection_AsciiString& thePath, int64_t theMemoryBudget,
                                     const Message_ProgressRange& theRange)
  {
    (void)theMemoryBudget;
    return Read(thePath, theRange);
  }

  //! The source used by the readers; null when none was set. Thread-safe.
  static Handle(JtModelSource) Default();
  static void SetDefault(const Handle(JtModelSource)& theSource);
};

DEFINE_STANDARD_HANDLE(JtModelSource, Standard_Transient)

#endif
