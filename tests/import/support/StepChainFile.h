#ifndef VMX_TESTS_IMPORT_STEPCHAINFILE_H
#define VMX_TESTS_IMPORT_STEPCHAINFILE_H

// STEP text of a part shown through a chain of the length a test asks for:
// nested mapped items, nested assemblies, usages that place an assembly in
// itself. A few lines per level, written here rather than kept as files.

#include <string>
#include <vector>

namespace ImportTest
{
  class StepChainFile
  {
  public:
    //! A part of one triangular face whose shape is shown through
    //! theNbMapped nested mapped items, placed theNbLevels assembly levels
    //! deep (level 0 is the part, level theNbLevels the top assembly).
    StepChainFile(int theNbMapped, int theNbLevels);

    //! Places the product of level theChild in the assembly of level
    //! theParent once more, as a NEXT_ASSEMBLY_USAGE_OCCURRENCE with its
    //! placement; its label ("#12").
    std::string AddUsage(int theParent, int theChild);

    //! Label of the product definition of level theLevel.
    std::string Product(int theLevel) const;

    //! Label of the usage that places level theLevel - 1 in level theLevel.
    std::string Usage(int theLevel) const;

    //! Label of the mapped item of level theLevel (1 is the outermost).
    std::string MappedItem(int theLevel) const;

    std::string Text() const;

  private:
    int next() { return myNextLabel++; }
    static std::string label(int theNumber) { return "#" + std::to_string(theNumber); }
    void addLevel(int theLevel);

    std::string myData;
    int myNextLabel = 100;
    std::vector<int> myProducts;    //!< product definition per level
    std::vector<int> myShapes;      //!< shape representation per level
    std::vector<int> myUsages;      //!< usage per level (none for the part)
    std::vector<int> myMappedItems; //!< outermost first
  };
} // namespace ImportTest

#endif
