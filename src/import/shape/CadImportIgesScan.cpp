#include "import/shape/CadImportIgesScan.h"

#include "import/shape/CadImportIgesRecords.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using CadImportIgesRecords::Param;
using CadImportIgesRecords::Part;

namespace
{
  //! The entities whose references OCCT's transfer follows by recursion.
  enum class Family
  {
    Other,
    SubfigureDefinition, // 308
    SubfigureInstance,   // 408
    Group,               // 402 forms 1, 7, 14, 15
    CompositeCurve,      // 102
    OffsetCurve,         // 130
    OffsetSurface,       // 140
    TrimmedSurface       // 144
  };

  Family kindOf(int64_t theType, int64_t theForm)
  {
    switch (theType)
    {
    case 308:
      return Family::SubfigureDefinition;
    case 408:
      return Family::SubfigureInstance;
    case 402:
      return theForm == 1 || theForm == 7 || theForm == 14 || theForm == 15 ? Family::Group : Family::Other;
    case 102:
      return Family::CompositeCurve;
    case 130:
      return Family::OffsetCurve;
    case 140:
      return Family::OffsetSurface;
    case 144:
      return Family::TrimmedSurface;
    default:
      return Family::Other;
    }
  }

  bool isCurveKind(Family theKind) { return theKind == Family::CompositeCurve || theKind == Family::OffsetCurve; }

  bool isSurfaceKind(Family theKind) { return theKind == Family::OffsetSurface || theKind == Family::TrimmedSurface; }

  //! Stack OCCT's transfer takes per entity of that kind.
  int64_t levelBytes(Family theKind)
  {
    switch (theKind)
    {
    case Family::SubfigureDefinition:
    case Family::SubfigureInstance:
    case Family::Group:
      return CadImportIgesScan::THE_GEOMETRY_LEVEL_BYTES;
    case Family::CompositeCurve:
      return CadImportIgesScan::THE_COMPOSITE_LEVEL_BYTES;
    case Family::OffsetSurface:
      return CadImportIgesScan::THE_OFFSET_SURFACE_LEVEL_BYTES;
    case Family::TrimmedSurface:
      return CadImportIgesScan::THE_TRIMMED_SURFACE_LEVEL_BYTES;
    case Family::OffsetCurve:
    case Family::Other:
      break;
    }
    return 0;
  }

  //! The references of one entity that OCCT's transfer follows by recursion,
  //! as entity numbers, appended to theTargets.
  void followedReferences(const Part& thePart, Family theKind, std::vector<int32_t>& theTargets)
  {
    const std::vector<Param>& aParams = thePart.Params;
    const auto aSingle = [&](size_t theAt)
    {
      if (aParams.size() > theAt && aParams[theAt].Entity() > 0)
      {
        theTargets.push_back(aParams[theAt].Entity());
      }
    };
    // A count, then that many entities: OCCT reads none of them when the
    // file holds fewer; the scan takes none either where one of them is no
    // integer.
    const auto aList = [&](size_t theCountAt)
    {
      if (aParams.size() <= theCountAt || !aParams[theCountAt].IsInteger || aParams[theCountAt].Value <= 0
          || aParams.size() - theCountAt - 1 < size_t(aParams[theCountAt].Value))
      {
        return;
      }
      const size_t anEnd = theCountAt + 1 + size_t(aParams[theCountAt].Value);
      for (size_t anIndex = theCountAt + 1; anIndex < anEnd; ++anIndex)
      {
        if (!aParams[anIndex].IsInteger)
        {
          return;
        }
      }
      for (size_t anIndex = theCountAt + 1; anIndex < anEnd; ++anIndex)
      {
        if (aParams[anIndex].Entity() > 0)
        {
          theTargets.push_back(aParams[anIndex].Entity());
        }
      }
    };
    switch (theKind)
    {
    case Family::SubfigureDefinition:
      aList(2); // depth, name, count
      break;
    case Family::Group:
    case Family::CompositeCurve:
      aList(0);
      break;
    case Family::SubfigureInstance:
    case Family::OffsetCurve:
    case Family::TrimmedSurface:
      aSingle(0);
      break;
    case Family::OffsetSurface:
      aSingle(4); // after the normal and the distance
      break;
    case Family::Other:
      break;
    }
  }

