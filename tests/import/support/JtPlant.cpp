#include "import/support/JtPlant.h"

#include <gp_Quaternion.hxx>

namespace
{
  Handle(JtModelNode) node(const char* theName, const gp_Trsf& theLocation = gp_Trsf())
  {
    const Handle(JtModelNode) aNode = new JtModelNode();
    aNode->Name = theName;
    aNode->Location = theLocation;
    return aNode;
  }

  gp_Trsf placed(double theX, double theY, double theZ, double theAngle = 0.0)
  {
    gp_Trsf aTrsf;
    aTrsf.SetRotation(gp_Quaternion(gp_Vec(0.0, 0.0, 1.0), theAngle));
    aTrsf.SetTranslationPart(gp_Vec(theX, theY, theZ));
    return aTrsf;
  }

  void colour(const Handle(JtModelNode)& theNode, Quantity_NameOfColor theName)
  {
    theNode->HasColor = true;
    theNode->Color = Quantity_ColorRGBA(Quantity_Color(theName), 1.0f);
  }
} // namespace

Handle(JtFakes::FakeModel) JtPlant::Make()
{
  using namespace JtFakes;
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 2;
  const Handle(JtMaterial) aSteel = new JtMaterial();
  aSteel->Diffuse.SetValues(0.5f, 0.5f, 0.6f, 1.0f);
  const Handle(JtFaceTriangulation) aRail = MakeFace("rail", {MakeStrip(6), MakeStrip(2)}, aSteel);
  const Handle(JtFaceTriangulation) anArm = MakeFace("arm", {MakeStrip(4, 1.0f), MakeStrip(1, 1.0f)});
  const Handle(JtFaceTriangulation) aClamp = MakeFace("clamp", {MakeStrip(3, 0.0f, 2.0f)}, aSteel);

  // One part under two placed instances; the line lists one of them twice.
  const Handle(JtModelNode) aRobot = node("robot");
  aRobot->Faces.push_back(anArm);
  colour(aRobot, Quantity_NOC_ORANGE);
  const Handle(JtModelNode) aLeft = node("left", placed(-3.0, 0.0, 0.0, 0.25));
  aLeft->Children.push_back(aRobot);
  const Handle(JtModelNode) aRight = node("right", placed(3.0, 0.0, 0.0, -0.25));
  aRight->Children.push_back(aRobot);

  const Handle(JtModelNode) aLine = node("line", placed(10.0, 0.0, 0.0, 0.5));
  aLine->Faces.push_back(aRail);
  colour(aLine, Quantity_NOC_BLUE1);
  aLine->Children.push_back(aLeft);
  aLine->Children.push_back(aRight);
  aLine->Children.push_back(aLeft);
  aLine->Children.push_back(node("empty"));

  const Handle(JtModelNode) aFixture = node("fixture", placed(0.0, 5.0, 0.0));
  aFixture->Faces.push_back(aClamp);
  aFixture->Faces.push_back(aRail);
  colour(aFixture, Quantity_NOC_RED);
  aFixture->PrimitiveSets.push_back(
    MakePrimitives("pins", {1, 1}, {0, 0, 0, 5, 0, 0}, {0, 0, 2, 2, 0, 0}, {1, 1, 0, 0, 1, 1, 0, 0}, aSteel));

  const Handle(JtModelNode) aCell = node("cell", placed(0.0, -20.0, 1.0, -1.0));
  aCell->Children.push_back(aRight);
  aCell->Children.push_back(aFixture);

  const Handle(JtModelNode) aPlant = node("plant");
  aPlant->Children.push_back(aLine);
  aPlant->Children.push_back(aCell);
  aModel->Roots.push_back(aPlant);

  const Handle(JtModelNode) aSpare = node("spare", placed(0.0, 0.0, 50.0, 2.0));
  aSpare->Children.push_back(aLeft);
  colour(aSpare, Quantity_NOC_GREEN);
  aModel->Roots.push_back(aSpare);

  const Handle(JtModelNode) aBare = node("bare");
  aBare->Faces.push_back(MakeFace("plate", {MakeStrip(2, 0.0f, -1.0f)}));
  aModel->Roots.push_back(aBare);
  return aModel;
}
