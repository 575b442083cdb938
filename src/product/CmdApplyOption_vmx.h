#ifndef VMX_PRODUCT_CMDAPPLYOPTION_VMX_H
#define VMX_PRODUCT_CMDAPPLYOPTION_VMX_H

#include "app/CmdApplyOption.h"
#include "product/OptionListModel_vmx.h"

//! Applies one value of the product's page (OptionListModel_vmx) to the
//! controller. Ids of the page that the visualization page has too go to the
//! visualization applier of the base, whose setters it shares; the counters
//! and the log switch go to the general applier. Shares the base's OCCT type:
//! failures are reported as those of "CmdApplyOption".
//!
//! One-shot, on the GUI thread. The pages it changes in turn are found in the
//! root context of the controller's QML engine ("OptionModelvmx",
//! "visOptionsModel"), as start-up publishes them.
class CmdApplyOption_vmx : public CmdApplyOption
{
public:
  CmdApplyOption_vmx(Corvisto* theController, const QString& theId, const QVariant& theValue);

  //! Sets the five rendering options of a preset on the visualization page,
  //! each stored and announced like a user's change. Auto and unknown values
  //! set nothing. The anti-aliasing choice is clamped to the last one the
  //! page offers (the page keeps only what the GL context supports).
  static void setGraphicalQuality(Corvisto* theController, OptionListModel_vmx::GraphicalQuality theQuality);

  //! The option page published as theName in the root context of the
  //! controller's QML engine; null outside an engine or for another object.
  static OptionListModel* contextOptionModel(const Corvisto* theController, const char* theName);

  //! The ids the page's table has a handler for (rows with nothing to apply
  //! included).
  static QStringList HandledIds();

protected:
  //! 0; 1 for a group row. An id without a handler of the page goes to the
  //! visualization applier.
  CmdResult perform() override;

private:
  //! Applies the command's value of one row of the page.
  using ProductHandler = void (*)(CmdApplyOption_vmx& theCmd);
  struct Handlers;
  static const QHash<QString, ProductHandler>& table();
};

#endif
