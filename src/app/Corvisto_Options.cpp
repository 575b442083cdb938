// The controller's option entry points; the work is OptionWiring's.
#include "app/Corvisto.h"

void Corvisto::setOptionModels(OptionListModel* theMain, OptionListModel* theVis, OptionListModel* theImportExport,
                               LangController* theLang)
{
  myOptionWiring.setModels(theMain, theVis, theImportExport, theLang);
}

void Corvisto::onGeneralOptionChanged(QString theOptionId, QVariant theValue)
{
  myOptionWiring.onGeneralOptionChanged(theOptionId, theValue);
}

void Corvisto::onVisOptionChanged(QString theOptionId, QVariant theValue)
{
  myOptionWiring.onVisOptionChanged(theOptionId, theValue);
}

void Corvisto::onExchangeOptionChanged(QString theOptionId, QVariant theValue)
{
  myOptionWiring.onExchangeOptionChanged(theOptionId, theValue);
}

void Corvisto::adaptOptionsToCaps(int theMaxMsaa, int theRaytraceCaps, bool theHasAdaptiveSampling, bool theIsGl33)
{
  myOptionWiring.adaptToCaps(theMaxMsaa, theRaytraceCaps, theHasAdaptiveSampling, theIsGl33);
}
