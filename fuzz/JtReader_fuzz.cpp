// JT: the container, the scene graph and every shape level's decoding, read
// the way the reader's workers do (the model first, then each level through
// a stream of its own). Inputs that do not start with the version text are
// also parsed as a bare scene graph, in both byte orders.
#include "import/jt/JtModelReader.h"
#include "import/jt/JtSceneGraph.h"
#include "support/FuzzSupport.h"

#include <set>

namespace
{
  //! Each level once, as the reader's job loads it however many faces place it.
  void loadLevels(const Handle(JtModelNode)& theNode, const Handle(JtStream)& theStream,
                  std::set<const Standard_Transient*>& theSeen)
  {
    if (theNode.IsNull() || !theSeen.insert(theNode.get()).second)
    {
      return;
    }
    for (const Handle(JtFaceTriangulation)& aFace : theNode->Faces)
    {
      for (const Handle(JtShapeNode)& aLevel : aFace->Lods())
      {
        for (const Handle(JtLateLoaded)& aLoad :
             aLevel.IsNull() ? std::vector<Handle(JtLateLoaded)>() : aLevel->LateLoads())
        {
          if (!aLoad.IsNull() && theSeen.insert(aLoad.get()).second)
          {
            aLoad->Load(theStream);
            aLoad->Release();
          }
        }
      }
    }
    for (const Handle(JtModelNode)& aChild : theNode->Children)
    {
      loadLevels(aChild, theStream, theSeen);
    }
  }

  //! The budget the harnesses give every reader.
  const int64_t THE_BUDGET_BYTES = int64_t(1024) * 1024 * 1024;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  FuzzSupport::Init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* theData, size_t theSize)
{
  if (theSize > 0 && theData[0] != 'V')
  {
    for (const bool isBigEndian : {false, true})
    {
      JtSceneGraph aGraph;
      std::string anError;
      if (aGraph.Parse(theData, theSize, isBigEndian, anError))
      {
        JtModelReader::BuildModel("fuzz.jt", aGraph, JtFile(), anError);
      }
    }
    return 0;
  }
  const std::string aPath = FuzzSupport::WriteInput("input.jt", theData, theSize);
  std::string anError;
  const Handle(JtFileModel) aModel = JtModelReader::ReadModel(aPath, anError, THE_BUDGET_BYTES);
  if (aModel.IsNull())
  {
    return 0;
  }
  const Handle(JtStream) aStream = aModel->OpenStream();
  std::set<const Standard_Transient*> aSeen;
  for (const Handle(JtModelNode)& aRoot : aModel->Roots)
  {
    loadLevels(aRoot, aStream, aSeen);
  }
  return 0;
}
