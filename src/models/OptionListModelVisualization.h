#ifndef VMX_MODELS_OPTIONLISTMODELVISUALIZATION_H
#define VMX_MODELS_OPTIONLISTMODELVISUALIZATION_H

#include "models/OptionListModel.h"

//! The "visualization" settings page: rendering quality, colours, shape
//! triangulation, section capping, stereoscopic output and ray tracing.
//! Options that make sense only in one mode of another option (stereo
//! camera without stereo output, path-tracing rows without path tracing)
//! are enabled only in that mode. GUI thread only.
class OptionListModelVisualization : public OptionListModel
{
  Q_OBJECT
public:
  explicit OptionListModelVisualization(PersistentSettings* theSettings);
};

#endif
