#include "app/TaskbarProgress.h"

#include <algorithm>

TaskbarProgress::TaskbarProgress(QObject* theParent)
: QObject(theParent),
  myValue(0),
  myIsVisible(false)
{
}

TaskbarProgress::~TaskbarProgress() = default;

void TaskbarProgress::setValue(int theValue) { myValue = std::clamp(theValue, 0, 100); }