  //! Whether OCCT's transfer goes on from an entity of theFrom to one of theTo
  //! by recursion: subfigures and groups take any entity, an instance only
  //! its definition, curves only curves, surfaces only surfaces.
  bool isFollowed(Family theFrom, Family theTo)
  {
    switch (theFrom)
    {
    case Family::SubfigureDefinition:
    case Family::Group:
      return theTo != Family::Other;
    case Family::SubfigureInstance:
      return theTo == Family::SubfigureDefinition;
    case Family::CompositeCurve:
    case Family::OffsetCurve:
      return isCurveKind(theTo);
    case Family::OffsetSurface:
    case Family::TrimmedSurface:
      return isSurfaceKind(theTo);
    case Family::Other:
      break;
    }
    return false;
  }

  //! The graph of followed references, walked without recursion for loops
  //! and for the deepest chains below each entity.
  class Walk
  {
  public:
    explicit Walk(const std::vector<Part>& theParts)
    : myParts(theParts)
    {
      for (const Part& aPart : theParts)
      {
        // OCCT leaves the form of an entry whose second line it skipped as
        // its memory held it: a group form cannot be told then.
        myKinds.push_back(aPart.HasForm || aPart.Type != 402 ? kindOf(aPart.Type, aPart.Form) : Family::Other);
      }
    }

    //! theEntityPart[n] is the part of entity n (-1: none).
    CadImportIgesScan::Finding Run(const std::vector<int64_t>& theEntityPart)
    {
      const size_t aNbParts = myParts.size();
      myFirst.assign(aNbParts + 1, 0);
      std::vector<int32_t> aTargets;
      std::vector<bool> isLive(aNbParts, false);
      for (int64_t aPart : theEntityPart)
      {
        if (aPart >= 0)
        {
          isLive[size_t(aPart)] = true;
        }
      }
      for (size_t anIndex = 0; anIndex < aNbParts; ++anIndex)
      {
        myFirst[anIndex] = myTargets.size();
        if (!isLive[anIndex])
        {
          continue; // replaced by a later entry of its number, or never loaded
        }
        aTargets.clear();
        followedReferences(myParts[anIndex], myKinds[anIndex], aTargets);
        for (int32_t anEntity : aTargets)
        {
          const int64_t aTarget = size_t(anEntity) < theEntityPart.size() ? theEntityPart[size_t(anEntity)] : -1;
          if (aTarget >= 0 && isFollowed(myKinds[anIndex], myKinds[size_t(aTarget)]))
          {
            myTargets.push_back(aTarget);
          }
        }
      }
      myFirst[aNbParts] = myTargets.size();
      myState.assign(aNbParts, State::New);
      myBytes.assign(aNbParts, 0);
      mySubfigures.assign(aNbParts, 0);
      for (size_t anIndex = 0; anIndex < aNbParts; ++anIndex)
      {
        if (myState[anIndex] == State::New && myFirst[anIndex] != myFirst[anIndex + 1])
        {
          const CadImportIgesScan::Finding aFinding = from(int64_t(anIndex));
          if (aFinding.Kind != CadImportIgesScan::Problem::None)
          {
            return aFinding;
          }
        }
      }
      return CadImportIgesScan::Finding();
    }

  private:
    enum class State : uint8_t
    {
      New,
      Open, //!< on the path being walked
      Done
    };

    CadImportIgesScan::Finding finding(CadImportIgesScan::Problem theKind, int64_t thePart) const
    {
      CadImportIgesScan::Finding aFinding;
      aFinding.Kind = theKind;
      aFinding.EntityType = int(myParts[size_t(thePart)].Type);
      aFinding.EntityForm = int(myParts[size_t(thePart)].Form);
      aFinding.Directory = myParts[size_t(thePart)].Directory;
      return aFinding;
    }

