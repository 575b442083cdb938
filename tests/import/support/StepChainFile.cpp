#include "StepChainFile.h"

#include <algorithm>

namespace ImportTest
{
  namespace
  {
    // Contexts, the identity placement #13 and the part's face, shown by #39.
    const char* const THE_FIXED =
      "#1=APPLICATION_CONTEXT('mechanical design');\n"
      "#2=PRODUCT_CONTEXT('',#1,'mechanical');\n"
      "#3=PRODUCT_DEFINITION_CONTEXT('part definition',#1,'design');\n"
      "#4=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
      "#5=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
      "#6=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
      "#7=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#4,'distance_accuracy_value','');\n"
      "#8=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#7))"
      "GLOBAL_UNIT_ASSIGNED_CONTEXT((#4,#5,#6))REPRESENTATION_CONTEXT('',''));\n"
      "#9=APPLICATION_PROTOCOL_DEFINITION('international standard','automotive_design',2000,#1);\n"
      "#10=CARTESIAN_POINT('',(0.,0.,0.));\n"
      "#11=DIRECTION('',(0.,0.,1.));\n"
      "#12=DIRECTION('',(1.,0.,0.));\n"
      "#13=AXIS2_PLACEMENT_3D('',#10,#11,#12);\n"
      "#14=CARTESIAN_POINT('',(1.,0.,0.));\n"
      "#15=CARTESIAN_POINT('',(0.,1.,0.));\n"
      "#16=VERTEX_POINT('',#10);\n"
      "#17=VERTEX_POINT('',#14);\n"
      "#18=VERTEX_POINT('',#15);\n"
      "#19=DIRECTION('',(-1.,1.,0.));\n"
      "#20=DIRECTION('',(0.,-1.,0.));\n"
      "#21=LINE('',#10,#22);\n"
      "#22=VECTOR('',#12,1.);\n"
      "#23=LINE('',#14,#24);\n"
      "#24=VECTOR('',#19,1.4142135623731);\n"
      "#25=LINE('',#15,#26);\n"
      "#26=VECTOR('',#20,1.);\n"
      "#27=EDGE_CURVE('',#16,#17,#21,.T.);\n"
      "#28=EDGE_CURVE('',#17,#18,#23,.T.);\n"
      "#29=EDGE_CURVE('',#18,#16,#25,.T.);\n"
      "#30=ORIENTED_EDGE('',*,*,#27,.T.);\n"
      "#31=ORIENTED_EDGE('',*,*,#28,.T.);\n"
      "#32=ORIENTED_EDGE('',*,*,#29,.T.);\n"
      "#33=EDGE_LOOP('',(#30,#31,#32));\n"
      "#34=FACE_OUTER_BOUND('',#33,.T.);\n"
      "#35=PLANE('',#13);\n"
      "#36=ADVANCED_FACE('',(#34),#35,.T.);\n"
      "#37=OPEN_SHELL('',(#36));\n"
      "#38=SHELL_BASED_SURFACE_MODEL('',(#37));\n"
      "#39=MANIFOLD_SURFACE_SHAPE_REPRESENTATION('',(#13,#38),#8);\n";
  } // namespace

  StepChainFile::StepChainFile(int theNbMapped, int theNbLevels)
  {
    // Innermost first: each representation maps the one made before it.
    int aShown = 39;
    for (int aLevel = 0; aLevel < theNbMapped; ++aLevel)
    {
      const int anItem = next();
      const int aMap = next();
      const int aShape = next();
      myData += label(anItem) + "=MAPPED_ITEM(''," + label(aMap) + ",#13);\n" + label(aMap) + "=REPRESENTATION_MAP(#13,"
                + label(aShown) + ");\n" + label(aShape) + "=SHAPE_REPRESENTATION('',(#13," + label(anItem)
                + "),#8);\n";
      myMappedItems.push_back(anItem);
      aShown = aShape;
    }
    std::reverse(myMappedItems.begin(), myMappedItems.end());
    myShapes.push_back(aShown);
    addLevel(0);
    for (int aLevel = 1; aLevel <= theNbLevels; ++aLevel)
    {
      myShapes.push_back(next());
      myData += label(myShapes.back()) + "=SHAPE_REPRESENTATION('',(#13),#8);\n";
      addLevel(aLevel);
      myUsages.push_back(std::stoi(AddUsage(aLevel, aLevel - 1).substr(1)));
    }
  }

  void StepChainFile::addLevel(int theLevel)
  {
    const int aProduct = next();
    const int aFormation = next();
    const int aDefinition = next();
    const int aProductShape = next();
    const int aShapeDefinition = next();
    const std::string aName = theLevel == 0 ? "part" : "level " + std::to_string(theLevel);
    myData += label(aProduct) + "=PRODUCT('" + aName + "','" + aName + "','',(#2));\n" + label(aFormation)
              + "=PRODUCT_DEFINITION_FORMATION('',''," + label(aProduct) + ");\n" + label(aDefinition)
              + "=PRODUCT_DEFINITION('design',''," + label(aFormation) + ",#3);\n" + label(aProductShape)
              + "=PRODUCT_DEFINITION_SHAPE('',''," + label(aDefinition) + ");\n" + label(aShapeDefinition)
              + "=SHAPE_DEFINITION_REPRESENTATION(" + label(aProductShape) + "," + label(myShapes[size_t(theLevel)])
              + ");\n";
    myProducts.push_back(aDefinition);
  }

  std::string StepChainFile::AddUsage(int theParent, int theChild)
  {
    const int aUsage = next();
    const int aPlacement = next();
    const int aTransformation = next();
    const int aRelationship = next();
    const int aContext = next();
    myData += label(aUsage) + "=NEXT_ASSEMBLY_USAGE_OCCURRENCE('" + std::to_string(aUsage) + "','','',"
              + Product(theParent) + "," + Product(theChild) + ",$);\n" + label(aPlacement)
              + "=PRODUCT_DEFINITION_SHAPE('',''," + label(aUsage) + ");\n" + label(aTransformation)
              + "=ITEM_DEFINED_TRANSFORMATION('','',#13,#13);\n" + label(aRelationship)
              + "=(REPRESENTATION_RELATIONSHIP('',''," + label(myShapes[size_t(theChild)]) + ","
              + label(myShapes[size_t(theParent)]) + ")REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION("
              + label(aTransformation) + ")SHAPE_REPRESENTATION_RELATIONSHIP());\n" + label(aContext)
              + "=CONTEXT_DEPENDENT_SHAPE_REPRESENTATION(" + label(aRelationship) + "," + label(aPlacement) + ");\n";
    return label(aUsage);
  }

  std::string StepChainFile::Product(int theLevel) const { return label(myProducts.at(size_t(theLevel))); }

  std::string StepChainFile::Usage(int theLevel) const { return label(myUsages.at(size_t(theLevel) - 1)); }

  std::string StepChainFile::MappedItem(int theLevel) const { return label(myMappedItems.at(size_t(theLevel) - 1)); }

  std::string StepChainFile::Text() const
  {
    return std::string("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('chain'),'2;1');\n"
                       "FILE_NAME('chain','2024-01-01T00:00:00',(''),(''),'','','');\n"
                       "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n")
           + THE_FIXED + myData + "ENDSEC;\nEND-ISO-10303-21;\n";
  }
} // namespace ImportTest
