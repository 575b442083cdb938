#include "PrsInspect.h"

#include <Graphic3d_Buffer.hxx>
#include <Graphic3d_IndexBuffer.hxx>
#include <OpenGl_Aspects.hxx>
#include <OpenGl_Group.hxx>
#include <OpenGl_PrimitiveArray.hxx>
#include <PrsMgr_Presentation.hxx>

namespace PrsInspect
{
  namespace
  {
    //! The OpenGL draw mode back to OCCT's primitive kind.
    Graphic3d_TypeOfPrimitiveArray typeOf(int theDrawMode)
    {
      switch (theDrawMode)
      {
      case 0x0000:
        return Graphic3d_TOPA_POINTS; // GL_POINTS
      case 0x0001:
        return Graphic3d_TOPA_SEGMENTS; // GL_LINES
      case 0x0003:
        return Graphic3d_TOPA_POLYLINES; // GL_LINE_STRIP
      case 0x0004:
        return Graphic3d_TOPA_TRIANGLES; // GL_TRIANGLES
      case 0x0005:
        return Graphic3d_TOPA_TRIANGLESTRIPS;
      case 0x0006:
        return Graphic3d_TOPA_TRIANGLEFANS;
      default:
        return Graphic3d_TOPA_UNDEFINED;
      }
    }
  }

  int Group::Count(Graphic3d_TypeOfPrimitiveArray theType) const
  {
    int aCount = 0;
    for (const Array& anArray : Arrays)
    {
      aCount += anArray.Type == theType ? 1 : 0;
    }
    return aCount;
  }

  std::vector<Group> Groups(const opencascade::handle<Prs3d_Presentation>& thePrs)
  {
    std::vector<Group> aResult;
    for (Graphic3d_SequenceOfGroup::Iterator aGroupIt(thePrs->Groups()); aGroupIt.More(); aGroupIt.Next())
    {
      Group aGroup;
      aGroup.Closed = aGroupIt.Value()->IsClosed();
      aGroup.Aspect = aGroupIt.Value()->Aspects();
      opencascade::handle<Graphic3d_Aspects> aCurrent = aGroup.Aspect;
      const opencascade::handle<OpenGl_Group> aGlGroup = opencascade::handle<OpenGl_Group>::DownCast(aGroupIt.Value());
      for (const OpenGl_ElementNode* aNode = aGlGroup.IsNull() ? nullptr : aGlGroup->FirstNode(); aNode != nullptr;
           aNode = aNode->next)
      {
        if (const OpenGl_Aspects* anAspect = dynamic_cast<const OpenGl_Aspects*>(aNode->elem))
        {
          aCurrent = anAspect->Aspect();
          continue;
        }
        const OpenGl_PrimitiveArray* aPrim = dynamic_cast<const OpenGl_PrimitiveArray*>(aNode->elem);
        if (aPrim == nullptr)
        {
          continue;
        }
        Array anArray;
        anArray.Type = typeOf(aPrim->DrawMode());
        anArray.Aspect = aCurrent;
        if (const opencascade::handle<Graphic3d_Buffer>& anAttribs = aPrim->Attributes())
        {
          anArray.NbVertices = anAttribs->NbElements;
          for (int anAttr = 0; anAttr < anAttribs->NbAttributes; ++anAttr)
          {
            const Graphic3d_TypeOfAttribute anId = anAttribs->Attribute(anAttr).Id;
            anArray.HasNormals = anArray.HasNormals || anId == Graphic3d_TOA_NORM;
            anArray.HasColors = anArray.HasColors || anId == Graphic3d_TOA_COLOR;
            anArray.HasTexels = anArray.HasTexels || anId == Graphic3d_TOA_UV;
          }
        }
        if (!aPrim->Indices().IsNull())
        {
          anArray.NbIndices = aPrim->Indices()->NbElements;
        }
        aGroup.Arrays.push_back(anArray);
      }
      aResult.push_back(aGroup);
    }
    return aResult;
  }

  std::vector<Group> Groups(PrsMgr_PresentableObject& theObject, int theMode)
  {
    for (PrsMgr_Presentations::Iterator aPrsIt(theObject.Presentations()); aPrsIt.More(); aPrsIt.Next())
    {
      if (aPrsIt.Value()->Mode() == theMode)
      {
        return Groups(aPrsIt.Value());
      }
    }
    return std::vector<Group>();
  }

  int Count(const std::vector<Group>& theGroups, Graphic3d_TypeOfPrimitiveArray theType)
  {
    int aCount = 0;
    for (const Group& aGroup : theGroups)
    {
      aCount += aGroup.Count(theType);
    }
    return aCount;
  }
}
