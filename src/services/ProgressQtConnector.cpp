#include "services/ProgressQtConnector.h"

ProgressQtConnector::ProgressQtConnector()
: QObject(nullptr),
  myIsAborted(false)
{
}
