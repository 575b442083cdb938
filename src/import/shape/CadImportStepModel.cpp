#include "import/shape/CadImportStepModel.h"

#include "import/CadImport.h"

#include <Interface_EntityIterator.hxx>
#include <Interface_GeneralLib.hxx>
#include <Interface_GeneralModule.hxx>
#include <Interface_Protocol.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepBasic_ProductDefinitionRelationship.hxx>
#include <StepData_StepModel.hxx>
#include <StepRepr_MappedItem.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepShape_ContextDependentShapeRepresentation.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>

#include <unordered_map>
#include <vector>

namespace
{
  void take(const Standard_Failure& theFailure, CadImportStepModel::Failure& theError)
  {
    theError.Text = theFailure.GetMessageString();
    theError.IsOutOfMemory = CadImport::IsOutOfMemory(theFailure);
  }

  // Each guarded function below holds OCCT calls alone under OCC_CATCH_SIGNALS:
  // a fault converted there long-jumps back to the guard and skips the
  // destructors of what was built after it; the containers live in the callers.

  //! What the transfer makes of the loaded model's entities, for the chain check.
  struct StepGraph
  {
    std::vector<size_t> First;
    std::vector<int32_t> Refs;
    std::vector<CadImportStepScan::TurnedReference> Turned;
    std::vector<CadImportStepScan::EntityKind> Kinds;
  };

  //! What the chain check makes of the entities of one type.
  enum class Role : uint8_t
  {
    Other,
    Product,         //!< a product definition
    MappedItem,      //!< a mapped item
    Usage,           //!< a usage: followed from its assembly
    ProductShape,    //!< a product's shape or a usage's placement: followed from what it defines
    ShapeDefinition, //!< followed from the product shape it represents
    Placement        //!< a context-dependent placement: followed from its usage's placement
  };

  Role roleOfType(const Handle(Standard_Type)& theType)
  {
    if (theType->SubType(STANDARD_TYPE(StepBasic_ProductDefinition)))
    {
      return Role::Product;
    }
    if (theType->SubType(STANDARD_TYPE(StepRepr_MappedItem)))
    {
      return Role::MappedItem;
    }
    if (theType->SubType(STANDARD_TYPE(StepRepr_NextAssemblyUsageOccurrence)))
    {
      return Role::Usage;
    }
    if (theType->SubType(STANDARD_TYPE(StepRepr_ProductDefinitionShape)))
    {
      return Role::ProductShape;
    }
    if (theType->SubType(STANDARD_TYPE(StepShape_ShapeDefinitionRepresentation)))
    {
      return Role::ShapeDefinition;
    }
    if (theType->SubType(STANDARD_TYPE(StepShape_ContextDependentShapeRepresentation)))
    {
      return Role::Placement;
    }
    return Role::Other;
  }

  //! The role of each type met, asked of the type once: a model holds tens of
  //! types over up to millions of entities.
  class RoleCache
  {
  public:
    Role Of(const Handle(Standard_Transient)& theEntity)
    {
      const Handle(Standard_Type)& aType = theEntity->DynamicType();
      const auto aFound = myRoles.find(aType.get());
      if (aFound != myRoles.end())
      {
        return aFound->second;
      }
      const Role aRole = roleOfType(aType);
      myRoles.emplace(aType.get(), aRole);
      return aRole;
    }

  private:
    std::unordered_map<const Standard_Type*, Role> myRoles;
  };

  //! Entity theEntity's kind for the chain check; the reference that the
  //! transfer follows the other way round, if any, into theGraph.Turned.
  void classifyStepEntity(const Handle(StepData_StepModel)& theModel, const Handle(Standard_Transient)& theEntity,
                          Role theRole, int32_t theIndex, StepGraph& theGraph)
  {
    using EntityKind = CadImportStepScan::EntityKind;
    const auto turn = [&](const Handle(Standard_Transient)& theTarget)
    {
      const Standard_Integer aNumber = theTarget.IsNull() ? 0 : theModel->Number(theTarget);
      if (aNumber > 0)
      {
        theGraph.Turned.push_back({theIndex, int32_t(aNumber) - 1});
      }
    };
    EntityKind aKind = EntityKind::Other;
    switch (theRole)
    {
    case Role::Product:
      aKind = EntityKind::Product;
      break;
    case Role::MappedItem:
      aKind = EntityKind::MappedItem;
      break;
    case Role::Usage:
      aKind = EntityKind::Usage;
      turn(Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(theEntity)->RelatingProductDefinition());
      break;
    case Role::ProductShape:
    {
      // The shape of a product, or the placement of a usage.
      const Handle(Standard_Transient) aDefined =
        Handle(StepRepr_ProductDefinitionShape)::DownCast(theEntity)->Definition().Value();
      if (!aDefined.IsNull()
          && (aDefined->IsKind(STANDARD_TYPE(StepBasic_ProductDefinition))
              || aDefined->IsKind(STANDARD_TYPE(StepBasic_ProductDefinitionRelationship))))
      {
        turn(aDefined);
      }
      break;
    }
    case Role::ShapeDefinition:
      turn(Handle(StepRepr_ProductDefinitionShape)::DownCast(
        Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(theEntity)->Definition().PropertyDefinition()));
      break;
    case Role::Placement:
      turn(Handle(StepShape_ContextDependentShapeRepresentation)::DownCast(theEntity)->RepresentedProductRelation());
      break;
    case Role::Other:
      break;
    }
    theGraph.Kinds.push_back(aKind);
  }

