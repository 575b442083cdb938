#ifndef VMX_PRODUCT_OPTIONLISTMODEL_VMX_H
#define VMX_PRODUCT_OPTIONLISTMODEL_VMX_H

#include "models/OptionListModel.h"

//! The product's one settings page: general viewing, clipping planes,
//! stereoscopic output and performance counters. Rows that only matter in
//! one state of another option (the stereo camera without stereo output,
//! the hatch without capping, the counters while they are hidden) are
//! enabled only in that state. Created by start-up over the settings store,
//! which is also its parent. GUI thread only.
class OptionListModel_vmx : public OptionListModel
{
  Q_OBJECT
public:
  //! Choices of OptionIds::QualityOptions, in the order of its value titles.
  enum GraphicalQuality
  {
    GraphicalQuality_Auto = 0,
    GraphicalQuality_Minimum = 1,
    GraphicalQuality_Medium = 2,
    GraphicalQuality_Good = 3,
    GraphicalQuality_Best = 4
  };
  Q_ENUM(GraphicalQuality)

  //! Declares the page, reading each value from theSettings. Without a store
  //! (a model made by QML) the page stays empty.
  explicit OptionListModel_vmx(PersistentSettings* theSettings = nullptr);
};

#endif
