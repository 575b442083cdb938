#include "app/CmdApplyOption.h"

#include "app/Corvisto.h"
#include "import/CadImportFactory.h"
#include "import/LeakCheckPause.h"
#include "import/UnitsTools.h"
#include "models/OptionIds.h"

#include <IGESControl_Controller.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <STEPControl_Controller.hxx>
#include <XSAlgo.hxx>

#include <QColor>
#include <QMutexLocker>

IMPLEMENT_STANDARD_RTTIEXT(CmdApplyOption, CmdBase)

namespace
{
  void sendMessage(const QString& theText, Message_Gravity theGravity)
  {
    Message::DefaultMessenger()->Send(TCollection_AsciiString(theText.toUtf8().constData()), theGravity);
  }

  //! Whether theValue is one the parameter declares: within its enumeration
  //! (unless it matches free values) or its integer limits.
  bool isAcceptedValue(const opencascade::handle<Interface_Static>& theParam, int theValue)
  {
    if (theParam->ValueType() == MoniTool_ValueEnum)
    {
      Standard_Integer aStart = 0, anEnd = 0;
      Standard_Boolean isMatch = Standard_False;
      theParam->EnumDef(aStart, anEnd, isMatch);
      return theValue >= aStart && theValue <= anEnd;
    }
    if (theParam->ValueType() == MoniTool_ValueInteger)
    {
      Standard_Integer aLimit = 0;
      if (theParam->IntegerLimit(Standard_False, aLimit) && theValue < aLimit)
      {
        return false;
      }
      if (theParam->IntegerLimit(Standard_True, aLimit) && theValue > aLimit)
      {
        return false;
      }
      return true;
    }
    return false;
  }
}

CmdApplyOption::CmdApplyOption(Corvisto* theController, const QString& theId, const QVariant& theValue,
                               OptionGroup theGroup)
: CmdBase(theController, theController != nullptr ? &theController->Mutex() : nullptr),
  myOptionId(theId),
  myValue(theValue),
  myGroup(theGroup)
{
}

CmdResult CmdApplyOption::perform()
{
  if (myOptionId.isEmpty())
  {
    return CmdResult_Done;
  }
  if (myOptionId.startsWith(QLatin1String("group")))
  {
    return CmdResult_Fail;
  }
  switch (myGroup)
  {
  case OptionGroup_General:
    applyGeneralOption();
    break;
  case OptionGroup_Visualization:
    applyVisualizationOption();
    break;
  case OptionGroup_ImportExport:
    applyExchangeOption();
    break;
  default:
    return CmdResult_Fail;
  }
  return CmdResult_Done;
}

void CmdApplyOption::InitStatic()
{
  {
    // OCCT keeps the translators' controllers and static parameters to the
    // end: made out of the leak checker's sight, as CadImportFactory does.
    const LeakCheckPause aPause;
    // Units first: the readers' unit parameters take their enumeration.
    UnitsTools::InitStatic();
    STEPControl_Controller::Init();
    IGESControl_Controller::Init();
    XSAlgo::Init();
  }
  Interface_Static::SetIVal(OptionIds::ReadStepAssemblyLevel, 2);
  Interface_Static::SetIVal(OptionIds::ReadStepProductMode, 0);
  Interface_Static::SetIVal(OptionIds::ReadSurfacecurveMode, 0);
  Interface_Static::SetIVal(OptionIds::ReadStepShapeRepr, 1);
  Interface_Static::SetIVal(OptionIds::ReadStepProductContext, 1);
  Interface_Static::SetIVal(OptionIds::ReadStepShapeAspect, 1);
  Interface_Static::SetIVal(OptionIds::ReadStepShapeRelationship, 1);
  Interface_Static::SetIVal(OptionIds::ReadIgesBsplineContinuity, 0);
  Interface_Static::SetIVal(OptionIds::ReadIgesOnlyvisible, 0);
  CadImportFactory::StaticInit();
}

QStringList CmdApplyOption::HandledIds(OptionGroup theGroup)
{
  switch (theGroup)
  {
  case OptionGroup_General:
    return generalTable().keys();
  case OptionGroup_Visualization:
    return visualizationTable().keys();
  case OptionGroup_ImportExport:
    return exchangeTable().keys();
  default:
    return QStringList();
  }
}

