#include "services/BackgroundTask.h"

BackgroundTask::BackgroundTask(const Handle(ProgressIndicator)& theIndicator)
: QObject(nullptr),
  myIndicator(theIndicator),
  myIsExclusive(true)
{
}
