#include "import/shape/CadImportCycles.h"

#include <Interface_EntityIterator.hxx>
#include <Interface_Graph.hxx>
#include <Interface_InterfaceModel.hxx>
#include <StepGeom_Curve.hxx>
#include <StepGeom_Surface.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <istream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
  //! Looks for a node that leads back to itself through theSuccessors (the
  //! nodes a node refers to). Nodes are numbered 1..theSize; theIsNode tells
  //! which numbers take part. Returns a node on the loop, 0 when none is found.
  int findLoop(int theSize, const std::function<bool(int)>& theIsNode,
               const std::function<std::vector<int>(int)>& theSuccessors)
  {
    // Depth-first, without recursion: the chains are as long as the file
    // makes them. 0 not seen, 1 on the current path, 2 done.
    std::vector<char> aState(size_t(theSize) + 1, 0);
    struct Step
    {
      int Index;
      std::vector<int> Successors;
      size_t Next;
    };
    std::vector<Step> aPath;
    for (int aRoot = 1; aRoot <= theSize; ++aRoot)
    {
      if (aState[size_t(aRoot)] != 0 || !theIsNode(aRoot))
      {
        continue;
      }
      aState[size_t(aRoot)] = 1;
      aPath.push_back(Step{aRoot, theSuccessors(aRoot), 0});
      while (!aPath.empty())
      {
        Step& aTop = aPath.back();
        if (aTop.Next == aTop.Successors.size())
        {
          aState[size_t(aTop.Index)] = 2;
          aPath.pop_back();
          continue;
        }
        const int aChild = aTop.Successors[aTop.Next++];
        if (aState[size_t(aChild)] == 1)
        {
          return aChild;
        }
        if (aState[size_t(aChild)] == 0)
        {
          aState[size_t(aChild)] = 1;
          aPath.push_back(Step{aChild, theSuccessors(aChild), 0});
        }
      }
    }
    return 0;
  }

  bool isGeometry(const Handle(Standard_Transient)& theEntity)
  {
    return !theEntity.IsNull()
           && (theEntity->IsKind(STANDARD_TYPE(StepGeom_Curve)) || theEntity->IsKind(STANDARD_TYPE(StepGeom_Surface)));
  }

  //! Numbers of the curves and surfaces that theIndex refers to directly.
  std::vector<int> geometryShareds(const Interface_Graph& theGraph, int theIndex)
  {
    std::vector<int> aResult;
    for (Interface_EntityIterator aShared = theGraph.Shareds(theGraph.Entity(theIndex)); aShared.More(); aShared.Next())
    {
      if (isGeometry(aShared.Value()))
      {
        const int aNumber = theGraph.EntityNumber(aShared.Value());
        if (aNumber > 0)
        {
          aResult.push_back(aNumber);
        }
      }
    }
    return aResult;
  }

  //! An entity label of at most 18 digits after '#' (OCCT takes no longer
  //! ones); false for anything else.
  bool parseLabel(const std::string& theText, size_t theBegin, size_t theEnd, uint64_t& theLabel)
  {
    if (theEnd - theBegin < 2 || theEnd - theBegin > 19 || theText[theBegin] != '#')
    {
      return false;
    }
    theLabel = 0;
    for (size_t aPos = theBegin + 1; aPos < theEnd; ++aPos)
    {
      const char aChar = theText[aPos];
      if (aChar < '0' || aChar > '9')
      {
        return false;
      }
      theLabel = theLabel * 10 + uint64_t(aChar - '0');
    }
    return true;
  }

  //! Reads the entity instances of a STEP file's text as it comes, keeping
  //! of each ORIENTED_EDGE its label and the label of its edge.
  class OrientedEdgeScan
  {
  public:
    //! The edges found: (oriented edge, its edge element).
    const std::vector<std::pair<uint64_t, uint64_t>>& Edges() const { return myEdges; }

    //! The labels of every entity the text defines, in the order read.
    const std::vector<uint64_t>& Defined() const { return myDefined; }

    void Feed(const char* theData, size_t theSize)
    {
      const char* aPos = theData;
      const char* const anEnd = theData + theSize;
      while (aPos != anEnd)
      {
        // Most of a file is text that matters only where it ends: skipped
        // statements, strings and comments are run through to their next
        // character that changes the mode.
        const char* aNext = aPos;
        if (myMode == Mode::String)
        {
          aNext = static_cast<const char*>(std::memchr(aPos, '\'', size_t(anEnd - aPos)));
        }
        else if (myMode == Mode::Comment)
        {
          aNext = static_cast<const char*>(std::memchr(aPos, '*', size_t(anEnd - aPos)));
        }
        else if (myMode == Mode::Code && myIsSkipped)
        {
          while (aNext != anEnd && *aNext != '\'' && *aNext != ';' && *aNext != '/')
          {
            ++aNext;
          }
        }
        if (aNext == nullptr || aNext == anEnd)
        {
          return;
        }
        feed(*aNext);
        aPos = aNext + 1;
      }
    }

  private:
    enum class Mode
    {
      Code,        //!< entity text
      Slash,       //!< a '/' that may open a comment
      Comment,     //!< inside /* */
      CommentStar, //!< a '*' inside a comment
      String,      //!< inside '...'
      StringQuote  //!< a quote inside a string, then blanks: its end when ',' or ')' comes next
    };

    // An oriented edge is a short statement; anything longer is not one.
    static constexpr size_t THE_MAX_STATEMENT = 256;

    void feed(char theChar)
    {
      switch (myMode)
      {
      case Mode::Comment:
        if (theChar == '*')
        {
          myMode = Mode::CommentStar;
        }
        return;
      case Mode::CommentStar:
        myMode = theChar == '/' ? Mode::Code : (theChar == '*' ? Mode::CommentStar : Mode::Comment);
        return;
      case Mode::String:
        if (theChar == '\'')
        {
          myMode = Mode::StringQuote;
        }
        return;
      case Mode::StringQuote:
        // As OCCT reads a string: it ends only at a quote that blanks, line
        // breaks or double quotes may follow before a ',' or ')'; any other
        // quote is part of it.
        if (theChar == ' ' || theChar == '\n' || theChar == '\r' || theChar == '"' || theChar == '\'')
        {
          return;
        }
        if (theChar != ',' && theChar != ')')
        {
          myMode = Mode::String;
          return;
        }
        myMode = Mode::Code;
        break;
      case Mode::Slash:
        if (theChar == '*')
        {
          myMode = Mode::Comment;
          return;
        }
        myMode = Mode::Code;
        append('/');
        break;
      case Mode::Code:
        break;
      }
      switch (theChar)
      {
      case '\'':
        // The string's text does not matter: one quote stands for it.
        append('\'');
        myMode = Mode::String;
        return;
      case '/':
        myMode = Mode::Slash;
        return;
      case ';':
        endStatement();
        return;
      case ' ':
      case '\t':
      case '\r':
      case '\n':
        // Line breaks may fall anywhere in the text.
        return;
      default:
        append(theChar);
        // The label and keyword are known at the statement's first '('.
        if (theChar == '(' && !myIsSkipped && myStatement.find('(') + 1 == myStatement.size())
        {
          uint64_t aLabel = 0;
          const size_t anEquals = myStatement.find('=');
          if (anEquals != std::string::npos && parseLabel(myStatement, 0, anEquals, aLabel))
          {
            myDefined.push_back(aLabel);
          }
          if (!isOrientedEdgeStart())
          {
            myIsSkipped = true;
            myStatement.clear();
          }
        }
        return;
      }
    }

    void append(char theChar)
    {
      if (myIsSkipped)
      {
        return;
      }
      if (myStatement.size() == THE_MAX_STATEMENT)
      {
        myIsSkipped = true;
        myStatement.clear();
        return;
      }
      myStatement.push_back(theChar);
    }

    //! Whether the statement so far, which ends at its first '(', is "#N=ORIENTED_EDGE(".
    bool isOrientedEdgeStart() const
    {
      static const char THE_KEYWORD[] = "ORIENTED_EDGE(";
      const size_t anEquals = myStatement.find('=');
      uint64_t aLabel = 0;
      if (anEquals == std::string::npos || !parseLabel(myStatement, 0, anEquals, aLabel)
          || myStatement.size() - anEquals - 1 != sizeof(THE_KEYWORD) - 1)
      {
        return false;
      }
      for (size_t anIndex = 0; anIndex + 1 < sizeof(THE_KEYWORD); ++anIndex)
      {
        char aChar = myStatement[anEquals + 1 + anIndex];
        if (aChar >= 'a' && aChar <= 'z')
        {
          aChar = char(aChar - 'a' + 'A');
        }
        if (aChar != THE_KEYWORD[anIndex])
        {
          return false;
        }
      }
      return true;
    }

    //! Keeps the statement's oriented edge: ORIENTED_EDGE(name, start, end, edge, orientation).
    void endStatement()
    {
      const std::string aStatement = std::move(myStatement);
      const bool isSkipped = myIsSkipped;
      myStatement.clear();
      myIsSkipped = false;
      const size_t anOpen = aStatement.find('(');
      uint64_t aLabel = 0;
      if (isSkipped || anOpen == std::string::npos || !parseLabel(aStatement, 0, aStatement.find('='), aLabel))
      {
        return;
      }
      int aDepth = 0;
      int aParam = 0;
      size_t aParamBegin = anOpen + 1;
      for (size_t aPos = anOpen; aPos < aStatement.size(); ++aPos)
      {
        const char aChar = aStatement[aPos];
        if (aChar == '(')
        {
          ++aDepth;
          continue;
        }
        const bool isParamEnd = (aChar == ',' && aDepth == 1) || (aChar == ')' && aDepth == 1);
        if (aChar == ')')
        {
          --aDepth;
        }
        if (!isParamEnd)
        {
          continue;
        }
        uint64_t anEdge = 0;
        if (aParam == 3 && parseLabel(aStatement, aParamBegin, aPos, anEdge))
        {
          myEdges.emplace_back(aLabel, anEdge);
          return;
        }
        ++aParam;
        aParamBegin = aPos + 1;
        if (aDepth == 0)
        {
          return;
        }
      }
    }

    Mode myMode = Mode::Code;
    std::string myStatement;  //!< the statement so far, without blanks and string texts
    bool myIsSkipped = false; //!< the statement is no oriented edge: the rest is read through
    std::vector<std::pair<uint64_t, uint64_t>> myEdges;
    std::vector<uint64_t> myDefined;
  };
} // namespace

