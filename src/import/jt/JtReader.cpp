#include "import/jt/JtReader.h"

#include "import/ImportOptionIds.h"
#include "import/MachineMemory.h"
#include "import/UnitsTools.h"
#include "import/jt/JtReaderContext.h"

#include <Interface_Static.hxx>

#include <cmath>
#include <new>
#include <string>

IMPLEMENT_STANDARD_RTTIEXT(JtReader, CadImportMesh)

namespace
{
  const char* const THE_LOD_OPTION = ImportOptionIds::ReadJtLod0;
  const char* const THE_PRIM2BREP_OPTION = ImportOptionIds::ReadJtPrim2brep;
  const char* const THE_DEDUP_OPTION = ImportOptionIds::ReadJtPrimdedupl;
  const char* const THE_UNIT_OPTION = ImportOptionIds::ReadJtUnit;
  const char* const THE_SMOOTH_ANGLE_OPTION = ImportOptionIds::ReadJtSmoothangle2;

  //! The option's value when declared and within 0..4; 0 otherwise.
  int optionInRange(const char* theName)
  {
    if (!Interface_Static::IsPresent(theName))
    {
      return 0;
    }
    const unsigned aValue = unsigned(Interface_Static::IVal(theName));
    return aValue <= 4u ? int(aValue) : 0;
  }

  bool optionIsOn(const char* theName, bool theDefault)
  {
    return Interface_Static::IsPresent(theName) ? Interface_Static::IVal(theName) != 0 : theDefault;
  }

  void declareEnum(const char* theFamily, const char* theName, std::initializer_list<const char*> theLines)
  {
    Interface_Static::Init(theFamily, theName, 'e', "");
    for (const char* aLine : theLines)
    {
      Interface_Static::Init(theFamily, theName, '&', aLine);
    }
  }
} // namespace

JtReader::JtReader(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat)
: CadImportMesh(theDoc, theMemoryBudget, theFormat),
  myLinDeflection(0.0),
  myAngDeflection(M_PI / 4.0),
  myLod(optionInRange(THE_LOD_OPTION)),
  mySmoothAngle(MeshData_MergeSmoothAngle(optionInRange(THE_SMOOTH_ANGLE_OPTION))),
  myToPrim2Brep(optionIsOn(THE_PRIM2BREP_OPTION, false)),
  myToDeduplicate(optionIsOn(THE_DEDUP_OPTION, true))
{
  myScaleFactor = UnitsTools::UnitsScaleFactor(UnitsTools::StaticOptionUnits(THE_UNIT_OPTION),
                                               UnitsTools::StaticOptionUnits(ImportOptionIds::XstepCascadeUnit));
  // The model source writes the document itself.
  myToAddToDocument = false;
}

JtReader::~JtReader() = default;

void JtReader::StaticInit()
{
  if (!Interface_Static::IsPresent(THE_LOD_OPTION))
  {
    declareEnum("XJT", THE_LOD_OPTION,
                {"enum 0", "eval BEST", "eval NORMAL", "eval LOW", "eval ROUGH", "eval DISTANT"});
    Interface_Static::SetCVal(THE_LOD_OPTION, "BEST");
  }
  if (!Interface_Static::IsPresent(THE_PRIM2BREP_OPTION))
  {
    declareEnum("XJT", THE_PRIM2BREP_OPTION, {"ematch 0", "eval Off", "eval On"});
    Interface_Static::SetIVal(THE_PRIM2BREP_OPTION, 0);
  }
  if (!Interface_Static::IsPresent(THE_DEDUP_OPTION))
  {
    declareEnum("XJT", THE_DEDUP_OPTION, {"ematch 0", "eval Off", "eval On"});
    Interface_Static::SetIVal(THE_DEDUP_OPTION, 1);
  }
  UnitsTools::DefineStaticUnitsOption("XJT", THE_UNIT_OPTION, LengthUnit_UNDEFINED);
  if (!Interface_Static::IsPresent(THE_SMOOTH_ANGLE_OPTION))
  {
    declareEnum("XSTL", THE_SMOOTH_ANGLE_OPTION, {"enum 0", "eval 0", "eval 20", "eval 45", "eval 60", "eval 90"});
    Interface_Static::SetCVal(THE_SMOOTH_ANGLE_OPTION, "0");
  }
}

bool JtReader::perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  // Memory that runs out anywhere in the read ends this file, not the program.
  try
  {
    return performGuarded(thePath, theRange);
  }
  catch (const std::bad_alloc& theFailure)
  {
    SendReadFailure(TCollection_AsciiString("JT file '") + thePath + "': " + theFailure.what(), thePath, true);
  }
  catch (const Standard_Failure& theFailure)
  {
    if (!IsOutOfMemory(theFailure))
    {
      throw;
    }
    SendReadFailure(TCollection_AsciiString("JT file '") + thePath + "': " + theFailure.GetMessageString(), thePath,
                    true);
  }
  return false;
}

bool JtReader::performGuarded(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  if (myDoc.IsNull() || myDoc->Document().IsNull())
  {
    return false;
  }
  JtReaderContext aContext(myScaleFactor);
  aContext.SetLod(myLod);
  aContext.SetParallel(true);
  aContext.SetPrim2Brep(myToPrim2Brep);
  aContext.SetDeduplicate(myToDeduplicate);
  aContext.SetSmoothAngle(mySmoothAngle);
  aContext.SetDeflections(myLinDeflection, myAngDeflection);
  aContext.SetMemoryBudget(MemoryBudgetBytes());
  // Without a budget, a model that could never fit the machine is still refused.
  aContext.SetModelBudget(MemoryBudgetBytes() >= 0 ? MemoryBudgetBytes() : MachineMemory::Bytes());
  // Without a unit chosen for JT files, the file's own unit decides.
  if (UnitsTools::StaticOptionUnits(THE_UNIT_OPTION) == LengthUnit_UNDEFINED)
  {
    aContext.SetFileUnitTarget(UnitsTools::StaticOptionUnits(ImportOptionIds::XstepCascadeUnit));
  }
  if (!aContext.Perform(myDoc->Document(), thePath, theRange))
  {
    return false;
  }
  for (NCollection_Sequence<TopoDS_Face>::Iterator aFaceIter(aContext.Faces()); aFaceIter.More(); aFaceIter.Next())
  {
    myResultShapes.Append(aFaceIter.Value());
  }
  // Primitive meshes are counted too: a model of primitives alone is no empty model.
  for (NCollection_Sequence<TopoDS_Shape>::Iterator aShapeIter(aContext.PrimitiveShapes()); aShapeIter.More();
       aShapeIter.Next())
  {
    myResultShapes.Append(aShapeIter.Value());
  }
  AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_NbLods),
              TCollection_AsciiString(std::to_string(aContext.NbTriangulationLods()).c_str()));
  return true;
}