void CmdApplyOption::locked(const std::function<void()>& theWork)
{
  performLocked(
    [&theWork]()
    {
      theWork();
      return CmdResult_Done;
    });
}

int CmdApplyOption::editRenderSettings(const std::function<void(OcctRenderSettings&)>& theEdit)
{
  return myController->editRenderSettings(theEdit);
}

bool CmdApplyOption::setStaticParameter(const QString& theId, int theValue)
{
  const QByteArray anId = theId.toUtf8();
  const opencascade::handle<Interface_Static> aParam = Interface_Static::Static(anId.constData());
  if (aParam.IsNull())
  {
    sendMessage(QStringLiteral("param ") + theId + QStringLiteral(" is not initialized"), Message_Warning);
    return false;
  }
  if (!isAcceptedValue(aParam, theValue) || !Interface_Static::SetIVal(anId.constData(), theValue))
  {
    sendMessage(QStringLiteral("param ") + theId + QStringLiteral(" command returned false"), Message_Warning);
    return false;
  }
  return true;
}

void CmdApplyOption::setMeshQuality(const Corvisto* theController)
{
  if (theController == nullptr || theController->defaultStyle.IsNull())
  {
    return;
  }
  static const double THE_COEFFS[] = {0.1, 0.01, 0.001, 0.0001, 0.00001};
  static const double THE_ANGLES[] = {30.0, 20.0, 20.0, 15.0, 10.0};
  OcctDefaultStyle& aStyle = *theController->defaultStyle;
  aStyle.SetTypeOfDeflection(Aspect_TOD_RELATIVE);
  const int aLevel = theController->OptionSwitches().meshQuality.load();
  if (aLevel >= 0 && aLevel <= 4)
  {
    aStyle.SetDeviationCoefficient(THE_COEFFS[aLevel]);
    aStyle.SetDeviationAngle(THE_ANGLES[aLevel] * M_PI / 180.0);
  }
}

void CmdApplyOption::updateMesherMinSize()
{
  if (myController == nullptr || myController->defaultStyle.IsNull())
  {
    return;
  }
  const int aLevel = myController->OptionSwitches().mesherMinSizeLevel.load();
  double aSize = 1.0e-7;
  if (aLevel >= 0 && aLevel <= 5)
  {
    const double aFactor =
      UnitsTools::UnitsScaleFactor(LengthUnit_MM, UnitsTools::StaticOptionUnits(OptionIds::XstepCascadeUnit));
    aSize = 100.0 * aFactor / std::pow(10.0, aLevel);
  }
  if (aSize != myController->defaultStyle->meshParameters.MinSize)
  {
    performLocked(
      [&]()
      {
        myController->defaultStyle->meshParameters.MinSize = aSize;
        return CmdResult_Done;
      });
  }
}

void CmdApplyOption::SetSelectionColor(Corvisto* theController, const QVariant& theColor, bool theIsFace)
{
  const QColor aColor = theColor.value<QColor>();
  if (theController == nullptr || !aColor.isValid())
  {
    return;
  }
  const Quantity_Color aRgb(aColor.redF(), aColor.greenF(), aColor.blueF(), Quantity_TOC_sRGB);
  QMutexLocker aLocker(&theController->Mutex());
  const opencascade::handle<Prs3d_Drawer>& aStyle = theController->selectionStyle;
  if (aStyle.IsNull() || aStyle->ShadingAspect().IsNull() || theController->context.IsNull())
  {
    return;
  }
  const opencascade::handle<Graphic3d_AspectFillArea3d>& aFill = aStyle->ShadingAspect()->Aspect();
  // The RGB setters keep each colour's alpha.
  if (theIsFace)
  {
    aFill->SetInteriorColor(aRgb);
  }
  else
  {
    aFill->SetEdgeColor(aRgb);
    if (!aStyle->LineAspect().IsNull())
    {
      aStyle->LineAspect()->Aspect()->SetColor(aRgb);
    }
  }
  theController->invalidateView();
}