    CadImportIgesScan::Finding from(int64_t theStart)
    {
      struct Frame
      {
        int64_t Part;
        size_t Next; //!< the next reference to follow
      };
      std::vector<Frame> aPath = {Frame{theStart, myFirst[size_t(theStart)]}};
      myState[size_t(theStart)] = State::Open;
      while (!aPath.empty())
      {
        Frame& aTop = aPath.back();
        if (aTop.Next < myFirst[size_t(aTop.Part) + 1])
        {
          const int64_t aTarget = myTargets[aTop.Next++];
          if (myState[size_t(aTarget)] == State::Open)
          {
            // A loop: named by a subfigure definition on it when there is one.
            int64_t aNamed = aTarget;
            for (size_t anIndex = aPath.size(); anIndex-- > 0;)
            {
              if (myKinds[size_t(aPath[anIndex].Part)] == Family::SubfigureDefinition)
              {
                aNamed = aPath[anIndex].Part;
              }
              if (aPath[anIndex].Part == aTarget)
              {
                break;
              }
            }
            return finding(CadImportIgesScan::Problem::Cycle, aNamed);
          }
          if (myState[size_t(aTarget)] == State::New)
          {
            myState[size_t(aTarget)] = State::Open;
            aPath.push_back(Frame{aTarget, myFirst[size_t(aTarget)]});
          }
          continue;
        }
        // All below is known: the deepest chains under this entity.
        const size_t aPart = size_t(aTop.Part);
        int64_t aBytes = 0;
        int aSubfigures = 0;
        for (size_t anIndex = myFirst[aPart]; anIndex < myFirst[aPart + 1]; ++anIndex)
        {
          aBytes = std::max(aBytes, myBytes[size_t(myTargets[anIndex])]);
          aSubfigures = std::max(aSubfigures, mySubfigures[size_t(myTargets[anIndex])]);
        }
        const Family aKind = myKinds[aPart];
        myBytes[aPart] = aBytes + levelBytes(aKind);
        mySubfigures[aPart] = aSubfigures + (aKind == Family::SubfigureDefinition ? 1 : 0);
        myState[aPart] = State::Done;
        if (mySubfigures[aPart] > CadImportIgesScan::THE_MAX_SUBFIGURE_DEPTH)
        {
          return finding(CadImportIgesScan::Problem::SubfiguresDeep, aTop.Part);
        }
        if (myBytes[aPart] > CadImportIgesScan::THE_NESTING_STACK_BYTES)
        {
          return finding(CadImportIgesScan::Problem::TooDeep, aTop.Part);
        }
        aPath.pop_back();
      }
      return CadImportIgesScan::Finding();
    }

  private:
    const std::vector<Part>& myParts;
    std::vector<Family> myKinds;
    std::vector<size_t> myFirst;    //!< the references of part i are myTargets[myFirst[i]] ..
    std::vector<int64_t> myTargets; //!< parts
    std::vector<State> myState;
    std::vector<int64_t> myBytes;  //!< stack of the deepest chain from each part
    std::vector<int> mySubfigures; //!< subfigure definitions on the deepest such chain
  };

  //! The parameters of the kinds whose references are followed are kept.
  bool isKept(int64_t theType) { return theType == 402 || kindOf(theType, 0) != Family::Other; }