bool CadImportCycles::FindSelfDefinedStepGeometry(XSControl_WorkSession& theSession, TCollection_AsciiString& theLabel)
{
  if (!theSession.ComputeGraph())
  {
    return false;
  }
  const Interface_Graph& aGraph = theSession.Graph();
  const int aLoop = findLoop(
    aGraph.Size(), [&aGraph](int theIndex) { return isGeometry(aGraph.Entity(theIndex)); },
    [&aGraph](int theIndex) { return geometryShareds(aGraph, theIndex); });
  if (aLoop == 0)
  {
    return false;
  }
  const Handle(Interface_InterfaceModel)& aModel = aGraph.Model();
  theLabel = aModel.IsNull() ? TCollection_AsciiString(aLoop) : aModel->StringLabel(aGraph.Entity(aLoop))->String();
  return true;
}

bool CadImportCycles::FindSelfDefinedStepEdge(std::istream& theStream, TCollection_AsciiString& theLabel,
                                              TCollection_AsciiString* theMissing)
{
  OrientedEdgeScan aScan;
  std::vector<char> aBuffer(size_t(1) << 16);
  for (;;)
  {
    theStream.read(aBuffer.data(), std::streamsize(aBuffer.size()));
    const std::streamsize aNbRead = theStream.gcount();
    if (aNbRead <= 0)
    {
      break;
    }
    aScan.Feed(aBuffer.data(), size_t(aNbRead));
  }

  // Oriented edges are nodes 1..n in the order read; an edge element that
  // is no oriented edge (an EDGE_CURVE) ends the chain.
  const std::vector<std::pair<uint64_t, uint64_t>>& anEdges = aScan.Edges();
  std::unordered_map<uint64_t, int> aNodes;
  aNodes.reserve(anEdges.size());
  for (size_t anIndex = 0; anIndex < anEdges.size(); ++anIndex)
  {
    aNodes.emplace(anEdges[anIndex].first, int(anIndex) + 1);
  }
  const int aLoop = findLoop(
    int(anEdges.size()), [](int) { return true; },
    [&](int theNode)
    {
      const auto aFound = aNodes.find(anEdges[size_t(theNode) - 1].second);
      return aFound == aNodes.end() ? std::vector<int>() : std::vector<int>{aFound->second};
    });
  const auto labelText = [](uint64_t theLabel)
  { return TCollection_AsciiString("#") + TCollection_AsciiString(std::to_string(theLabel).c_str()); };
  if (aLoop != 0)
  {
    theLabel = labelText(anEdges[size_t(aLoop) - 1].first);
    return true;
  }

  // An edge the file does not define: OCCT puts an entity of its own choice
  // in its place, which can be the oriented edge itself.
  std::vector<uint64_t> aDefined = aScan.Defined();
  std::sort(aDefined.begin(), aDefined.end());
  for (const std::pair<uint64_t, uint64_t>& anEdge : anEdges)
  {
    if (!std::binary_search(aDefined.begin(), aDefined.end(), anEdge.second))
    {
      theLabel = labelText(anEdge.first);
      if (theMissing != nullptr)
      {
        *theMissing = labelText(anEdge.second);
      }
      return true;
    }
  }
  return false;
}
