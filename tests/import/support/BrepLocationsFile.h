#ifndef VMX_TESTS_IMPORT_BREPLOCATIONSFILE_H
#define VMX_TESTS_IMPORT_BREPLOCATIONSFILE_H

// BREP files (text or binary) of one placed vertex whose Locations section is
// the caller's: how OCCT composes locations is what makes such a file cheap
// or ruinous to read. A header alone, so that the BREP look's benchmark
// writes its chains with the same code as the tests.

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepTools.hxx>
#include <BinTools.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace BrepLocationsFile
{
  //! One entry of a Locations section: a translation, or the product of
  //! earlier locations (as the file numbers them) raised to powers.
  struct Entry
  {
    std::vector<std::pair<int32_t, int32_t>> Factors; //!< empty: a translation
  };

  inline Entry Matrix() { return Entry(); }

  inline Entry Product(std::vector<std::pair<int32_t, int32_t>> theFactors) { return Entry{std::move(theFactors)}; }

  //! theLevels locations, each the previous one times a new translation
  //! (as "previous, then translation" when theIsPreviousFirst: OCCT then
  //! copies the whole previous location at every step).
  inline std::vector<Entry> Chain(int theLevels, bool theIsPreviousFirst)
  {
    std::vector<Entry> anEntries = {Matrix()};
    int aPrevious = 1;
    for (int aLevel = 2; aLevel <= theLevels; ++aLevel)
    {
      anEntries.push_back(Matrix());
      const int aMatrix = aPrevious + 1;
      anEntries.push_back(theIsPreviousFirst ? Product({{aPrevious, 1}, {aMatrix, 1}})
                                             : Product({{aMatrix, 1}, {aPrevious, 1}}));
      aPrevious = aMatrix + 1;
    }
    return anEntries;
  }

  //! A vertex placed by location 1 behind theEntries, text or binary, made
  //! from what OCCT writes for a placed vertex with its Locations replaced.
  inline std::string Write(const std::vector<Entry>& theEntries, bool theIsBinary)
  {
    gp_Trsf aMove;
    aMove.SetTranslation(gp_Vec(1, 2, 3));
    const TopoDS_Shape aVertex = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Shape().Located(TopLoc_Location(aMove));
    std::ostringstream aWritten(theIsBinary ? std::ios::out | std::ios::binary : std::ios::out);
    if (theIsBinary)
    {
      BinTools::Write(aVertex, aWritten);
    }
    else
    {
      BRepTools::Write(aVertex, aWritten);
    }
    const std::string aText = aWritten.str();
    const size_t aStart = aText.find("Locations ");
    const size_t anEnd = aText.find("Curve2ds ");
    std::string aSection = "Locations " + std::to_string(theEntries.size()) + "\n";
    for (const Entry& anEntry : theEntries)
    {
      if (theIsBinary)
      {
        static const double THE_MATRIX[12] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};
        aSection += char(anEntry.Factors.empty() ? 1 : 2);
        if (anEntry.Factors.empty())
        {
          aSection.append(reinterpret_cast<const char*>(THE_MATRIX), sizeof(THE_MATRIX));
          continue;
        }
        const auto putInt = [&aSection](int32_t theValue)
        {
          char aBytes[4];
          std::memcpy(aBytes, &theValue, 4);
          aSection.append(aBytes, 4);
        };
        for (const auto& aFactor : anEntry.Factors)
        {
          putInt(aFactor.first);
          putInt(aFactor.second);
        }
        putInt(0);
        continue;
      }
      if (anEntry.Factors.empty())
      {
        aSection += "1\n1 0 0 1\n0 1 0 2\n0 0 1 3\n";
        continue;
      }
      aSection += "2";
      for (const auto& aFactor : anEntry.Factors)
      {
        aSection += " " + std::to_string(aFactor.first) + " " + std::to_string(aFactor.second);
      }
      aSection += " 0\n";
    }
    return aText.substr(0, aStart) + aSection + aText.substr(anEnd);
  }
} // namespace BrepLocationsFile

#endif