  CadImportIgesScan::Finding check(bool theIsRead, const CadImportIgesRecords::Records& theRecords)
  {
    if (!theIsRead)
    {
      CadImportIgesScan::Finding aFinding;
      aFinding.IsUnreadable = theRecords.IsUnreadable;
      aFinding.IsBroken = theRecords.IsBroken;
      return aFinding;
    }
    // OCCT numbers entity (d + 1) / 2 the entry whose directory line is d,
    // in a table sized by the directory lines: an entry outside it ends
    // OCCT's loading, a later entry of the same number replaces an earlier.
    const int64_t aNbEntities = (theRecords.NbDirectoryLines + 1) / 2;
    std::vector<int64_t> anEntityPart(size_t(aNbEntities) + 1, -1);
    CadImportIgesScan::Finding aMisfiled;
    aMisfiled.Line = theRecords.LostAtLine;
    bool isFollowing = false;
    for (size_t anIndex = 0; anIndex < theRecords.Parts.size(); ++anIndex)
    {
      const Part& aPart = theRecords.Parts[anIndex];
      isFollowing = isFollowing || kindOf(aPart.Type, aPart.Form) != Family::Other;
      const int64_t anEntity = (aPart.Directory + 1) / 2;
      if (anEntity < 1 || anEntity > aNbEntities)
      {
        break;
      }
      if (anEntityPart[size_t(anEntity)] >= 0 && aMisfiled.OtherDirectory == 0)
      {
        aMisfiled.OtherDirectory = theRecords.Parts[size_t(anEntityPart[size_t(anEntity)])].Directory;
        aMisfiled.Directory = aPart.Directory;
      }
      anEntityPart[size_t(anEntity)] = int64_t(anIndex);
    }
    // Where OCCT files parameters under other entries than the file names,
    // which entity refers to which is not told by the file: among entities
    // whose references OCCT follows by recursion, the file is refused.
    if (isFollowing && (aMisfiled.Line != 0 || aMisfiled.OtherDirectory != 0))
    {
      aMisfiled.Kind = CadImportIgesScan::Problem::Misfiled;
      aMisfiled.IsComplete = true;
      return aMisfiled;
    }
    CadImportIgesScan::Finding aFinding = Walk(theRecords.Parts).Run(anEntityPart);
    aFinding.IsComplete = true;
    return aFinding;
  }

  const char* kindName(int theType, int theForm)
  {
    switch (kindOf(theType, theForm))
    {
    case Family::SubfigureDefinition:
      return "subfigure definition";
    case Family::SubfigureInstance:
      return "subfigure instance";
    case Family::Group:
      return "group";
    case Family::CompositeCurve:
      return "composite curve";
    case Family::OffsetCurve:
      return "offset curve";
    case Family::OffsetSurface:
      return "offset surface";
    case Family::TrimmedSurface:
      return "trimmed surface";
    case Family::Other:
      break;
    }
    return "entity";
  }
} // namespace

TCollection_AsciiString CadImportIgesScan::Finding::Text() const
{
  const TCollection_AsciiString anEntity = TCollection_AsciiString("the ") + kindName(EntityType, EntityForm)
                                           + " at directory entry " + std::to_string(Directory).c_str();
  switch (Kind)
  {
  case Problem::None:
    break;
  case Problem::Cycle:
  {
    const Family aKind = kindOf(EntityType, EntityForm);
    const bool isList =
      aKind == Family::SubfigureDefinition || aKind == Family::Group || aKind == Family::CompositeCurve;
    return anEntity + (isList ? " contains itself" : " is built on itself");
  }
  case Problem::TooDeep:
    return anEntity + " nests entities deeper than the reader can follow";
  case Problem::Misfiled:
    if (Line != 0)
    {
      return TCollection_AsciiString("its parameter line ") + std::to_string(Line).c_str()
             + " names no directory entry";
    }
    return TCollection_AsciiString("its directory entries at lines ") + std::to_string(OtherDirectory).c_str() + " and "
           + std::to_string(Directory).c_str() + " share one entity number";
  case Problem::SubfiguresDeep:
    return anEntity + " nests subfigures deeper than " + TCollection_AsciiString(THE_MAX_SUBFIGURE_DEPTH) + " levels";
  }
  return TCollection_AsciiString();
}

CadImportIgesScan::Finding CadImportIgesScan::Check(std::istream& theStream, const std::function<bool()>& theIsBroken)
{
  CadImportIgesRecords::Records aRecords;
  const bool isRead = CadImportIgesRecords::Read(theStream, isKept, aRecords, theIsBroken);
  return check(isRead, aRecords);
}

CadImportIgesScan::Finding CadImportIgesScan::Check(const char* theData, size_t theSize)
{
  CadImportIgesRecords::Records aRecords;
  const bool isRead = CadImportIgesRecords::Read(theData, theSize, isKept, aRecords);
  return check(isRead, aRecords);
}