  //! The references of the loaded entities as OCCT resolved them (where the
  //! text's labels do not say, it makes its own choice): entity number i + 1
  //! refers to the entities whose numbers less one are theGraph.Refs[First[i]]
  //! .. Refs[First[i + 1] - 1]; with what the transfer makes of each entity.
  bool guardedReferences(const Handle(Interface_Protocol)& theProtocol, const Handle(StepData_StepModel)& theModel,
                         StepGraph& theGraph, CadImportStepModel::Failure& theError)
  {
    std::vector<size_t>& theFirst = theGraph.First;
    std::vector<int32_t>& theRefs = theGraph.Refs;
    RoleCache aRoles;
    try
    {
      OCC_CATCH_SIGNALS
      const Interface_GeneralLib aLibrary(theProtocol);
      const Standard_Integer aNbEntities = theModel->NbEntities();
      theFirst.reserve(size_t(aNbEntities) + 1);
      theGraph.Kinds.reserve(size_t(aNbEntities));
      for (Standard_Integer anIndex = 1; anIndex <= aNbEntities; ++anIndex)
      {
        theFirst.push_back(theRefs.size());
        const Handle(Standard_Transient)& anEntity = theModel->Value(anIndex);
        if (anEntity.IsNull())
        {
          theGraph.Kinds.push_back(CadImportStepScan::EntityKind::Other);
          continue;
        }
        classifyStepEntity(theModel, anEntity, aRoles.Of(anEntity), anIndex - 1, theGraph);
        Handle(Interface_GeneralModule) aModule;
        Standard_Integer aCase = 0;
        if (!aLibrary.Select(anEntity, aModule, aCase))
        {
          continue;
        }
        Interface_EntityIterator aShared;
        aModule->FillShared(theModel, aCase, anEntity, aShared);
        for (aShared.Start(); aShared.More(); aShared.Next())
        {
          theRefs.push_back(int32_t(theModel->Number(aShared.Value())) - 1);
        }
      }
      theFirst.push_back(theRefs.size());
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      take(theFailure, theError);
    }
    return false;
  }

  //! Detaches the usages from their assembly and their component: the
  //! transfer then neither follows them nor takes their component for a part
  //! of another product.
  bool guardedLeaveOut(const Handle(StepData_StepModel)& theModel, const std::vector<int32_t>& theUsages,
                       CadImportStepModel::Failure& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      for (const int32_t anIndex : theUsages)
      {
        const Handle(StepRepr_NextAssemblyUsageOccurrence) aUsage =
          Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(theModel->Value(anIndex + 1));
        if (!aUsage.IsNull())
        {
          aUsage->SetRelatingProductDefinition(Handle(StepBasic_ProductDefinition)());
          aUsage->SetRelatedProductDefinition(Handle(StepBasic_ProductDefinition)());
        }
      }
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      take(theFailure, theError);
    }
    return false;
  }

  //! The label ("#12") of entity theIndex (from 0) of the model.
  TCollection_AsciiString stepLabel(const Handle(StepData_StepModel)& theModel, int64_t theIndex)
  {
    return TCollection_AsciiString("#") + theModel->IdentLabel(theModel->Value(Standard_Integer(theIndex) + 1));
  }
} // namespace

bool CadImportStepModel::Check(const Handle(Interface_Protocol)& theProtocol,
                               const Handle(StepData_StepModel)& theModel, CadImportStepScan::Finding& theFound,
                               Failure& theFailure, int64_t* theLongest)
{
  using Problem = CadImportStepScan::Problem;
  StepGraph aGraph;
  if (!guardedReferences(theProtocol, theModel, aGraph, theFailure))
  {
    return false;
  }
  // Where the text leaves it open (a label the file lacks, text outside
  // the grammar), OCCT resolves references its own way: loops are looked
  // for again in what it loaded, before anything follows them.
  const int64_t aLoop = CadImportStepScan::FindLoop(aGraph.First, aGraph.Refs);
  if (aLoop >= 0)
  {
    theFound.Kind = Problem::Cycle;
    theFound.Entity = stepLabel(theModel, aLoop);
    return true;
  }
  const CadImportStepScan::Chains aChains =
    CadImportStepScan::CheckChains(aGraph.First, aGraph.Refs, aGraph.Turned, aGraph.Kinds);
  if (theLongest != nullptr)
  {
    *theLongest = aChains.Longest;
  }
  if (aChains.Kind != Problem::None)
  {
    theFound.Kind = aChains.Kind;
    theFound.Entity = stepLabel(theModel, aChains.Entity);
    theFound.Length = aChains.Length;
    theFound.NbLevels = aChains.NbLevels;
    theFound.IsMapped = aChains.IsMapped;
    return true;
  }
  if (aChains.LeftOut.empty())
  {
    return true;
  }
  theFound.Kind = Problem::AssemblyLoop;
  theFound.Entity = stepLabel(theModel, aChains.LoopOf.front());
  theFound.Usage = stepLabel(theModel, aChains.LeftOut.front());
  theFound.NbMore = int64_t(aChains.LeftOut.size()) - 1;
  return guardedLeaveOut(theModel, aChains.LeftOut, theFailure);
}
