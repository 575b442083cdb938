#ifndef VMX_APP_CMDSETOBJECTCOLOR_H
#define VMX_APP_CMDSETOBJECTCOLOR_H

#include "app/CmdBase.h"

#include <Quantity_Color.hxx>

//! Gives the parts selected in the view one colour, or takes their own
//! colour away (they are then drawn GRAY80), in the document and the view.
//! GUI thread.
class CmdSetObjectColor : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdSetObjectColor, CmdBase)
public:
  //! theToSetColor false removes the parts' colour; theColor is then unused.
  //! theController may be null: the command then gives 1.
  CmdSetObjectColor(Corvisto* theController, const Quantity_Color& theColor, bool theToSetColor);

  const Quantity_Color& Color() const { return myColor; }

protected:
  //! 1 when no part is selected in the view, or without a controller,
  //! context or document; else 0.
  CmdResult perform() override;

private:
  Quantity_Color myColor;
  bool myToSetColor;
};

DEFINE_STANDARD_HANDLE(CmdSetObjectColor, CmdBase)

#endif
